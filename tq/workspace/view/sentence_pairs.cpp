#include "tq/workspace/view/sentence_pairs.h"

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
    BilingualFileContent content;
    if (int16_t result = ParseBilingualFile(fileBytes, &content); result != 0) return result;
    std::string listing;
    int number = 0;
    for (const BilingualFileEntry& entry : content.entries) {
        ++number;
        std::string source = OneLine(entry.source.text);
        // A paragraph break is an entry of its own with no text.
        if (source.empty()) {
            listing += "\n";
            continue;
        }
        std::string label = std::to_string(number) + "  ";
        listing += label + source + "\n";
        listing += std::string(label.size(), ' ') + OneLine(entry.target.text) + "\n";
    }
    *out = std::move(listing);
    return 0;
}

}  // namespace tq
