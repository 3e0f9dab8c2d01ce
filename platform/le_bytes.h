// Little-endian reading and writing of the system's file and wire formats, field by
// field. Every read is bounds-checked: a read past the end fails and leaves the
// reader failed, so a parser can read a whole header and check once.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}
    ByteReader(const void* data, size_t size)
        : data_(static_cast<const uint8_t*>(data), size) {}

    size_t position() const { return pos_; }
    size_t size() const { return data_.size(); }
    size_t remaining() const { return ok_ ? data_.size() - pos_ : 0; }
    bool ok() const { return ok_; }
    // Marks the reader failed, e.g. when a value read is out of its range.
    void Fail() { ok_ = false; }

    bool Seek(size_t position) {
        if (!ok_ || position > data_.size()) return ok_ = false;
        pos_ = position;
        return true;
    }
    bool Skip(size_t count) {
        if (!Has(count)) return false;
        pos_ += count;
        return true;
    }

    uint8_t U8() { return static_cast<uint8_t>(Unsigned(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Unsigned(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Unsigned(4)); }
    uint64_t U64() { return Unsigned(8); }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    int32_t I32() { return static_cast<int32_t>(U32()); }

    // Copies `count` bytes; false (and nothing copied) when they are not there.
    bool Bytes(void* out, size_t count) {
        if (!Has(count)) return false;
        std::memcpy(out, data_.data() + pos_, count);
        pos_ += count;
        return true;
    }
    // `count` 16-bit words at once; false (nothing stored) when they are not there.
    bool U16s(uint16_t* out, size_t count) {
        if (count > SIZE_MAX / 2 || !Has(count * 2)) return false;
        const uint8_t* p = data_.data() + pos_;
        for (size_t i = 0; i < count; ++i)
            out[i] = static_cast<uint16_t>(p[2 * i] | (p[2 * i + 1] << 8));
        pos_ += count * 2;
        return true;
    }
    bool I16s(int16_t* out, size_t count) {
        return U16s(reinterpret_cast<uint16_t*>(out), count);
    }
    std::span<const uint8_t> View(size_t count) {
        if (!Has(count)) return {};
        auto view = data_.subspan(pos_, count);
        pos_ += count;
        return view;
    }
    std::string String(size_t count) {
        auto view = View(count);
        return std::string(reinterpret_cast<const char*>(view.data()), view.size());
    }

private:
    bool Has(size_t count) {
        if (!ok_ || count > data_.size() - pos_) return ok_ = false;
        return true;
    }
    uint64_t Unsigned(size_t width) {
        if (!Has(width)) return 0;
        uint64_t v = 0;
        for (size_t i = 0; i < width; ++i) v |= static_cast<uint64_t>(data_[pos_ + i]) << (8 * i);
        pos_ += width;
        return v;
    }

    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    bool ok_ = true;
};

class ByteWriter {
public:
    // Room for `count` bytes in advance, for formats of a known size.
    void Reserve(size_t count) { bytes_.reserve(count); }
    void U8(uint8_t v) { bytes_.push_back(v); }
    void U16(uint16_t v) { Unsigned(v, 2); }
    void U32(uint32_t v) { Unsigned(v, 4); }
    void U64(uint64_t v) { Unsigned(v, 8); }
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void Bytes(const void* data, size_t count) {
        auto p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + count);
    }
    void String(std::string_view s) { Bytes(s.data(), s.size()); }
    // 16-bit words at once, little-endian.
    void U16s(const uint16_t* words, size_t count) {
        size_t at = bytes_.size();
        bytes_.resize(at + count * 2);
        uint8_t* p = bytes_.data() + at;
        for (size_t i = 0; i < count; ++i) {
            p[2 * i] = static_cast<uint8_t>(words[i]);
            p[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
        }
    }
    void I16s(const int16_t* words, size_t count) {
        U16s(reinterpret_cast<const uint16_t*>(words), count);
    }
    void Zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }
    // Overwrites an already written 32-bit field, e.g. a size known only at the end.
    void PatchU32(size_t at, uint32_t v) {
        for (size_t i = 0; i < 4; ++i) bytes_.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
    }

    size_t size() const { return bytes_.size(); }
    // Empties the writer and keeps its room, for a writer reused piece after piece.
    void Clear() { bytes_.clear(); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    void Unsigned(uint64_t v, size_t width) {
        for (size_t i = 0; i < width; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    std::vector<uint8_t> bytes_;
};

}  // namespace platform
