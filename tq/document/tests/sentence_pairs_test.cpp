#include "tq/document/sentence_pairs.h"

#include <gtest/gtest.h>

#include "tq/document/bilingual_file_format.h"
#include "tq/document/result_codes.h"

namespace tq {
namespace {

std::vector<uint8_t> FileOf(const std::vector<std::pair<std::string, std::string>>& pairs) {
    BilingualFileContent content;
    content.kind = "TovaruV5/je";
    for (const auto& [source, target] : pairs) {
        BilingualFileEntry entry;
        entry.source.text = source;
        entry.target.text = target;
        content.entries.push_back(entry);
    }
    return SerializeBilingualFile(content);
}

// Each text on one line in UTF-8: breaks inside become spaces, blanks and breaks at the
// ends go, a byte that is no Shift-JIS becomes U+FFFD; a source with nothing on it is a
// paragraph break; the translation is indented under its number, whatever its width.
TEST(SentencePairs, ListsEachPairOnTwoLines) {
    std::vector<std::pair<std::string, std::string>> pairs = {
        {"\x93\xFA\x96\x7B\x8C\xEA\x81\x42\r\n", "  Japanese.\r\n"},
        {"\n", ""},
        {"  First\r\nsecond  ", "\x96\xF3\r\n\x95\xB6"},
        {" \r\n ", "ignored"},
        {"Bad \x81\x20 byte", ""},
    };
    for (int i = 0; i < 6; ++i) pairs.push_back({"Filler.", "Filler."});
    std::string listing;
    ASSERT_EQ(ListSentencePairs(FileOf(pairs), &listing), 0);
    std::string expected =
        "1  日本語。\n"
        "   Japanese.\n"
        "\n"
        "3  First  second\n"
        "   訳  文\n"
        "\n"
        "5  Bad \xEF\xBF\xBD  byte\n"
        "   \n";
    for (int n = 6; n <= 11; ++n) {
        const std::string label = std::to_string(n) + "  ";
        expected += label + "Filler.\n" + std::string(label.size(), ' ') + "Filler.\n";
    }
    EXPECT_EQ(listing, expected);
}

TEST(SentencePairs, DamagedFileListsNothing) {
    std::vector<uint8_t> bytes = FileOf({{"One.", "Two."}});
    bytes.resize(bytes.size() - 3);
    std::string listing = "before";
    EXPECT_EQ(ListSentencePairs(bytes, &listing), kErrRead);
    EXPECT_EQ(listing, "before");
}

}  // namespace
}  // namespace tq
