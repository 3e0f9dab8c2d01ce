// The one sentence being edited or translated, copied out of the sentence tables into
// working buffers. Every change of a sentence (texts, attribute words, marks, flags,
// hint) happens here and goes back to the tables in one step (Flush).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tq/document/sentence_tables.h"
#include "tq/document/side_text.h"

namespace tq {

class BilingualDocument;
class DocumentEditor;

class EditBuffers {
  public:
    static constexpr int32_t kInitialTextBytes = 5000;

    struct Side {
        int32_t capacity = 0;
        std::vector<char> text;       // NUL-terminated
        std::vector<uint16_t> words;  // one per byte plus the terminator word
        std::array<int16_t, kAlignmentWords + 1> alignment{};
        int32_t length = 0;

        SideView View() const {
            return SideView{text.data(), words.data(), length, alignment.data()};
        }
        int16_t& Count() { return alignment[0]; }
        int16_t* Entry(int i) { return alignment.data() + 1 + 5 * i; }
    };

    int16_t Open(BilingualDocument* document, SentenceTables* tables);
    void Close();
    void Clear();
    int16_t Load(int32_t position, int32_t caretOffset, int16_t caretSide, int16_t mode);
    int16_t Flush(int16_t which);
    int16_t TargetCountChange() const;

    int16_t SetFlags(uint16_t flags, int16_t apply, int16_t redrawArgument);
    void ClearStatus();
    void SetHint(int16_t hint, int16_t redraw);
    int32_t GetWorkOffset(int16_t which) const { return which ? jeRecordOffset_ : ejRecordOffset_; }
    void SetWorkOffset(int32_t offset, int16_t which) {
        (which ? jeRecordOffset_ : ejRecordOffset_) = offset;
    }

    int16_t Reserve(int16_t kind, int32_t length);
    int16_t SetText(int16_t kind, const char* text, int16_t rebuild);
    int16_t CopyAttributes(int16_t kind, const uint16_t* words);
    // Refuses (-1, array unchanged) an array with more than 32 entries.
    int16_t CopyAlignment(int16_t kind, const int16_t* array);
    int16_t SetOriginal(const char* text);
    int32_t BuildAttributes(int16_t kind, int32_t base, int16_t clearAlignment);
    int32_t GetTrimmedText(char* buffer, int16_t keepRuns, int16_t useSource);

    // Text edits.
    int32_t PutChar(int32_t offset, int16_t kind, unsigned char byte, uint16_t word);
    int32_t PutDoubleByteChar(int32_t offset, int16_t kind, uint16_t pair);
    int32_t InsertChar(int32_t offset, int16_t kind, unsigned char byte, uint16_t word);
    int32_t DeleteChar(int32_t offset, int16_t kind, int16_t ignored, int16_t countHidden);
    int16_t InsertText(int32_t offset, int16_t kind, const char* text, int32_t length,
                       int16_t redraw);
    int16_t InsertTextWithAttributes(int32_t offset, int16_t kind, const char* text,
                                     const uint16_t* words, int32_t length, int16_t addressing,
                                     int16_t editFlags);
    int32_t DeleteRange(int32_t offset, int16_t kind, int32_t length, int16_t redraw);

    // Marks and alignment.
    int16_t AddMark(int16_t type, int16_t first, int16_t last, int16_t headEnd, int16_t tailStart,
                    int16_t quietDuplicate, int16_t clearSelection);
    int16_t SetMarkRange(int16_t type, int16_t first, int16_t last, int16_t headEnd,
                         int16_t tailStart);
    int16_t SetMarkType(int16_t type, int32_t offset);
    int16_t RemoveMark(int32_t offset);
    int16_t DropEmptyMarks();
    int16_t PruneAlignment(int16_t resetDefaultSide);
    void ClearAlignment(int16_t kind);
    void ShiftAlignment(int16_t kind, int32_t from, int32_t n);
    int16_t CutAlignment(int16_t kind, int32_t from, int32_t n, int16_t quiet);
    int16_t SetAlignmentFromSpans(const int16_t* spans, int16_t useSourceSide);
    int16_t TransferMarks(const int16_t* spans, int16_t fromSource);

    // The side a kind selects (12 in JE selects the English side; negative kinds the
    // original text are not sides).
    Side& SideOf(int16_t kind);
    const Side& SideOf(int16_t kind) const;
    // The kind whose buffers SideOf(kind) returns: 0, 1 or 12.
    int16_t ResolveKind(int16_t kind) const;
    int16_t MarkSide() const;
    int16_t TranslationSideOf(int16_t markSide) const {
        return markSide == kKindEnglish ? kKindOutput : kKindEnglish;
    }

    int32_t position() const { return position_; }
    int16_t mode() const { return mode_; }
    int32_t caretOffset() const { return caretOffset_; }
    int16_t caretSide() const { return caretSide_; }
    uint16_t flags() const { return flags_; }
    uint16_t loadedFlags() const { return loadedFlags_; }
    int16_t hint() const { return hint_; }
    int16_t notify() const { return notify_; }
    const char* original() const { return loadedOriginal_ ? loadedOriginal_->c_str() : original_.text.data(); }
    bool isOpen() const { return document_ != nullptr; }
    SentenceTables* tables() const { return tables_; }

  private:
    int16_t SetStoredText(int16_t kind, const char* text);
    int16_t Direction() const;
    DocumentEditor* Editor() const;
    int32_t ByteOf(const Side& side, int32_t offset, int16_t addressing) const;
    void EditStart(int16_t kind);
    bool IsTranslationSide(int16_t resolvedKind) const;
    void ReleaseLockAfterEmptying(int16_t resolvedKind);
    void SetFlagBit(uint16_t bit, bool on);
    void ShowHidden(Side& side, int32_t from, int32_t to, bool show);
    void RemoveEntryAt(Side& side, int index);
    void Compact(Side& side);
    void Message(int32_t id);
    void Beep();

    BilingualDocument* document_ = nullptr;
    Side side0_, side1_, side12_, original_;
    // The original text as loaded, shared with the tables until it is set: the pieces of
    // a long sentence all have the whole sentence as their original, and a copy of it
    // at every load and a comparison at every flush cost each piece as much as the
    // sentence is long. Held, the copy cannot change or go, so the same copy still in
    // the tables at the flush means the tables hold this text already.
    std::shared_ptr<const std::string> loadedOriginal_;
    int16_t hint_ = 0;
    uint16_t flags_ = 0;
    uint16_t loadedFlags_ = 0;
    int32_t jeRecordOffset_ = -1;
    int32_t ejRecordOffset_ = -1;
    SentenceTables* tables_ = nullptr;
    int32_t position_ = 0;
    int32_t caretOffset_ = 0;
    int16_t caretSide_ = 0;
    int16_t mode_ = 0;
    int16_t notify_ = 1;
};

}  // namespace tq
