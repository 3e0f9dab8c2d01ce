/*
 * Splits a sentence into tokens and groups the tags the table lists into items. SetText comes
 * first, as it matches each opening "<" with its ">", and NextToken relies on those matches to
 * take a tag as one token. Tokenize walks the top level and hands the inside of a paired tag to
 * ParseContent, which calls itself for nested ones; both append to the same item list. Without tag
 * tables no name is found and no items arise. Spans are offsets into the text given to SetText,
 * which is viewed and not copied, so it must outlive their use.
 */
#include "parlink2wemble/html_tag_tokenizer.h"

#include <algorithm>
#include <cstring>

#include "parlink2wemble/text_functions.h"

namespace plk {

namespace {

// Tag names are looked up in buffers of this size: longer names are never listed.
constexpr size_t kNameBuffer = 256;

// Testing single bytes works on Shift-JIS because the second byte of a double-byte character is
// 0x40 or above, while all these delimiters lie below that.
bool IsWordByte(char c) {
    return c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '<' && c != '/' && c != '>';
}

}  // namespace

void TokenSpan::Extend(const TokenSpan& other) {
    if (empty()) {
        *this = other;
        return;
    }
    // Gaps between the two are taken in: a span over 3 to 4 extended by one over 9 to 11 gets
    // length 9. A default empty span starts at 0 and so changes nothing, which lets callers pass
    // parts that may be absent.
    if (start < other.start) length = other.end() - start;
}

void HtmlTagTokenizer::SetText(std::string_view text) {
    text_ = text;
    items_.clear();
    // A tag runs from its "<" to the ">" that closes it; a "<" with a name inside it opens
    // a tag of its own that takes the next ">" first. Matching them once here keeps each
    // token read linear, whatever the text.
    closeOf_.assign(text.size(), -1);
    // Positions of tags still open, innermost last. In "<a <b>>" the ">" at 5 closes the "<" at 3,
    // and the one at 6 closes the "<" at 0.
    std::vector<uint32_t> open;
    for (uint32_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '<') {
            uint32_t name = i + 1 < text.size() && text[i + 1] == '/' ? i + 2 : i + 1;
            if (name < text.size() && IsWordByte(text[name])) open.push_back(i);
        } else if (c == '>' && !open.empty()) {
            closeOf_[open.back()] = static_cast<int32_t>(i);
            open.pop_back();
        }
    }
}

// Returns the kind and moves the cursor past the token. Every kind but kEnd takes at least one
// byte, so loops over it come to an end.
int HtmlTagTokenizer::NextToken(TokenSpan& token, uint32_t& cursor) const {
    const uint32_t n = static_cast<uint32_t>(text_.size());
    token = TokenSpan{cursor, 0, 0, 0};
    if (cursor >= n) return kEnd;
    char c = text_[cursor];
    if (c == '<') {
        bool endTag = cursor + 1 < n && text_[cursor + 1] == '/';
        uint32_t lead = endTag ? 2 : 1;
        int32_t close = closeOf_[cursor];
        if (close < 0) {
            // No name, or no ">" before the end: the "<" or "</" is a word.
            token.length = lead;
            cursor += lead;
            return kWord;
        }
        token.nameStart = cursor + lead;
        // The name stops at a blank, a line break, "<", "/" or ">", so "<br/>" has the name br
        // while the token is all 5 bytes. It is never empty, since SetText matches only a "<" with
        // a name.
        uint32_t nameEnd = token.nameStart;
        while (nameEnd < n && IsWordByte(text_[nameEnd])) ++nameEnd;
        token.nameLength = nameEnd - token.nameStart;
        token.length = static_cast<uint32_t>(close) + 1 - cursor;
        cursor = static_cast<uint32_t>(close) + 1;
        return endTag ? kEndTag : kStartTag;
    }
    auto run = [&](auto belongs, int kind) {
        uint32_t end = cursor;
        while (end < n && belongs(text_[end])) ++end;
        token.length = end - cursor;
        cursor = end;
        return kind;
    };
    switch (c) {
        case '>':
            token.length = 1;
            ++cursor;
            return kClose;
        case '/':
            token.length = 1;
            ++cursor;
            return kSlash;
        case ' ':
        case '\t':
            return run([](char x) { return x == ' ' || x == '\t'; }, kBlanks);
        case '\r':
        case '\n':
            return run([](char x) { return x == '\r' || x == '\n'; }, kLineBreaks);
        default:
            return run(IsWordByte, kWord);
    }
}

bool HtmlTagTokenizer::LookupTag(const TokenSpan& token, uint8_t* paired) const {
    // A name of 255 bytes is the longest that leaves room for the terminating zero.
    if (!tables_ || !tables_->tags() || token.nameLength == 0 || token.nameLength >= kNameBuffer) return false;
    char name[kNameBuffer];
    std::memcpy(name, text_.data() + token.nameStart, token.nameLength);
    name[token.nameLength] = '\0';
    return tables_->tags()->Find(name, paired);
}

bool HtmlTagTokenizer::SameTagName(const TokenSpan& a, const TokenSpan& b) const {
    return EqualsNoCase(text_.substr(a.nameStart, a.nameLength), text_.substr(b.nameStart, b.nameLength));
}

// Reads up to the end tag that matches item's start tag, or to the end of the text, leaving endTag
// empty. An end tag of another name is content: in "<b><i>x</b>", with both listed as paired, the
// inner item swallows the "</b>" and neither gets an end tag.
void HtmlTagTokenizer::ParseContent(uint32_t& cursor, TagItem& item, int depth) {
    for (;;) {
        TokenSpan token;
        int kind = NextToken(token, cursor);
        if (kind == kEnd) return;
        uint8_t paired = 0;
        if (kind == kStartTag && depth < kMaxNesting && LookupTag(token, &paired)) {
            TagItem inner;
            inner.startTag = token;
            inner.paired = paired;
            if (paired) ParseContent(cursor, inner, depth + 1);
            // Added before the surrounding item returns to its caller, which gives the inner-first
            // order. For "<b>x<i>y</i></b>" the list is i, then b with content from 3 to 11.
            items_.push_back(inner);
            item.content.Extend(inner.startTag);
            item.content.Extend(inner.content);
            item.content.Extend(inner.endTag);
            continue;
        }
        if (kind == kEndTag && SameTagName(token, item.startTag)) {
            item.endTag = token;
            return;
        }
        item.content.Extend(token);
    }
}

// With clear false, new items go behind those already in the list.
void HtmlTagTokenizer::Tokenize(bool clear) {
    if (clear) items_.clear();
    TagItem pending;
    auto hasTag = [](const TagItem& i) { return !i.startTag.empty() || !i.endTag.empty(); };
    // An item with only an end tag spans from the start of the item before it.
    auto endOnly = [this](TagItem& i) {
        if (!i.startTag.empty() || items_.empty()) return;
        const TagItem& last = items_.back();
        // For "<b>x</b> y</i>" with both names listed, the second item's content starts at the
        // "<b>" and covers bytes 0 to 9.
        TokenSpan span = !last.startTag.empty() ? last.startTag : !last.content.empty() ? last.content : last.endTag;
        span.Extend(i.content);
        i.content = span;
    };
    uint32_t cursor = 0;
    for (;;) {
        TokenSpan token;
        int kind = NextToken(token, cursor);
        if (kind == kEnd) break;
        uint8_t paired = 0;
        if (kind == kStartTag) {
            if (LookupTag(token, &paired)) {
                if (hasTag(pending)) items_.push_back(pending);
                pending = TagItem{};
                pending.startTag = token;
                pending.paired = paired;
                if (paired) ParseContent(cursor, pending, 1);
                items_.push_back(pending);
            }
            // Text gathered before any start tag, listed or not, belongs to no item and is
            // dropped.
            pending = TagItem{};
            continue;
        }
        if (kind == kEndTag && LookupTag(token, &paired)) {
            pending.endTag = token;
            endOnly(pending);
            items_.push_back(pending);
            pending = TagItem{};
            continue;
        }
        if (!pending.endTag.empty()) {
            items_.push_back(pending);
            pending = TagItem{};
        }
        pending.content.Extend(token);
    }
    if (hasTag(pending)) {
        endOnly(pending);
        items_.push_back(pending);
    }
}

}  // namespace plk
