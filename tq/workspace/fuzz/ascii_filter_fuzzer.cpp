// Fuzzes AsciiFilter: the input is a replacement table and a text, split at the first
// NUL byte, written as the two files the command reads.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tq/workspace/script_view/ascii_filter.h"

namespace {

// The static's initialiser runs once per process, so every input reuses the same directory and the
// same three file names.
const std::string& WorkDir() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/tqasciifuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        // The array is local to the lambda and mkdtemp returns a pointer into it, so the path must
        // be copied into a string before the lambda ends.
        return std::string(made) + "/";
    }();
    return dir;
}

void Write(const std::string& path, std::string_view bytes) {
    // Mode "wb" truncates, so no tail of a longer earlier input stays in the file.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // Only the first NUL splits: the bytes "ab", NUL, "cd" give table "ab" and text "cd", and
    // later NULs stay in the text. Without a NUL the whole input is text.
    const size_t split = input.find('\0');
    const std::string_view table = split == std::string_view::npos ? std::string_view() : input.substr(0, split);
    const std::string_view text = split == std::string_view::npos ? input : input.substr(split + 1);
    const std::string& dir = WorkDir();
    Write(dir + "table.txt", table);
    Write(dir + "in.txt", text);
    int32_t line = 0;
    const int result = tq::AsciiFilter(dir + "in.txt", dir + "out.txt", table.empty() ? "" : dir + "table.txt", &line);
    // A result outside 0 to 3 aborts, which the fuzzer reports as a crash.
    if (result < 0 || result > 3) std::abort();
    return 0;
}
