// The tag tokenizer of one sentence of an HTML page (Shift-JIS bytes): cuts the text into
// tokens, recognises start and end tags, looks their names up in the tag table and builds
// the list of tag items, each with its start tag, content and end tag, an inner element's
// item before the item of the element around it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "parlink2wemble/tag_tables.h"

namespace plk {

// A token or a range of tokens in the text; for a tag token also its name.
struct TokenSpan {
    uint32_t start = 0;
    uint32_t length = 0;
    uint32_t nameStart = 0;
    uint32_t nameLength = 0;

    bool empty() const { return length == 0; }
    uint32_t end() const { return start + length; }
    // Covers from its own start to the other's end (an empty span takes the other whole).
    void Extend(const TokenSpan& other);
};

struct TagItem {
    TokenSpan startTag;
    TokenSpan content;
    TokenSpan endTag;
    uint8_t paired = 0;
};

class HtmlTagTokenizer {
  public:
    enum Kind {
        kEnd = 0,
        kBlanks = 1,
        kLineBreaks = 2,
        kClose = 5,
        kWord = 6,
        kStartTag = 7,
        kEndTag = 8,
        kSlash = 9,
    };
    // Listed paired tags nested deeper than this are read as content.
    static constexpr int kMaxNesting = 100;

    void SetText(std::string_view text);
    void SetTagTables(const TagTablePair* tables) { tables_ = tables; }

    int NextToken(TokenSpan& token, uint32_t& cursor) const;
    void Tokenize(bool clear);
    bool LookupTag(const TokenSpan& token, uint8_t* paired) const;
    bool SameTagName(const TokenSpan& a, const TokenSpan& b) const;

    const std::vector<TagItem>& items() const { return items_; }
    std::string_view text() const { return text_; }

  private:
    void ParseContent(uint32_t& cursor, TagItem& item, int depth);

    std::string_view text_;
    const TagTablePair* tables_ = nullptr;
    std::vector<TagItem> items_;
    // For each "<" that opens a tag (followed by a name), the ">" that closes it, or -1.
    std::vector<int32_t> closeOf_;
};

}  // namespace plk
