/*
 * Decides whether a word is spelt correctly by asking the personal list first, then a table of
 * earlier answers, and Hunspell last. The personal list is held in a set and in a text file with
 * one word per line. LoadPersonal fills the set and fixes the path that AddPersonal later appends
 * to, so new words are refused until a path is set.
 */
#include "engines/grammar/spelling.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <hunspell/hunspell.hxx>

#include "engines/grammar/sentence_text.h"

namespace gcs {

Spelling::Spelling(const std::string& affixPath, const std::string& dictionaryPath)
    : hunspell_(std::make_unique<Hunspell>(affixPath.c_str(), dictionaryPath.c_str())) {}

Spelling::~Spelling() = default;

bool Spelling::IsCorrect(const std::string& word) const {
    if (InPersonal(word)) return true;
    // A word over 30 bytes does not fit a slot. An empty one must not reach the table either,
    // since length 0 marks an empty slot and would match it.
    if (word.empty() || word.size() > sizeof(Answer::word)) return hunspell_->spell(word);
    constexpr size_t kAnswerSlots = 8192;
    if (answers_.empty()) answers_.resize(kAnswerSlots);
    // The mask works because 8192 is a power of two. Different words can share a slot, so length
    // and bytes are compared before its answer is used.
    Answer& slot = answers_[std::hash<std::string>{}(word) & (kAnswerSlots - 1)];
    if (slot.length == word.size() && std::memcmp(slot.word, word.data(), word.size()) == 0)
        return slot.correct;
    const bool correct = hunspell_->spell(word);
    slot.length = static_cast<uint8_t>(word.size());
    slot.correct = correct;
    std::memcpy(slot.word, word.data(), word.size());
    return correct;
}

std::vector<std::string> Spelling::Suggest(const std::string& word) const {
    return hunspell_->suggest(word);
}

bool Spelling::InPersonal(const std::string& word) const {
    // Asked for every word checked; most lists are empty and most words lower case.
    if (personal_.empty()) return false;
    // An entry in lower case also covers capitals: "fax" accepts "Fax" and "FAX". An entry "Tokyo"
    // does not accept "tokyo".
    if (personal_.count(word) != 0) return true;
    bool hasCapital = std::any_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    return hasCapital && personal_.count(Lower(word)) != 0;
}

bool Spelling::LoadPersonal(const std::string& path) {
    personalPath_ = path;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) personal_.insert(line);
    }
    return true;
}

bool Spelling::AddPersonal(const std::string& word) {
    if (word.empty() || word.find('\n') != std::string::npos) return false;
    if (personal_.count(word)) return true;
    if (personalPath_.empty()) return false;
    std::string folder = personalPath_.substr(0, personalPath_.rfind('/'));
    if (!folder.empty()) mkdir(folder.c_str(), 0700);
    // Appending keeps the words already there; a newly created file is open to its owner alone.
    int fd = open(personalPath_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::string line = word + "\n";
    bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    written = (close(fd) == 0) && written;
    // The set takes the word only once the file has the whole line, so a failed write does not
    // silence the word.
    if (written) personal_.insert(word);
    return written;
}

std::string UserDataPath(const std::string& fileName) {
    std::string folder;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
        folder = config;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        folder = std::string(home) + "/.config";
    } else {
        // With this empty path LoadPersonal loads nothing and AddPersonal refuses new words.
        return std::string();
    }
    mkdir(folder.c_str(), 0700);
    folder += "/orvanta";
    mkdir(folder.c_str(), 0700);
    return folder + "/" + fileName;
}

}  // namespace gcs
