// Helpers of the dictionary-file fuzzers: a folder of the process's own, seed files
// made once, and damage applied to a copy of them as (offset, bytes) patches.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fuzz {

inline const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        auto p = std::filesystem::temp_directory_path() / ("tqfuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return folder;
}

inline std::vector<uint8_t> Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void Save(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The work folder, a fresh copy of the seed folder: each input damages its own copy.
inline std::filesystem::path FreshWork() {
    const auto seed = Folder() / "seed";
    const auto work = Folder() / "work";
    std::filesystem::remove_all(work);
    std::filesystem::copy(seed, work, std::filesystem::copy_options::recursive);
    return work;
}

// The input as damage of one of the files: byte 0 picks the file, byte 1 a length to cut
// to (255: keep the length), then patches of (two bytes of offset in units of `unit`,
// a length of up to 15, the bytes).
inline std::vector<uint8_t> Damaged(const std::vector<uint8_t>& seed, const uint8_t* data, size_t size, size_t unit) {
    std::vector<uint8_t> out = seed;
    if (out.empty()) return out;
    size_t i = 2;
    while (i + 3 <= size) {
        const size_t at = ((static_cast<size_t>(data[i]) | (static_cast<size_t>(data[i + 1]) << 8)) * unit) % out.size();
        const size_t n = data[i + 2] % 16;
        i += 3;
        for (size_t k = 0; k < n && i < size && at + k < out.size(); ++k) out[at + k] = data[i++];
    }
    if (size >= 2 && data[1] != 255) out.resize(out.size() * data[1] / 255);
    return out;
}

}  // namespace fuzz
