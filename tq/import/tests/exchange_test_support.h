// Builds bilingual exchange files byte by byte, as a writer of the family lays them out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/le_bytes.h"

namespace tq::imports::testing {

// Texts are raw bytes in the file's encoding. Their lengths, terminator included, are stored in 16
// bits.
struct ExchangeRecord {
    int16_t kind = 1;
    std::string source;
    std::string translation;
    uint16_t attribute = 0;
    uint16_t layout = 0;
    std::vector<uint8_t> payloadA;
    std::vector<uint8_t> payloadB;
};

// Describes a file by its parts, and Build derives lengths, offsets and padding from them. Faults
// that the fields cannot express are put in afterwards with PutI16 and PutI32.
struct ExchangeFile {
    uint8_t version = 3;
    uint8_t subVersion = 2;
    std::string maker = "ULMA Inc. Tokyo";
    int8_t infoByte = 0;
    // Must be at least 4, since Build writes the two attribute words regardless; larger values add
    // zeros behind them.
    int16_t attributeSize = 4;
    std::vector<ExchangeRecord> records;
    std::vector<uint8_t> blob1;

    // The header's fields, filled by Build; tests change them to damage a file.
    int16_t recordCount = -1;  // -1: the number of records

    std::vector<uint8_t> Build() const {
        platform::ByteWriter body;
        for (const ExchangeRecord& r : records) {
            // The terminator counts, so "x" has length 2, but an empty text has length 0 and no
            // bytes at all.
            const int32_t sourceLength = r.source.empty() ? 0 : int32_t(r.source.size() + 1);
            const int32_t translationLength =
                r.translation.empty() ? 0 : int32_t(r.translation.size() + 1);
            int32_t middle = attributeSize + sourceLength + translationLength;
            // Makes head, attributes and texts even in length before the payloads: 16 + 15 = 31
            // becomes 32. The pad byte is part of the total but of neither text length.
            const bool pad = (16 + middle) % 2 != 0;
            if (pad) ++middle;
            const int32_t lengthB = version == 3 ? int32_t(r.payloadB.size()) : 0;
            body.I32(16 + middle + lengthB + int32_t(r.payloadA.size()));
            body.I32(int32_t(r.payloadA.size()));
            body.I16(r.kind);
            body.I16(int16_t(sourceLength));
            body.I16(int16_t(translationLength));
            body.I16(int16_t(lengthB));
            body.U16(r.attribute);
            body.U16(r.layout);
            body.Zeros(size_t(attributeSize > 4 ? attributeSize - 4 : 0));
            if (sourceLength) body.Bytes(r.source.c_str(), size_t(sourceLength));
            if (translationLength) body.Bytes(r.translation.c_str(), size_t(translationLength));
            if (pad) body.U8(0);
            // Payload B comes before payload A, though the head gives the length of A first.
            if (version == 3) body.Bytes(r.payloadB.data(), r.payloadB.size());
            body.Bytes(r.payloadA.data(), r.payloadA.size());
        }
        // The body is built first because the header needs its size, both for the record list and
        // for the blob's offset.
        platform::ByteWriter out;
        out.Zeros(4);
        out.U8(version);
        out.U8(subVersion);
        out.Zeros(2);
        std::string makerField = maker;
        // Pads with zeros or cuts to 16 bytes, so the fields behind it keep their offsets whatever
        // the maker is.
        makerField.resize(16, '\0');
        out.String(makerField);
        out.I16(attributeSize);
        out.I16(7);  // information words
        out.I16(8);
        out.Zeros(32);
        out.U8(static_cast<uint8_t>(infoByte));
        out.U8(0);
        // Record list, then four blobs.
        out.I32(int32_t(body.size()));
        out.I32(192);
        out.I16(recordCount >= 0 ? recordCount : int16_t(records.size()));
        out.I16(0);
        out.Zeros(4);
        out.I32(int32_t(blob1.size()));
        out.I32(int32_t(192 + body.size()));
        out.I16(blob1.empty() ? 0 : 1);
        out.Zeros(6);
        // Three empty blob entries and 48 more zeros bring the header from 96 to the 192 bytes
        // that the offsets above assume.
        out.Zeros(16 * 3 + 48);
        out.Bytes(body.bytes().data(), body.size());
        out.Bytes(blob1.data(), blob1.size());
        return out.Take();
    }
};

// Offset of a record's head in a file that Build laid out.
inline size_t RecordOffset(const std::vector<uint8_t>& file, size_t index) {
    // Adds up the totals of the records before the index, using their low three bytes. Index 1 in
    // TwoRecords gives 192 + 36 = 228. The record's own total is not read, so its place stays the
    // same once that has been damaged.
    size_t at = 192;
    for (size_t i = 0; i < index; ++i) {
        at += size_t(file[at]) | size_t(file[at + 1]) << 8 | size_t(file[at + 2]) << 16;
    }
    return at;
}

// Little-endian, and without a bounds check: both bytes must already exist in the file.
inline void PutI16(std::vector<uint8_t>& file, size_t at, int16_t value) {
    file[at] = static_cast<uint8_t>(value);
    file[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
}
inline void PutI32(std::vector<uint8_t>& file, size_t at, int32_t value) {
    // Shifting the unsigned value keeps negative numbers in two's complement, so -1 becomes four
    // bytes of 0xFF.
    for (int i = 0; i < 4; ++i) file[at + size_t(i)] = static_cast<uint8_t>(uint32_t(value) >> (8 * i));
}

}  // namespace tq::imports::testing
