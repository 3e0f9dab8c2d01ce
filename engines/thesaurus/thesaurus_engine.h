// The thesaurus engine over MyThes: a database opened from a folder and file name,
// a word looked up into meanings with a label and a text, and the related words of
// each meaning with an optional note. Texts come back in Latin-1 (the display form).
#pragma once

#include <memory>
#include <string>
#include <vector>

class MyThes;

namespace thesaurus {

struct RelatedWord {
    std::string word;
    std::string note;  // "" when none
};

struct Meaning {
    std::string label;  // the part of speech
    std::string text;
    std::vector<RelatedWord> related;
};

class ThesaurusEngine {
  public:
    ThesaurusEngine();
    ~ThesaurusEngine();
    ThesaurusEngine(const ThesaurusEngine&) = delete;
    ThesaurusEngine& operator=(const ThesaurusEngine&) = delete;

    // folder ends with "/"; fileName is the database file that names the data.
    bool Open(const std::string& folder, const std::string& fileName);
    bool IsOpen() const { return data_ != nullptr; }
    // False when the word is unknown; an empty list when it has no meanings.
    bool Lookup(const std::string& word, std::vector<Meaning>* meanings);

  private:
    std::unique_ptr<MyThes> data_;
};

}  // namespace thesaurus
