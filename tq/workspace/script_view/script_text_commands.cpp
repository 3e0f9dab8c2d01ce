// Text functions of the scripts. Positions are byte positions; a double-byte character
// takes two bytes and is never cut.
#include <vector>

#include "tq/core/sjis_chars.h"
#include "tq/script/script_commands.h"
#include "tq/script/script_context.h"
#include "tq/workspace/script_view/ascii_filter.h"
#include "tq/workspace/script_view/script_tool_commands.h"

namespace tq {

namespace {

// A lead byte that is the last byte of the text counts as one byte, so a walk by this step ends
// exactly at text.size() and does not run past it.
size_t CharBytes(std::string_view text, size_t i) {
    return i + 1 < text.size() && IsSjisLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
}

// Answers the byte position of the first match at or after start, or -1. An empty text or pattern
// gives -1, and a negative start counts as 0.
int32_t Index(const std::string& text, const std::string& pattern, int32_t start) {
    if (start < 0) start = 0;
    if (text.empty() || pattern.empty()) return -1;
    // The walk begins at 0 even for a later start, because only a walk from the front tells a
    // character's first byte from a trail byte. A pattern that equals a trail byte is therefore no
    // match.
    for (size_t i = 0; i < text.size(); i += CharBytes(text, i)) {
        if (i >= static_cast<size_t>(start) && text.compare(i, pattern.size(), pattern) == 0) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// A negative start counts from the end: -2 in "abcdef" becomes 4 and gives "ef". A negative length
// takes the rest of the text. Positions inside a double-byte character move on to the next one, so
// with a double-byte character at bytes 1 and 2, start 0 and length 2 give three bytes.
std::string Substr(const std::string& text, int64_t start, int64_t length) {
    if (length == 0) return {};
    if (start < 0) start += static_cast<int64_t>(text.size());
    size_t from = 0;
    while (from < text.size() && static_cast<int64_t>(from) < start) from += CharBytes(text, from);
    if (length < 0) return text.substr(std::min(from, text.size()));
    // The end is counted from the requested start, not from the rounded one. In a text of 6 bytes
    // start -10 becomes -4, and length 5 then leaves only the first byte.
    const int64_t end = start + length;
    size_t to = from;
    while (to < text.size() && static_cast<int64_t>(to) < end) to += CharBytes(text, to);
    to = std::min(to, text.size());
    return from < to ? text.substr(from, to - from) : std::string();
}

// Answers 1 and writes argument 1 only when the conversion changed the text. On 0 argument 1 keeps
// its value, so a script has to go on with its own text.
int32_t KanaConv(ScriptCommandCall& call) {
    const ScriptDocLink& link = call.Context().DocLink();
    if (link.view == nullptr || !link.hasPane) return 0;
    const std::string& text = call.Text(0);
    std::vector<char> out(2 * text.size() + 1);
    const int length = NormalizeLineBreaks(out.data(), text.c_str(), static_cast<int>(text.size()), false);
    // Compared by content: a voiced kana (ｶﾞ to ガ) keeps its length.
    const std::string_view converted(out.data(), static_cast<size_t>(length));
    if (converted == text) return 0;
    call.SetText(1, converted);
    return 1;
}

int32_t AscFilter(ScriptCommandCall& call) {
    int32_t line = 0;
    const int result = AsciiFilter(call.Text(0), call.Text(1), call.Text(2), &line);
    call.SetInt(3, line);
    return result;
}

}  // namespace

std::optional<int32_t> RunScriptTextCommand(ScriptCommandCall& call) {
    using Id = ScriptCommandId;
    switch (call.Id()) {
        case Id::strlen:
            return static_cast<int32_t>(call.Text(0).size());
        case Id::index:
            return Index(call.Text(0), call.Text(1), call.Int(2));
        case Id::substr: {
            // The part is a copy of its own, cut before argument 0 is written, and its size in
            // bytes is the command's answer.
            std::string part = Substr(call.Text(1), call.Int(2), call.Int(3));
            call.SetText(0, part);
            return static_cast<int32_t>(part.size());
        }
        case Id::kanaconv:
            return KanaConv(call);
        case Id::ascfilter:
            return AscFilter(call);
        default:
            return std::nullopt;
    }
}

}  // namespace tq
