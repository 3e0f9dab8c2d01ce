// The learning dictionary of a client's list: the translations the user chose with
// learning on, by source word, kept in the file "<path>.ldc" that the list names so that
// they outlive the server. Every client that lists the same file shares one dictionary.
//
// The file is text in Shift-JIS: the line "Orvanta learning dictionary 1", then one line
// per word, the word and its translation separated by a tab (a backslash, a tab, a
// carriage return or a line feed inside either written as \\, \t, \r, \n). It is
// replaced whole on every change and is for the user alone.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engines/server/word_translator.h"

namespace engines {

class LearningDictionary {
  public:
    // Reads `file` when there is one. A file that is not a learning dictionary (or is
    // damaged) is kept aside as "<file>.damaged" (numbered when that exists) and the
    // dictionary starts empty.
    explicit LearningDictionary(std::filesystem::path file);

    const std::filesystem::path& file() const { return file_; }
    LearnedWords Words() const;
    // Keeps a choice and writes the file; false (nothing kept) when it cannot be written.
    bool Learn(const std::string& word, const std::string& translation);
    // Forgets a word, or every word for "", and writes the file when that changed it.
    bool Forget(const std::string& word);

  private:
    bool Save(const LearnedWords& words);

    mutable std::mutex mutex_;
    std::filesystem::path file_;
    LearnedWords words_;
};

// The learning dictionaries a server has open, one per file.
class LearningDictionaries {
  public:
    // The dictionary of a list path (without extension), shared with every other
    // client that lists it.
    std::shared_ptr<LearningDictionary> Acquire(const std::filesystem::path& path);

  private:
    std::mutex mutex_;
    std::map<std::filesystem::path, std::weak_ptr<LearningDictionary>> open_;
};

// The text of a learning dictionary file, and the words read back from one (nullopt
// when it is not one).
std::string WriteLearningText(const LearnedWords& words);
std::optional<LearnedWords> ReadLearningText(std::string_view text);

}  // namespace engines
