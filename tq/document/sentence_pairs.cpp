#include "tq/document/sentence_pairs.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/codepage.h"
#include "tq/document/bilingual_file_format.h"

namespace tq {

namespace {

bool IsLineBlank(char c) {
    return c == ' ' || c == '\r' || c == '\n';
}

// Appends a sentence's text on one line: line breaks inside it become spaces, the blanks
// and breaks at its ends go. False, with nothing appended, when nothing is left.
bool AppendOneLine(const std::string& sjis, std::string& listing) {
    // Shift-JIS below 0x80 is ASCII, which is already UTF-8: most English sides need no
    // conversion.
    std::string converted;
    std::string_view text = sjis;
    if (std::any_of(sjis.begin(), sjis.end(),
                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        converted = platform::SjisToUtf8Lossy(sjis);
        text = converted;
    }
    size_t first = 0;
    while (first < text.size() && IsLineBlank(text[first])) ++first;
    size_t last = text.size();
    while (last > first && IsLineBlank(text[last - 1])) --last;
    if (first == last) return false;
    const size_t at = listing.size();
    listing.append(text.data() + first, last - first);
    // Breaks inside are rare: found by memchr, not tested byte by byte.
    char* const end = listing.data() + listing.size();
    for (char lineBreak : {'\r', '\n'}) {
        for (char* p = listing.data() + at;
             (p = static_cast<char*>(std::memchr(p, lineBreak, static_cast<size_t>(end - p)))) !=
             nullptr;)
            *p++ = ' ';
    }
    return true;
}

}  // namespace

int16_t ListSentencePairs(std::span<const uint8_t> fileBytes,
                          const std::function<void(std::string_view)>& write) {
    // Checked whole first: a reading pass costs little beside the converting one.
    int16_t result = VisitBilingualFileTexts(fileBytes, [](const BilingualFileEntry&) {});
    if (result != 0) return result;
    // Blocks that stay in the processor's cache, and no listing's worth of fresh pages
    // to fault in.
    constexpr size_t kBlockBytes = 64 << 10;
    std::string block;
    block.reserve(kBlockBytes + 4096);
    int number = 0;
    result = VisitBilingualFileTexts(fileBytes, [&](const BilingualFileEntry& entry) {
        ++number;
        const size_t start = block.size();
        char digits[16];
        const size_t labelSize =
            static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr -
                                digits) +
            2;
        block.append(digits, labelSize - 2);
        block += "  ";
        // A paragraph break is an entry of its own with no text.
        if (!AppendOneLine(entry.source.text, block)) {
            block.resize(start);
            block += "\n";
        } else {
            block += "\n";
            block.append(labelSize, ' ');
            AppendOneLine(entry.target.text, block);
            block += "\n";
        }
        if (block.size() >= kBlockBytes) {
            write(block);
            block.clear();
        }
    });
    if (result != 0) return result;
    if (!block.empty()) write(block);
    return 0;
}

int16_t ListSentencePairs(std::span<const uint8_t> fileBytes, std::string* out) {
    std::string listing;
    listing.reserve(fileBytes.size() / 2);  // the texts' share of the file, and room to grow
    int16_t result =
        ListSentencePairs(fileBytes, [&](std::string_view block) { listing += block; });
    if (result != 0) return result;
    *out = std::move(listing);
    return 0;
}

}  // namespace tq
