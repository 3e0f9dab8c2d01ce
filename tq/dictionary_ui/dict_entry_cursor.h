// CDictEntryCursor: the editing front of one DictEntryRecord for the registration and
// look-up windows. It owns the record, remembers the selected block, pattern and
// translation, turns typed lines into rows through the entry syntax and hands every
// added line back in canonical form. Failures show the record library's message and
// leave the record as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "tq/dictionary/dict_entry_record.h"
#include "tq/dictionary/entry_image.h"

namespace tq {

class CDictEntryCursor {
  public:
    CDictEntryCursor();
    ~CDictEntryCursor();
    CDictEntryCursor(const CDictEntryCursor&) = delete;
    CDictEntryCursor& operator=(const CDictEntryCursor&) = delete;

    // Selection and reading.
    void NewEntry();
    void Clear();
    DictEntryRecord& GetRecord() { return *record_; }
    const DictEntryRecord& GetRecord() const { return *record_; }
    const char* GetHeadword() const;
    int HasPatterns() const;
    int SelectBlockByPos(int16_t pos);
    int16_t GetBlockPos() const;
    int16_t GetBlockClass() const;
    void SetBlockClass(int16_t code);
    int GetPatternCount() const;
    void SelectPattern(int position) { pattern_ = position; }
    void GetPatternText(std::string& out) const;
    int GetTranslationCount() const;
    void SelectTranslation(int position) { translation_ = position; }
    void GetTranslationText(std::string& out) const;

    int SelectedBlock() const { return block_; }
    int SelectedPattern() const { return pattern_; }
    int SelectedTranslation() const { return translation_; }
    void SelectBlock(int block) { block_ = block; }

    // Editing: 1 on success, 0 on failure.
    int AddBlock(int16_t pos);
    int DeleteBlock();
    int AddPattern(std::string& line);
    int ReplacePattern(std::string& line);
    int DeletePattern();
    int AddTranslation(std::string& line);
    int ReplaceTranslation(std::string& line);
    int DeleteTranslation();

    // Images exchanged with the engines. LoadImage refuses (and leaves the record) an
    // image of the wrong size or a damaged one: 0, -1001 or -3002.
    int LoadImage(std::span<const uint8_t> image);
    // Writes bytes 4 on into a 32,824-byte buffer when one is given; always the size.
    size_t SaveImage(uint8_t* buffer) const;

  private:
    // Parses at most `limit` bytes of the line for a pending row; the parse result.
    int Parse(const std::string& line, size_t limit);
    bool BlockSelected() const { return block_ >= 0 && block_ < record_->blockCount; }
    bool PatternSelected() const;
    bool TranslationSelected() const;
    // True when the trial translation added at `trial` equals another of the pattern.
    bool DuplicateTranslation(int trial) const;

    std::unique_ptr<DictEntryRecord> record_;
    int block_ = -1;
    int pattern_ = -1;
    int translation_ = -1;
};

// The one cursor of the program, shared by the registration dialog and the look-up.
CDictEntryCursor& TheDictEntryCursor();

}  // namespace tq
