// Spelling over Hunspell, with the user's personal word list on top.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Hunspell;

namespace gcs {

class Spelling {
  public:
    // affixPath and dictionaryPath are Hunspell's .aff and .dic files.
    Spelling(const std::string& affixPath, const std::string& dictionaryPath);
    ~Spelling();
    Spelling(const Spelling&) = delete;
    Spelling& operator=(const Spelling&) = delete;

    bool IsCorrect(const std::string& word) const;
    std::vector<std::string> Suggest(const std::string& word) const;

    // Loads the personal word list (a missing file is an empty list).
    bool LoadPersonal(const std::string& path);
    // Adds a word to the list and appends it to the list's file.
    bool AddPersonal(const std::string& word);
    bool InPersonal(const std::string& word) const;
    const std::string& PersonalPath() const { return personalPath_; }

  private:
    std::unique_ptr<Hunspell> hunspell_;
    // Hunspell's answers for the words last asked, one slot per hash of the word (a newer
    // word takes the slot): the words of a text repeat (the, of, a...) and a look-up here
    // costs a small part of Hunspell's own check, while a new word costs no allocation.
    // Hunspell's dictionary never changes under a session, so an answer stays true; the
    // personal list is asked before, every time. A session is used by one thread at a
    // time, as the rest of its state is.
    struct Answer {
        uint8_t length = 0;  // 0: an empty slot
        bool correct = false;
        char word[30];
    };
    mutable std::vector<Answer> answers_;
    std::set<std::string> personal_;
    std::string personalPath_;
};

// $XDG_CONFIG_HOME/orvanta/ (else ~/.config/orvanta/) with the given file name.
std::string UserDataPath(const std::string& fileName);

}  // namespace gcs
