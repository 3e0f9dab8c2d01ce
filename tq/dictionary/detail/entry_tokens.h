// Tokens of entry lines, shared by the line reader and the token-length check.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tq::detail {

enum class TokenKind { None = -1, Punct = 0, Number = 1, Name = 2, DoubleByte = 3 };

struct EntryToken {
    TokenKind kind = TokenKind::None;
    std::string text;  // a quoted name without its quotes
    char delimiter = 0;  // ',', '/', ':', '=' or '|' consumed behind the token, else 0
    bool quoted = false;
};

bool IsEntryDelimiter(char c);

// Reads the tokens of one field.
class EntryTokenizer {
  public:
    explicit EntryTokenizer(std::string_view field) : field_(field) {}
    EntryToken Next();
    bool AtEnd() const { return pos_ >= field_.size(); }
    size_t position() const { return pos_; }

  private:
    void TakeDelimiter(EntryToken& token);
    std::string_view field_;
    size_t pos_ = 0;
};

// Folds a full-width digit, letter or one of the entry symbols at `text` to its one-byte
// form; 0 when the character has none.
char FoldEntrySymbol(unsigned char lead, unsigned char trail);

// Normalises a line: leading blanks dropped, runs of blanks to one space, full-width
// forms folded (except on a '*' line, whose headword keeps them).
std::string NormalizeEntryLine(std::string_view line);

// The fields of a normalised text, split at blanks outside quotes.
std::vector<std::string_view> SplitEntryFields(std::string_view text);

}  // namespace tq::detail
