// Sentence parsing over Link Grammar: which words a parse leaves unlinked, and the
// word classes the parse chose.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace gcs {

struct ParsedWord {
    size_t start = 0;
    size_t end = 0;
    std::string word;       // without the parser's subscript
    std::string subscript;  // "n", "v-d", ... ("" when the dictionary gives none)
    bool unlinked = false;
};

struct ParseResult {
    bool parsed = false;    // false when the parser gave up (time or size)
    std::vector<ParsedWord> words;
};

class LinkParser {
  public:
    // language: Link Grammar's dictionary name ("en").
    explicit LinkParser(const std::string& language);
    ~LinkParser();
    LinkParser(const LinkParser&) = delete;
    LinkParser& operator=(const LinkParser&) = delete;

    bool IsOpen() const;
    ParseResult Parse(const std::string& sentence);

  private:
    struct Handles;
    std::unique_ptr<Handles> handles_;
};

}  // namespace gcs
