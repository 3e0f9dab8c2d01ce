// The tag tokenizer: cuts a sentence of a tagged document into tokens, recognises the
// start and end tags whose names the catalogue's TRANSLATE list holds, pairs elements
// with their end tags and answers the items: for each recognised tag or element, the
// byte ranges of its start tag, its content and its end tag. Malformed markup degrades
// to text (an unclosed "<" is a word); nothing is reported.
//
// Spans are textscan::TextSpan in memory form: no file, the offset counts from the start
// of the tokenizer's text, a length of 0 or less is empty. The text must stay as it is
// while the items are used.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "textscan/scratch_pools.h"
#include "tq/import/tag_lists.h"

namespace tq::imports {

using TextSpan = textscan::TextSpan;

// The active length of a span (0 for an empty one).
inline int32_t SpanLength(const TextSpan& span) { return span.length > 0 ? span.length : 0; }
// Extends a span by b: an empty span becomes b; otherwise, when b starts behind it, it
// reaches to b's end; a b that starts at or before it leaves it unchanged.
void ExtendSpan(TextSpan& span, const TextSpan& b);

// Names are compared and looked up in buffers of this size; a longer name is cut.
inline constexpr size_t kTagNameBuffer = 256;

struct TagSpan {
    TextSpan whole{nullptr, 0, -1};  // "<" or "</" through ">"
    TextSpan name{nullptr, 0, -1};

    bool Empty() const { return SpanLength(whole) == 0; }
    // The span's bytes of `text`, at most kTagNameBuffer - 1 of them.
    std::string GetText(const char* text) const;
};

struct TagItem {
    TagSpan start;
    TagSpan text;
    TagSpan end;
    uint8_t elementFlag = 0;

    void Clear() { *this = TagItem(); }
    // 0 when the end tag's name equals the start tag's name ignoring ASCII case.
    int IsClosedBy(const char* text, const TagSpan& endTag) const;
    // From the item's start through its text to its end.
    TextSpan GetExtent() const;
};

// Token kinds of NextToken.
enum TagTokenKind : int {
    kTokenEnd = 0,
    kTokenBlank = 1,
    kTokenLineBreak = 2,
    kTokenClose = 5,   // ">"
    kTokenWord = 6,
    kTokenStartTag = 7,
    kTokenEndTag = 8,
    kTokenSlash = 9,
};

class TagTokenizer {
  public:
    TagTokenizer(const char* text, int32_t length, const CatalogueTagLists* lists);

    void Tokenize(bool clear);
    int NextToken(TagSpan* token, int32_t* cursor);
    // 8 when the parent's end tag was found, 0 at the end of the text.
    int ParseElement(int32_t* cursor, TagItem* parent);

    static bool LookupTag(const CatalogueTagLists* lists, const char* name, int listIndex,
                          uint8_t* elementFlag);

    const std::vector<TagItem>& items() const { return items_; }
    // For each byte, where a "<" or "</" followed by a name there closes (its ">"), -1
    // where none opens or it never closes. A tag opening at or after any offset closes
    // where it does in the text cut to start there, so one pass serves every rest of a
    // sentence.
    const std::vector<int32_t>& TagEnds();
    const char* text() const { return text_; }

  private:
    bool MatchChar(TextSpan* span, int32_t* cursor, char byte) const;
    // mode 2: the text at the cursor begins with `set`; 0 a run of bytes in the set;
    // 1 a run of bytes not in it.
    bool MatchRun(TextSpan* span, int32_t* cursor, std::string_view set, int mode) const;
    bool MatchLineBreak(TextSpan* span, int32_t* cursor) const;
    bool MatchWord(TextSpan* span, int32_t* cursor) const;
    // Where each "<" or "</" that is followed by a name closes (its ">"), -1 where it
    // never does; found in one pass so that no text costs more than linear time.
    void FindTagEnds();
    bool Known(const TagSpan& token, uint8_t* elementFlag) const;

    const char* text_;
    int32_t length_;
    const CatalogueTagLists* lists_;
    std::vector<TagItem> items_;
    std::vector<int32_t> tagEnds_;
};

}  // namespace tq::imports
