// The reference dictionaries of one folder (up to 16 English-Japanese "eiwa" + others,
// up to 16 Japanese-English "waei" + others) and the search over them that the
// reference-dictionary window shows: the entries of a word, of a list of alternatives
// ("/apple/pear/"), or of one dictionary ("apple:1"), the previous and next headword,
// and the listing of the dictionaries in use (":?"). Results are output lines.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tq/dictionary/ref_dictionary.h"

namespace tq {

// Kinds of output lines besides the translation kinds 20-90 of the entries.
constexpr int kRefLineEmpty = -1, kRefLineTitle = -2, kRefLineHeadword = -3, kRefLineInfoTitle = -8,
              kRefLineInfo = -9;

class RefDicOutputList {
  public:
    struct Line {
        int kind = 0;
        std::string text;
    };
    void Clear() { lines_.clear(); }
    void Add(int kind, std::string text);
    int GetCount() const { return static_cast<int>(lines_.size()); }
    // Line n, 1-based.
    const Line& GetLine(int n) const { return lines_.at(static_cast<size_t>(n - 1)); }
    const std::vector<Line>& lines() const { return lines_; }

  private:
    std::vector<Line> lines_;
};

class RefDicWordHistory {
  public:
    int GetCount() const { return static_cast<int>(words_.size()); }
    // Word n, 1-based.
    const std::string& GetWord(int n) const { return words_.at(static_cast<size_t>(n - 1)); }
    void AddWord(const std::string& word) { words_.push_back(word); }
    void Clear() { words_.clear(); }

  private:
    std::vector<std::string> words_;
};

// The names (without extension) of the dictionaries of a folder with a data extension:
// the base name first, then the others in the order the folder lists them, at most
// `max`. Empty when the base file is not there.
std::vector<std::string> FindDictionaryFiles(const std::string& folder, const char* extension, const char* baseName,
                                             int max);

class CRefDictionarySet {
  public:
    static constexpr int kMaxPerSide = 16;
    static constexpr int kModeEJ = 1025, kModeJE = 1026;
    static constexpr uint16_t kNoJE = 1, kNoEJ = 2;

    CRefDictionarySet() = default;
    ~CRefDictionarySet() { CloseAll(); }
    CRefDictionarySet(const CRefDictionarySet&) = delete;
    CRefDictionarySet& operator=(const CRefDictionarySet&) = delete;

    // folder ends with '/'. 0; -10 no Japanese-English dictionary, -11 no
    // English-Japanese one, -12 neither.
    int LoadAll(const std::string& folder);
    // 0; -21 no English-Japanese, -11 no Japanese-English, -31 neither.
    int LoadReferenceDictionaries(const std::string& folder);
    void CloseAll();

    // mode bit 1 (2) chooses Japanese-English. >= 0, or negative on failure.
    int Search(int mode, const char* word);
    int PrevWord();
    int NextWord();
    int ShowInfo();

    const RefDicOutputList& output() const { return output_; }
    RefDicWordHistory& history() { return history_; }
    int GetCount(int side) const { return static_cast<int>(slots_[static_cast<size_t>(side)].size()); }
    uint16_t flags() const { return flags_; }
    int state() const { return state_; }
    const std::string& currentHeadword() const { return current_; }

    // Pieces of a list of alternatives, or -1 when the word is not one (or holds nothing
    // but its separator).
    static int CountAlternatives(const std::string& word, std::vector<std::string>& pieces);
    // The dictionary that a ":x" suffix names (the suffix removed), or -1.
    int ParseDictionarySuffix(int side, std::string& word) const;

  private:
    enum Side { kEJ = 0, kJE = 1 };
    CRefDictionary& Dic(int side, int i) { return *slots_[static_cast<size_t>(side)][static_cast<size_t>(i)]; }
    int SearchAll(int side, const std::string& word, int dictionary, int outputMode);
    int ShowHeadword(int side, int dictionary, const std::string& word, int outputMode);
    int ShowEntry(int side, int dictionary, int outputMode);
    int StepWord(bool next);
    void ReferenceDictionaryInfo();
    std::string LimitedText(const std::string& navigation, int dictionary) const;

    uint16_t flags_ = 0;
    int lastMode_ = 0;
    int state_ = -1;
    std::string current_;
    std::array<std::vector<std::unique_ptr<CRefDictionary>>, 2> slots_;
    RefDicOutputList output_;
    RefDicWordHistory history_;
};

}  // namespace tq
