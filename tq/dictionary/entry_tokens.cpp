/*
 * Breaks Shift-JIS entry lines down into tokens. NormalizeEntryLine folds full-width symbols to
 * one byte and squeezes blanks, SplitEntryFields cuts text at blanks outside quotes, and
 * EntryTokenizer reads a single field from left to right, keeping its place in pos_. Splitting and
 * tokenizing know only the one-byte blanks, quotes and delimiters, so full-width ones count only
 * if the line was normalized first. Double-byte characters are stepped over as pairs throughout,
 * since a trail byte can have the value of '|'.
 */
#include "tq/dictionary/detail/entry_tokens.h"

#include <cstring>

#include "tq/core/sjis_chars.h"

namespace tq::detail {

namespace {

bool IsLead(char c) {
    // The cast matters where char is signed: bytes from 0x80 up would otherwise arrive as negative
    // numbers.
    return IsSjisLeadByte(static_cast<unsigned char>(c));
}

bool IsAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsNameStart(unsigned char c) {
    return IsAsciiLetter(c) || c == '_' || IsHalfWidthKana(c);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The full-width symbols of entry lines (lead byte 0x81) and their one-byte forms.
struct SymbolPair {
    unsigned char trail;
    char narrow;
};
constexpr SymbolPair kEntrySymbols[] = {
    {0x96, '*'}, {0x7B, '+'}, {0x81, '='}, {0x94, '#'}, {0x90, '$'}, {0x69, '('}, {0x6A, ')'},
    {0x83, '<'}, {0x84, '>'}, {0x6D, '['}, {0x6E, ']'}, {0x6F, '{'}, {0x70, '}'}, {0x40, ' '},
    {0x5E, '/'}, {0x62, '|'}, {0x46, ':'}, {0x43, ','}, {0x41, ','}, {0x97, '@'},
};

}  // namespace

bool IsEntryDelimiter(char c) {
    return c == ',' || c == '/' || c == ':' || c == '=' || c == '|';
}

// Returns 0 when the pair has no one-byte form, which tells the caller to keep it. Digits and
// letters are computed from the start of their range: 0x82 0x51 gives '0' + 0x51 - 0x4F = '2'.
char FoldEntrySymbol(unsigned char lead, unsigned char trail) {
    if (lead == 0x82) {
        if (trail >= 0x4F && trail <= 0x58) return static_cast<char>('0' + trail - 0x4F);
        if (trail >= 0x60 && trail <= 0x79) return static_cast<char>('A' + trail - 0x60);
        if (trail >= 0x81 && trail <= 0x9A) return static_cast<char>('a' + trail - 0x81);
        return 0;
    }
    if (lead != 0x81) return 0;
    for (const auto& s : kEntrySymbols) {
        if (s.trail == trail) return s.narrow;
    }
    return 0;
}

// Takes one delimiter at most, so "eat/V/" reads as "eat" with '/' and then "V" with '/'.
void EntryTokenizer::TakeDelimiter(EntryToken& token) {
    if (pos_ < field_.size() && IsEntryDelimiter(field_[pos_])) token.delimiter = field_[pos_++];
}

// At the end of the field, or at a byte that starts no token, the token comes back untouched and
// pos_ does not move, so a loop over Next has to stop there.
EntryToken EntryTokenizer::Next() {
    EntryToken token;
    if (pos_ >= field_.size()) return token;
    const char c = field_[pos_];
    const auto u = static_cast<unsigned char>(c);
    if (c == '\'' || c == '"') {
        // Only the same quote character closes, so the other kind may stand inside. A byte search
        // is enough because Shift-JIS trail bytes start at 0x40, above both quotes. Without a
        // closing quote the rest of the field is the text.
        const size_t close = field_.find(c, pos_ + 1);
        const size_t end = close == std::string_view::npos ? field_.size() : close;
        token.kind = TokenKind::Name;
        token.quoted = true;
        token.text = std::string(field_.substr(pos_ + 1, end - pos_ - 1));
        pos_ = close == std::string_view::npos ? end : end + 1;
        TakeDelimiter(token);
        return token;
    }
    // Digits end at the first other byte: "2nd" gives the number "2" without a delimiter, then the
    // name "nd".
    if (IsDigit(c)) {
        size_t end = pos_;
        while (end < field_.size() && IsDigit(field_[end])) ++end;
        token.kind = TokenKind::Number;
        token.text = std::string(field_.substr(pos_, end - pos_));
        pos_ = end;
        TakeDelimiter(token);
        return token;
    }
    if (IsNameStart(u) || IsLead(c)) {
        size_t end = pos_;
        while (end < field_.size() && !IsEntryDelimiter(field_[end])) {
            end += IsLead(field_[end]) && end + 1 < field_.size() ? 2 : 1;
        }
        end = std::min(end, field_.size());
        // The first byte alone decides the kind, whatever characters follow it.
        token.kind = IsLead(c) ? TokenKind::DoubleByte : TokenKind::Name;
        token.text = std::string(field_.substr(pos_, end - pos_));
        pos_ = end;
        TakeDelimiter(token);
        return token;
    }
    if (u > 0x20 && u < 0x7F) {
        token.kind = TokenKind::Punct;
        token.text.assign(1, c);
        ++pos_;
        // A delimiter standing alone is a token itself and takes no second one: "a//b" gives "a"
        // with '/', then "/", then "b".
        if (!IsEntryDelimiter(c)) TakeDelimiter(token);
        return token;
    }
    return token;  // a byte that starts no token
}

std::string NormalizeEntryLine(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    bool headwordLine = false;
    bool first = true;
    // A blank is only noted here and written before the next piece, so runs shrink to one and
    // trailing blanks vanish.
    bool pendingBlank = false;
    while (i < line.size() && line[i]) {
        const char c = line[i];
        if (IsBlank(c)) {
            pendingBlank = true;
            ++i;
            continue;
        }
        std::string piece;
        if (IsLead(c) && i + 1 < line.size()) {
            // Behind a leading star, full-width symbols stay as written, and a full-width blank
            // does not count as a blank.
            const char folded = headwordLine ? 0
                                             : FoldEntrySymbol(static_cast<unsigned char>(c),
                                                               static_cast<unsigned char>(line[i + 1]));
            // A full-width star starts a headword line like the one-byte one.
            const bool star = first && static_cast<unsigned char>(c) == 0x81 &&
                              static_cast<unsigned char>(line[i + 1]) == 0x96;
            if (star) {
                piece = "*";
            } else if (folded == ' ') {
                pendingBlank = true;
                i += 2;
                continue;
            } else if (folded) {
                piece.assign(1, folded);
            } else {
                piece.assign(line.substr(i, 2));
            }
            i += 2;
        } else {
            piece.assign(1, c);
            ++i;
        }
        if (pendingBlank && !first) out += ' ';
        pendingBlank = false;
        // Decided on the folded piece, so both kinds of star switch the folding off for the rest
        // of the line.
        if (first) headwordLine = piece == "*";
        first = false;
        out += piece;
    }
    return out;
}

// The fields are views into `text`, which must outlive them. Quotes stay in the field for the
// tokenizer: "^ @'quoted word'/GINFO/" gives "^" and "@'quoted word'/GINFO/".
std::vector<std::string_view> SplitEntryFields(std::string_view text) {
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        if (i >= text.size()) break;
        const size_t start = i;
        char quote = 0;
        while (i < text.size()) {
            const char c = text[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (IsBlank(c)) {
                break;
            } else if (c == '\'' || c == '"') {
                quote = c;
            }
            i += IsLead(c) && i + 1 < text.size() ? 2 : 1;
        }
        fields.push_back(text.substr(start, std::min(i, text.size()) - start));
    }
    return fields;
}

}  // namespace tq::detail
