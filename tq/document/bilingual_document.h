// The bilingual document: an ordered list of entries, each with its Japanese text,
// English text and Japanese output, attribute words, alignment and phrase marks,
// flags, hint and analysis-record offsets. An entry changes only through the edit
// buffers: it is loaded, changed there and written back when another entry is loaded
// or a caller commits. Positions come with an addressing mode: 1 sentence numbers,
// 0 entry numbers. Kinds: 0 Japanese, 1 English, 12 Japanese output (the English side
// in JE), 0x8000 or -1 the entry's default side.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tq/document/analysis_colours.h"
#include "tq/document/attribute_palette.h"
#include "tq/document/document_editor.h"
#include "tq/document/document_importer.h"
#include "tq/document/edit_buffers.h"
#include "tq/document/record_work_file.h"
#include "tq/document/sentence_tables.h"
#include "tq/document/text_pool.h"

namespace tq {

inline constexpr int32_t kMaxSentences = 9999;

// Search options of FindText.
inline constexpr int16_t kFindForward = 0x2;
inline constexpr int16_t kFindMatchCase = 0x4;
inline constexpr int16_t kFindRegex = 0x10;

// Undo state bits.
inline constexpr int16_t kUndoEditBuffer = 0x1;
inline constexpr int16_t kUndoDelete = 0x2;
inline constexpr int16_t kUndoPaste = 0x8;
inline constexpr int16_t kUndoBreak = 0x10;
inline constexpr int16_t kUndoJoin = 0x20;

// Whole-entry flag of DeleteSelection's mode.
inline constexpr int16_t kWholeEntryFlag = 0x1000;

class BilingualDocument {
  public:
    BilingualDocument();
    ~BilingualDocument();
    BilingualDocument(const BilingualDocument&) = delete;
    BilingualDocument& operator=(const BilingualDocument&) = delete;

    // Lifecycle.
    int16_t Open(DocumentEditor* editor, int16_t layoutWord, const char* programFolder,
                 const char* workFolder, int32_t documentNumber);
    int16_t CreateTables();
    void DestroyTables();
    int16_t Reset(int16_t redraw, int16_t reloadColours);
    void Close();
    DocumentEditor* GetEditor() const { return editor_; }
    // The direction the document works in (0 EJ, 1 JE, 2 JEJ); the workspace sets it.
    void SetTranslationDirection(int16_t direction);
    int16_t direction() const { return direction_; }
    // Installs the import layer's importer (opened for this document).
    void SetImporter(std::unique_ptr<DocumentImporter> importer);
    DocumentImporter* importer() const { return importer_.get(); }

    // Counts and numbering.
    int32_t GetEntryCount() const;
    int32_t GetSentenceCount() const;
    bool IsEmpty();
    int32_t GetAdjacentSentence(int32_t entry, uint16_t flags);
    int32_t EntryOfSentence(int32_t sentence);
    int32_t SentenceOfEntry(int32_t entry, int16_t* isSentence);

    void SetImportKind(uint16_t word);
    void SetImportName(const char* name);

    // Edit-buffer protocol.
    bool IsInEditBuffer(int32_t position, int16_t mode);
    int16_t LoadForEdit(int32_t position, int32_t offset, int16_t side, int16_t mode,
                        int16_t undoable, int16_t commitArg);
    int16_t FlushEditBuffer(int16_t which);
    void DiscardEditBuffer();
    void MarkModified();
    void ClearModified();
    int16_t modified() const { return modified_; }

    // Per-entry state.
    int16_t GetSentenceHint(int32_t position, int16_t mode);
    int16_t SetSentenceHint(int32_t position, int16_t hint, int16_t mode, int16_t undoable);
    int32_t GetSentenceFlags(int32_t position, int16_t mode);
    int16_t SetSentenceFlags(int32_t position, uint16_t flags, int16_t mode, int16_t undoable);
    int16_t GetDefaultSide(int32_t position, int16_t mode);
    int16_t SetDefaultSide(int32_t position, int16_t kind, int16_t mode, int16_t undoable);
    int16_t GetLockState(int32_t position, int16_t mode);
    int16_t SetLockState(int32_t position, int16_t state, int16_t mode, int16_t undoable);
    int16_t SetLockRange(int32_t first, int32_t last, int16_t state, int16_t mode);
    int16_t SetEntryFlagBits(int32_t first, int32_t last, uint16_t bits, int16_t set, int16_t mode);
    const char* GetOriginalText(int32_t position, int16_t mode);
    int16_t SetOriginalText(int32_t position, const char* text, int16_t mode, int16_t undoable);
    int32_t GetWorkRecordOffset(int32_t position, int16_t mode, int16_t which);
    int16_t SetWorkRecordOffset(int32_t position, int32_t offset, int16_t mode, int16_t undoable,
                                int16_t which);

    // Text access by kind.
    const char* GetText(int32_t position, int16_t kind, int16_t mode);
    const uint16_t* GetAttributes(int32_t position, int16_t kind, int16_t mode);
    const int16_t* GetAlignment(int32_t position, int16_t kind, int16_t mode);
    int16_t SetText(int32_t position, int16_t kind, const char* text, int16_t mode, int16_t rebuild,
                    int16_t undoable, int16_t commitArg);
    int16_t SetTextAsDefaultSide(int32_t position, int16_t kind, const char* text, int16_t mode,
                                 int16_t undoable, int16_t commitArg);
    int16_t SetAttributes(int32_t position, int16_t kind, const uint16_t* words, int16_t mode,
                          int16_t undoable);
    int32_t GetPlainText(int32_t position, int16_t kind, char* buffer, int32_t size, int16_t mode);
    // Copies a side with every line break as CR LF into `buffer` of `capacity` bytes;
    // -1 when the expansion does not fit (nothing copied).
    int32_t GetTextExpandingMarks(int32_t position, int16_t kind, char* buffer, int32_t capacity,
                                  int16_t mode);
    int32_t GetCharCount(int32_t position, int16_t kind, int16_t type, int16_t crlf);
    int32_t GetCharAt(int32_t position, int32_t n, int16_t kind, char* out, uint16_t* attribute,
                      int16_t type);
    int32_t TrimFillerBlanks(int32_t position, char* buffer, int16_t mode, int16_t jePass);

    // Offsets and word boundaries.
    int32_t CharToByteOffset(int32_t position, int16_t kind, int32_t n, int16_t mode, int16_t type);
    int32_t ByteToCharOffset(int32_t position, int16_t kind, int32_t byteOffset, int16_t mode);
    int32_t FindWordBoundary(int32_t position, int16_t kind, int32_t offset, uint16_t flags,
                             int16_t type);
    int32_t FindNextWordBoundary(int32_t position, int16_t kind, int32_t offset, uint16_t flags,
                                 int16_t type);
    bool IsEnglishSourceContext() const;

    // Editing primitives.
    int32_t InsertCharAt(int32_t position, int32_t offset, int16_t kind, unsigned char byte,
                         uint16_t word, int16_t mode);
    int32_t PutDoubleByteChar(int32_t position, int32_t offset, int16_t kind, int16_t mode,
                              uint16_t pair, int16_t undoable);
    int32_t DeleteCharAt(int32_t position, int32_t offset, int16_t kind, int16_t code,
                         int16_t type);
    int32_t ReplaceRange(int32_t position, int32_t offset, int16_t kind, int32_t length,
                         const char* text, int32_t textLength, int16_t mode, int16_t undoable);
    int16_t InsertTextAt(int32_t position, int32_t offset, int16_t kind, const char* text,
                         int32_t length, int16_t mode, int16_t undoable);
    int16_t InsertTextWithAttributes(int32_t position, int32_t offset, int16_t kind,
                                     const char* text, const uint16_t* words, int32_t length,
                                     int16_t mode, int16_t undoable);
    int32_t DeleteRange(int32_t position, int32_t offset, int16_t kind, int32_t length,
                        int16_t mode, int16_t undoable);
    uint16_t GetDoubleByteCharBefore(int32_t position, int32_t n, int16_t kind, int16_t type);

    // Structural edits and undo.
    int16_t InsertSentence(int32_t position, const char* text0, const char* text1,
                           const char* text12, uint16_t flags, int16_t hint, int16_t mode,
                           const char* originalText, int16_t rebuild);
    int16_t DeleteSentence(int32_t position, int16_t mode);
    int16_t SplitSentence(int32_t entry, int32_t byteOffset, int16_t side, int16_t lineBreak,
                          int16_t jePass);
    int16_t BreakSentence(int32_t position, int32_t n, int16_t mode, int16_t flag);
    // Breaks a sentence of more than n characters (counted as GetCharCount counts them
    // with `type`, line ends once) into the pieces that BreakSentence applied to the rest
    // again and again would give, in one pass. Answers the pieces added, negative on
    // failure, 0 when nothing was broken: the sentence is short enough, or it holds
    // marks, which would move the cuts (break it piece by piece).
    int32_t BreakSentenceIntoPieces(int32_t position, int32_t n, int16_t type, int16_t mode,
                                    int16_t flag);
    // The same for a sentence that holds marks or whose tags the importer marks: the
    // pieces a translation run gets by marking the rest again (ReimportSentenceMarkup
    // with jePass `flag`, when `remark`) and breaking a piece off it, again and again;
    // without `markup` (tags that are marked on each rest), a rest without marks breaks
    // whole at once (BreakSentenceIntoPieces). The caller has marked the whole sentence.
    // Answers the pieces added, negative on failure, 0 when the sentence is short
    // enough. *lastMarked tells whether the last rest (the sentence at position + the
    // pieces) was marked here; it is not when marking it failed, which the caller meets
    // again when it marks it.
    int32_t BreakMarkedSentenceIntoPieces(int32_t position, int32_t n, int16_t type, int16_t mode,
                                          int16_t flag, bool remark, bool markup, bool* lastMarked);
    int16_t BreakSentenceAtCaret(int32_t position, int32_t offset, int16_t side, int16_t mode);
    int16_t MergeSentences(int32_t first, int32_t last);
    int16_t JoinWithPrevious(int32_t position, int16_t side, int16_t mode);
    int16_t InsertJoinBlank(int32_t position, int32_t byteOffset, int16_t kind);
    int16_t DeleteSelection(int32_t startPosition, int32_t startOffset, int16_t startSide,
                            int32_t endPosition, int32_t endOffset, int16_t endSide, int16_t mode);
    struct ClipboardInsert {
        int32_t position;
        int32_t offset;
        int16_t side;
        const char* text;
        int32_t length;
        int16_t code;  // -1 into one text; otherwise the clipboard content code
        int16_t mode;
    };
    int16_t InsertClipboardText(const ClipboardInsert& request);
    int16_t InsertOneSidedLineBreak(int32_t position, int32_t offset, int16_t side);
    int16_t ShiftOneSide(int32_t position, int32_t offset, int16_t side, int32_t newLast,
                         int32_t oldLast, int16_t append);
    void ClearUndo();
    int16_t SaveForUndo(int32_t first, int32_t last, SentenceTables* tables);
    int16_t RestoreFromUndo(int32_t after, SentenceTables* tables);
    int16_t CanUndo() const { return editor_ ? undoState_ : 0; }
    int16_t Undo();
    // Many edits as one undo step (replace-all): the entries from the one at `position`
    // to the last are kept as they are now, and Undo brings them all back together.
    int16_t BeginUndoGroup(int32_t position, int32_t offset, int16_t side, int16_t mode);
    // `changed`: whether any edit was made; without one there is nothing to undo.
    void EndUndoGroup(bool changed);

    // Marks, alignment and analysis records.
    int16_t GetAlignmentKind(int32_t position, int16_t kind, int16_t mode);
    int16_t GetAlignmentSpans(int32_t position, int16_t kind, int16_t mode, int16_t* spans,
                              int16_t contextFlag);
    int16_t GetMarksAt(int32_t position, int32_t n, int16_t kind, int16_t mode, int16_t* slots,
                       int16_t* numbers);
    int16_t IsOutsideInnerTagMarks(int32_t position, int32_t* offset, int16_t kind, int16_t mode);
    int16_t AddPhraseMark(int32_t position, int32_t start, int32_t end, int16_t kind, int16_t mode,
                          int16_t slot, int16_t exact, int16_t undoable, int16_t clearSelection);
    int16_t AddMark(int32_t position, int16_t first, int16_t last, int16_t mode, int16_t type,
                    int16_t undoable);
    int16_t SetPhraseMarkRange(int32_t position, int16_t first, int16_t last, int16_t headEnd,
                               int16_t tailStart, int16_t mode, int16_t type, int16_t undoable);
    int16_t SetMarkTypeAt(int32_t position, int32_t n, int16_t kind, int16_t mode, int16_t slot,
                          int16_t undoable);
    int16_t RemoveMarkAt(int32_t position, int32_t n, int16_t kind, int16_t mode, int16_t undoable);
    int16_t SetAlignment(int32_t position, int16_t kind, int16_t mode, const int16_t* array,
                         int16_t undoable);
    int16_t ClearAlignment(int32_t position, int16_t kind, int16_t mode, int16_t undoable);
    int16_t SetAlignmentFromSpans(int32_t position, int16_t mode, const int16_t* spans,
                                  int16_t undoable, int16_t jePass);
    int16_t SetOutputAlignmentFromSpans(int32_t position, int16_t mode, const int16_t* spans,
                                        int16_t undoable, int16_t jePass);
    int16_t PruneAlignment(int32_t position, int16_t mode, int16_t redraw,
                           int16_t resetDefaultSide);
    int16_t ReimportSentenceMarkup(int32_t position, int16_t mode, int16_t jePass);
    int16_t StoreAnalysisRecord(int32_t position, int16_t mode, int32_t length, const void* record,
                                const int16_t* sourceSpans, const int16_t* outputSpans,
                                int16_t colour, int16_t jePass);
    int32_t LoadAnalysisRecord(int32_t position, int16_t mode, int32_t* length, void* buffer,
                               int32_t capacity, int16_t* sourceSpans, int16_t* outputSpans,
                               int16_t jePass);
    int16_t ApplyAnalysisColours(int32_t position, int16_t mode, const void* record, int32_t length,
                                 int16_t jePass);
    // The decoder of analysis records used for colouring (not owned; may be null).
    void SetAnalysisDecoder(AnalysisRecordDecoder* decoder) { decoder_ = decoder; }

    // Search.
    int32_t FindText(int32_t* position, int32_t* offset, int16_t kind, int16_t mode,
                     const char* pattern, int16_t options);
    static int32_t RegexFindInText(int32_t first, const char* pattern, const char* text,
                                   int32_t* offset);

    // Access for the layers above and for tests.
    SentenceTables* tables() const { return tables_.get(); }
    EditBuffers* editBuffers() const { return editBuffers_.get(); }
    RecordWorkFile* workFile(int16_t je) const {
        return je ? jeWorkFile_.get() : ejWorkFile_.get();
    }
    int16_t undoState() const { return undoState_; }
    int16_t undoKind() const { return undoKind_; }
    int16_t layoutWord() const { return layoutWord_; }

    // Side of a kind that reads and writes go to (0, 1 or 12).
    int16_t SideKind(int16_t kind) const;

    // The colours behind the attribute words of this document (one palette per
    // document, made on first use), shared by every editor that shows it.
    AttributePalette* palette();

  private:
    friend class EditBuffers;

    int16_t ResolveKind(int32_t position, int16_t kind, int16_t mode);
    int32_t EntryOf(int32_t position, int16_t mode);
    SideView View(int32_t position, int16_t kind, int16_t mode);
    int16_t AddressMode() const;
    void SaveCaret(int32_t position, int32_t offset, int16_t side, int16_t mode);
    void RestoreCaret();
    void ResetSavedCaret();
    void SuspendRedraw(bool suspend);
    int16_t UndoEditBuffer();
    int16_t UndoDelete();
    int16_t UndoInsert();
    int16_t UndoJoin();
    int16_t AppendSideForJoin(int32_t survivor, int32_t other, int16_t kind, bool atStart,
                              bool blankNeedsVisible);
    int16_t MergeEntries(int32_t first, int32_t second);
    int16_t MergeSentenceRange(int32_t first, int32_t last);

    int16_t layoutWord_ = 0;
    std::unique_ptr<SentenceTables> tables_;
    std::unique_ptr<EditBuffers> editBuffers_;
    std::unique_ptr<TextPool> scratch_;
    int16_t modified_ = 0;
    int16_t undoKind_ = 0;
    std::unique_ptr<SentenceTables> deleteUndo_;
    int32_t deleteFirst_ = -1;
    int32_t deleteLast_ = -1;
    int16_t undoState_ = 0;
    std::unique_ptr<SentenceTables> insertUndo_;
    int32_t insertFirst_ = -1;
    int32_t insertLast_ = -1;
    // While a group is open, the edits' own undo state does not replace the group's.
    bool undoGroupOpen_ = false;
    int32_t savedPosition_ = 1;
    int32_t savedOffset_ = 0;
    int16_t savedSide_ = 1;
    int16_t savedMode_ = 0;
    std::string programFolder_;
    DocumentEditor* editor_ = nullptr;
    std::unique_ptr<DocumentImporter> importer_;
    std::unique_ptr<RecordWorkFile> jeWorkFile_;
    std::unique_ptr<RecordWorkFile> ejWorkFile_;
    int16_t direction_ = kDirectionEJ;
    AnalysisRecordDecoder* decoder_;
    std::unique_ptr<AttributePalette> palette_;
};

}  // namespace tq
