// DictLookupResult: a headword looked up through an engine server, flattened into the
// lines of a tree (the dictionary, each part-of-speech block, each pattern and each
// translation) with texts in the source or the display form, and the whole result as
// one text, a numbered list or a table. A look-up reloads the shared entry cursor, so
// that the registration dialog can edit what was looked up.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tq {

class Transrv;
class CDictEntryCursor;

struct DictDisplayItem {
    static constexpr size_t kTextBytes = 2002;
    static constexpr size_t kFormBytes = 250;

    // 0 end of list, 1 dictionary, 2 block (or a plain-text result), 3 pattern,
    // 4 translation.
    int32_t level = 0;
    int16_t block = 0;
    int16_t caseInUse = 0;
    int16_t pattern = 0;
    int16_t translation = 0;
    int32_t level2Parent = -1;
    int32_t level3Parent = -1;
    std::string text;  // at most kTextBytes - 1 bytes, cut on a character boundary
    int16_t pos = 0;
    int16_t conj = 0;
    // Feature codes and particles of the pattern's cases, by code position and case 1-3.
    std::array<std::array<int16_t, 4>, 10> caseFeatures{};
    std::array<std::string, 4> caseParticles;
    // First to fourth inflected forms of the translation's head word.
    std::array<std::string, 4> forms;
    int16_t countCode = 0;
};

class DictLookupResult {
  public:
    static constexpr int kModeFormMask = 0x0F;
    static constexpr int kModeAllDictionaries = 0x10;
    static constexpr int kResultBytes = 48000;
    static constexpr int kMaxPatternsShown = 100;
    static constexpr int kMaxTranslationsShown = 300;

    // `cursor` is the entry cursor loaded by each look-up (the program's one when null).
    explicit DictLookupResult(CDictEntryCursor* cursor = nullptr);

    // The engine client to ask; when none is set, the program's English-to-Japanese one.
    void SetEngine(Transrv* engine) { engine_ = engine; }
    static void SetDefaultEngine(Transrv* engine);

    void Clear();
    // Number of items, 0 when not registered, 1 for a plain-text result, a negative
    // engine code, or -1001 without an engine.
    int LookUp(const char* headword, int mode);
    // The same for an entry the caller has just read with GetEntry (its code and bytes),
    // without asking the engine again. `inCursor`: the cursor was loaded from these very
    // bytes just before and is shown as it is, instead of being loaded from them again.
    int LookUpRead(const char* headword, int mode, int32_t rc, std::vector<uint8_t> buffer,
                   bool inCursor = false);

    int Count() const { return count_; }
    // Item by 1-based index (item 0 is the dictionary line); null beyond the count.
    const DictDisplayItem* Item(int index) const;
    const char* ItemText(int index) const;
    // The n-th translation (from 1) with its pattern's cases and its block's codes.
    bool NthTranslation(DictDisplayItem& out, int n) const;

    std::string AllTexts() const;
    std::string DisplayText() const;
    // Returns the number of lines.
    int TranslationTable(std::string& out) const;

  private:
    DictDisplayItem& Add(int level);
    // The result of a read: its code and the bytes it gave.
    int Show(const std::string& word, int32_t rc, std::vector<uint8_t> buffer, bool inCursor = false);
    void BuildTree(const char* headword);

    CDictEntryCursor* cursor_;
    Transrv* engine_ = nullptr;
    std::vector<DictDisplayItem> items_;
    int count_ = 0;
    int form_ = 2;
};

}  // namespace tq
