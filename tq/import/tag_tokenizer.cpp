/*
 * Cuts a markup text into items of start tag, text and end tag, kept as offsets into the caller's
 * text. Tokenize drives the scan: it takes tokens from NextToken, looks tags up in the TRANSLATE
 * list and lets ParseElement consume the content of tags with the element flag. NextToken depends
 * on tagEnds_, the table of matching ">" positions. The text must stay alive and unchanged while
 * the tokenizer is in use, because only a pointer is kept and the table is rebuilt only when its
 * size differs from the length.
 */
#include "tq/import/tag_tokenizer.h"

#include <algorithm>
#include <cstring>

namespace tq::imports {
namespace {

constexpr std::string_view kWordDelimiters = " \t\r\n</>";

bool IsWordByte(char c) { return kWordDelimiters.find(c) == std::string_view::npos; }

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

TextSpan MemorySpan(int32_t offset, int32_t length) { return TextSpan{nullptr, offset, length}; }

}  // namespace

// Grows a span to the right up to the end of b, including the gap between them: offset 5, length 3
// extended by offset 10, length 4 becomes offset 5, length 9. A b that does not start further
// right changes nothing, so parts must be added in text order.
void ExtendSpan(TextSpan& span, const TextSpan& b) {
    if (SpanLength(span) == 0) {
        span = b;
        return;
    }
    if (b.offset > span.offset) span.length = SpanLength(b) + (b.offset - span.offset);
}

std::string TagSpan::GetText(const char* text) const {
    if (!text || SpanLength(whole) == 0) return {};
    // Names are clipped to kTagNameBuffer - 1 bytes, for lookups and comparisons alike.
    size_t n = std::min(static_cast<size_t>(SpanLength(whole)), kTagNameBuffer - 1);
    return std::string(text + whole.offset, n);
}

// Answers like a string comparison: 0 means that the end tag does close this item. Both names are
// upper-cased first, so "</p>" closes "<P>".
int TagItem::IsClosedBy(const char* text, const TagSpan& endTag) const {
    TagSpan a;
    a.whole = start.name;
    TagSpan b;
    b.whole = endTag.name;
    std::string x = a.GetText(text);
    std::string y = b.GetText(text);
    std::transform(x.begin(), x.end(), x.begin(), UpperAscii);
    std::transform(y.begin(), y.end(), y.begin(), UpperAscii);
    return x.compare(y);
}

TextSpan TagItem::GetExtent() const {
    TextSpan extent = start.whole;
    ExtendSpan(extent, text.whole);
    ExtendSpan(extent, end.whole);
    return extent;
}

// A null text or a negative length becomes length 0, which ends the scans before the text is
// touched.
TagTokenizer::TagTokenizer(const char* text, int32_t length, const CatalogueTagLists* lists)
    : text_(text), length_(text ? std::max(length, 0) : 0), lists_(lists) {}

// The cursor moves only on a match. MatchRun keeps the same rule, which lets NextToken try one
// form after another from the same position.
bool TagTokenizer::MatchChar(TextSpan* span, int32_t* cursor, char byte) const {
    if (*cursor >= length_ || text_[*cursor] != byte) return false;
    *span = MemorySpan(*cursor, 1);
    ++*cursor;
    return true;
}

// Mode 2 matches `set` as a literal string, mode 0 takes the longest run of bytes in the set, and
// another mode the longest run outside it. An empty run counts as no match.
bool TagTokenizer::MatchRun(TextSpan* span, int32_t* cursor, std::string_view set,
                            int mode) const {
    const int32_t start = *cursor;
    if (start >= length_) return false;
    int32_t end = start;
    if (mode == 2) {
        if (length_ - start < static_cast<int32_t>(set.size()) ||
            std::memcmp(text_ + start, set.data(), set.size()) != 0) {
            return false;
        }
        end = start + static_cast<int32_t>(set.size());
    } else {
        const bool inSet = mode == 0;
        while (end < length_ && (set.find(text_[end]) != std::string_view::npos) == inSet) ++end;
    }
    if (end == start) return false;
    *span = MemorySpan(start, end - start);
    *cursor = end;
    return true;
}

bool TagTokenizer::MatchLineBreak(TextSpan* span, int32_t* cursor) const {
    return MatchRun(span, cursor, "\r\n", 0);
}

bool TagTokenizer::MatchWord(TextSpan* span, int32_t* cursor) const {
    return MatchRun(span, cursor, kWordDelimiters, 1);
}

// Pairs the brackets in one pass with a stack. In "<A <B> C>" the ">" at 5 closes the "<" at 3 and
// the one at 8 closes the "<" at 0; positions without a closed tag keep -1.
void TagTokenizer::FindTagEnds() {
    tagEnds_.assign(static_cast<size_t>(length_), -1);
    // A ">" closes the innermost tag still open; a tag left open at the end never closes,
    // and neither does any tag that was open below it.
    std::vector<int32_t> open;
    for (int32_t i = 0; i < length_; ++i) {
        char c = text_[i];
        if (c == '<') {
            int32_t name = (i + 1 < length_ && text_[i + 1] == '/') ? i + 2 : i + 1;
            if (name < length_ && IsWordByte(text_[name])) {
                open.push_back(i);
                i = name;
            } else {
                // No name follows, so nothing is opened. Going back one lets the loop examine the
                // byte at `name` itself, which may be another bracket.
                i = name - 1;
            }
        } else if (c == '>' && !open.empty()) {
            tagEnds_[static_cast<size_t>(open.back())] = i;
            open.pop_back();
        }
    }
}

const std::vector<int32_t>& TagTokenizer::TagEnds() {
    // The size doubles as the mark that the table is built.
    if (tagEnds_.size() != static_cast<size_t>(length_)) FindTagEnds();
    return tagEnds_;
}

int TagTokenizer::NextToken(TagSpan* token, int32_t* cursor) {
    *token = TagSpan();
    if (*cursor >= length_) return kTokenEnd;
    if (tagEnds_.size() != static_cast<size_t>(length_)) FindTagEnds();
    const int32_t at = *cursor;
    TextSpan opening;
    int kind = 0;
    // Must be tried before the single "<", which would match an end tag too.
    if (MatchRun(&opening, cursor, "</", 2)) {
        kind = kTokenEndTag;
    } else if (MatchChar(&opening, cursor, '<')) {
        kind = kTokenStartTag;
    }
    if (kind != 0) {
        token->whole = opening;
        TextSpan name;
        int32_t nameCursor = *cursor;
        // The name is matched on a copy of the cursor. A bracket without a name or without its ">"
        // is returned as a word covering the opening alone, and what follows it is read as
        // ordinary tokens.
        if (!MatchWord(&name, &nameCursor)) return kTokenWord;
        const int32_t close = tagEnds_[static_cast<size_t>(at)];
        if (close < 0) return kTokenWord;
        token->name = name;
        // Covers both brackets: a tag from 0 to 8 has length 9. Tags nested inside it are skipped
        // with it, as the cursor moves behind the outer ">".
        token->whole = MemorySpan(at, close + 1 - at);
        *cursor = close + 1;
        return kind;
    }
    if (MatchChar(&token->whole, cursor, '>')) return kTokenClose;
    if (MatchRun(&token->whole, cursor, " \t", 0)) return kTokenBlank;
    if (MatchLineBreak(&token->whole, cursor)) return kTokenLineBreak;
    if (MatchWord(&token->whole, cursor)) return kTokenWord;
    if (MatchChar(&token->whole, cursor, '/')) return kTokenSlash;
    return kTokenEnd;
}

bool TagTokenizer::LookupTag(const CatalogueTagLists* lists, const char* name, int listIndex,
                             uint8_t* elementFlag) {
    // Cleared first, so a missing list also gives a defined flag.
    if (elementFlag) *elementFlag = 0;
    const textscan::TagList* list = lists ? lists->List(listIndex) : nullptr;
    return list && ContainsTag(*list, name, elementFlag);
}

bool TagTokenizer::Known(const TagSpan& token, uint8_t* elementFlag) const {
    TagSpan name;
    name.whole = token.name;
    return LookupTag(lists_, name.GetText(text_).c_str(), 0, elementFlag);
}

// Consumes tokens up to the end tag of `parent` and answers kTokenEndTag, or 0 when the text runs
// out first. The parent is worked on as a copy and written back at the end; appending it to items_
// is left to the caller.
int TagTokenizer::ParseElement(int32_t* cursor, TagItem* parent) {
    // Open elements, innermost last; the parent is at the bottom. Children are appended
    // before their parents, and each closed child widens its parent's text.
    std::vector<TagItem> open;
    open.push_back(*parent);
    auto closeChild = [&]() {
        TagItem child = std::move(open.back());
        open.pop_back();
        // Taken before the child is moved into items_, and applied after the pop, when the
        // enclosing element is on top.
        TextSpan extent = child.GetExtent();
        items_.push_back(std::move(child));
        ExtendSpan(open.back().text.whole, extent);
    };
    int result = 0;
    for (;;) {
        TagSpan token;
        int kind = NextToken(&token, cursor);
        if (kind == kTokenEnd) break;
        // A reference into `open`: it must not be used after push_back or closeChild.
        TagItem& top = open.back();
        if (kind == kTokenStartTag) {
            uint8_t flag = 0;
            if (!Known(token, &flag)) {
                ExtendSpan(top.text.whole, token.whole);
                continue;
            }
            TagItem child;
            child.start = token;
            child.elementFlag = flag;
            open.push_back(child);
            // Without the element flag the tag has no content of its own and is closed at once, as
            // an item with just a start tag.
            if (!flag) closeChild();
        } else if (kind == kTokenEndTag && top.IsClosedBy(text_, token) == 0) {
            top.end = token;
            // With one entry left the parent itself has been closed.
            if (open.size() == 1) {
                result = kTokenEndTag;
                break;
            }
            closeChild();
        } else {
            ExtendSpan(top.text.whole, token.whole);
        }
    }
    while (open.size() > 1) closeChild();
    *parent = std::move(open.front());
    return result;
}

// With `clear` false the new items are appended to those of earlier calls.
void TagTokenizer::Tokenize(bool clear) {
    int32_t cursor = 0;
    if (clear) items_.clear();
    TagItem pending;
    // Lets an item without a start tag reach back over the previous item. In "<P>ab</P>", with P
    // listed but without the element flag, "<P>" is one item; the item of "</P>" first has the
    // text "ab" (offset 3, length 2), which becomes offset 0, length 5.
    auto widenToPrevious = [&](TagItem& item) {
        if (!item.start.Empty() || items_.empty()) return;
        TextSpan widened = items_.back().GetExtent();
        ExtendSpan(widened, item.text.whole);
        item.text.whole = widened;
    };
    for (;;) {
        TagSpan token;
        int kind = NextToken(&token, &cursor);
        if (kind == kTokenEnd) break;
        if (kind == kTokenStartTag) {
            uint8_t flag = 0;
            if (!Known(token, &flag)) {
                pending.Clear();
                continue;
            }
            if (!pending.start.Empty() || !pending.end.Empty()) items_.push_back(pending);
            // Text that has gathered no tag is dropped here: in "x<P>" the "x" yields no item.
            pending.Clear();
            pending.start = token;
            pending.elementFlag = flag;
            // Appends the nested items first, so items_ holds children ahead of their parent
            // rather than in text order.
            if (flag) ParseElement(&cursor, &pending);
            items_.push_back(pending);
            pending.Clear();
        } else if (kind == kTokenEndTag) {
            uint8_t flag = 0;
            if (!Known(token, &flag)) {
                // An end tag that is not listed is treated as text of the pending item.
                ExtendSpan(pending.text.whole, token.whole);
                continue;
            }
            pending.end = token;
            widenToPrevious(pending);
            items_.push_back(pending);
            pending.Clear();
        } else {
            if (!pending.end.Empty()) {
                items_.push_back(pending);
                pending.Clear();
            }
            ExtendSpan(pending.text.whole, token.whole);
        }
    }
    if (!pending.start.Empty() || !pending.end.Empty()) {
        widenToPrevious(pending);
        items_.push_back(pending);
    }
}

}  // namespace tq::imports
