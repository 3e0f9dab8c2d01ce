#include "tq/document/sentence_pairs.h"

#include "platform/codepage.h"
#include "tq/document/bilingual_file_format.h"

namespace tq {

namespace {

// A sentence's text on one line: line breaks inside it become spaces, the ones at its
// ends go.
std::string OneLine(const std::string& sjis) {
    std::string text = platform::SjisToUtf8Lossy(sjis);
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

int16_t ListSentencePairs(std::span<const uint8_t> fileBytes, std::string* out) {
    std::string listing;
    // Each text byte of the file has an attribute word beside it, and Shift-JIS grows by
    // at most half in UTF-8: half the file is room enough, and the listing is never
    // copied as it grows.
    listing.reserve(fileBytes.size() / 2);
    int number = 0;
    int16_t result = VisitBilingualFileTexts(fileBytes, [&](const BilingualFileEntry& entry) {
        ++number;
        std::string source = OneLine(entry.source.text);
        // A paragraph break is an entry of its own with no text.
        if (source.empty()) {
            listing += "\n";
            return;
        }
        std::string label = std::to_string(number) + "  ";
        listing += label + source + "\n";
        listing.append(label.size(), ' ');
        listing += OneLine(entry.target.text);
        listing += "\n";
    });
    if (result != 0) return result;
    *out = std::move(listing);
    return 0;
}

}  // namespace tq
