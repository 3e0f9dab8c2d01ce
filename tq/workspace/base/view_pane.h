// What the translation view uses of its bilingual pane (the NEdit2 editor over the
// document): caret, selection, the run's current sentence, redraws and phrase marks,
// and the pane's file operations. Positions are in the editor's addressing mode
// (GetAddressMode: 1 sentence numbers, 0 entry numbers); sides are text kinds (0, 1,
// 12). The workspace's adapter of the real pane implements it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tq/core/correspondence.h"

namespace tq {

class BilingualDocument;
class NEdit2File;

// The part of the pane a translation run uses (through its TranslationTarget): the
// document, the caret and the selection, the sentence under translation with its
// highlight, redraws and the phrase marks of a side.
class SentencePane {
  public:
    virtual ~SentencePane() = default;

    virtual BilingualDocument* GetDocument() = 0;
    virtual int16_t GetAddressMode() = 0;
    // Numbered sentences with addressing mode 1, else entries.
    virtual int32_t GetSentenceCount() = 0;

    // Caret and selection.
    virtual void GetCaret(int32_t* sentence, int32_t* position, int16_t* side) = 0;
    virtual int16_t GetCaretSide() = 0;
    // The selection's first and last sentence; the selection type word (0 none, bit
    // 0x10 a selection of whole sentences).
    virtual int16_t GetSelectionSentences(int32_t* first, int32_t* last) = 0;
    virtual void SelectSentences(int32_t first, int32_t last) = 0;
    virtual void ExtendSelectionEnd() = 0;
    virtual void ClearSelection(int16_t redraw) = 0;
    // 1 when the previous sentence need not be redrawn.
    virtual int16_t MoveCaret(int32_t sentence, int32_t position, int16_t side) = 0;
    virtual void PutCaret(int32_t sentence, int32_t offset, int16_t side) = 0;

    // The sentence the layouts treat as current during a run, and its highlight.
    virtual void SetActiveSentence(int32_t sentence) = 0;
    virtual void SetCurrentSentence(int32_t sentence) = 0;
    virtual void ClearCurrentSentence(int16_t redraw) = 0;

    virtual void RedrawSentence(int32_t sentence) = 0;
    virtual void RedrawAll() = 0;
    // The phrase marks of a side as a correspondence array; negative when there are
    // too many or they are broken.
    virtual int16_t PreparePhraseMarks(int32_t sentence, int16_t side, CorrespondenceArray* out,
                                       int16_t normal) = 0;
};

class ViewPane : public SentencePane {
  public:
    // The editor itself, for the commands of scripts and the word, phrase and lock
    // commands; null for a pane that is not one.
    virtual NEdit2File* Editor() { return nullptr; }
    virtual void SuspendRedraw(bool suspend) = 0;
    // Shows what changed at most once in the interval (a run's many changes a frame),
    // 0 at every change; 0 shows what was held at once.
    virtual void SetPaintInterval(int milliseconds) { (void)milliseconds; }
    // 0 no selection, 1 within one side, 2 across sentences, 3 within the other side.
    virtual int16_t GetSelectionKind() { return 0; }

    // The pane's file operations: the number of sentences read (above 0), 0 when none,
    // negative after the operation's own message.
    virtual int32_t LoadTextWhole(const char* path) = 0;
    virtual int32_t LoadBilingualSource(const char* path) = 0;
    virtual int32_t LoadBilingualTarget(const char* path) = 0;
    virtual int32_t LoadMarkup512(const char* path, const char* catalogue) = 0;
    virtual int32_t ReadBilingualFile(const char* path) = 0;
    virtual int32_t ImportBilingualRecordFile(const char* path) = 0;
    virtual int32_t ImportTextRecords(const char* path) = 0;
    virtual int32_t SaveWorkCopy(const char* path) = 0;
    // 0 or a negative code; side -1 the current direction, 0 the EJ file, 1 the JE file.
    virtual int32_t WriteBilingualFile(const char* path, int16_t quiet, int16_t side) = 0;
    virtual int32_t SaveSectionedText(int16_t sides, const char* path, int32_t first,
                                      int32_t last) = 0;
    virtual int32_t ExportText(const char* path, int16_t kind, int32_t first, int32_t last) = 0;
    // The extension (with its dot) of the file last imported; empty when none.
    virtual const char* GetImporterName() = 0;
    // Pastes the clipboard text behind the last sentence (into an emptied document with
    // clearFirst); negative on failure.
    virtual int32_t PasteAtEnd(int16_t clearFirst, int option) = 0;
    // Copies the English side of the first `count` sentences (0: all) to the clipboard.
    virtual void CopyAllToClipboard(int32_t count) = 0;
    // Text behind a sentence (below 1: the whole document): `length` bytes of `data`,
    // or with a length of 0 or less the file `data` names. The sentences inserted, or
    // negative after the import's own message.
    virtual int32_t LoadTextAt(int32_t /*sentence*/, const char* /*data*/, int32_t /*length*/) {
        return -1;
    }
    // One side (text kind) of all sentences as the clipboard copy formats it (CR LF, two
    // blanks after a sentence end), and that text put on the clipboard.
    virtual std::string FormatAllText(int16_t /*kind*/) { return {}; }
    virtual bool CopyAllOfKind(int16_t /*kind*/) { return false; }

    // Colours: the display colours of a direction index (0 EJ, 1 JE) from the
    // settings, with the table of dictionary colour slots emptied; a slot for one
    // dictionary (the base slot, or the slot of its id), negative when the table is
    // full; the table emptied in a mode; the marking colours reset and the pens rebuilt.
    virtual void SetDisplayColours(int directionIndex) = 0;
    virtual int16_t AssignDictionaryColour(int32_t dictionaryId, bool baseDictionary,
                                           uint32_t colour) = 0;
    virtual void ResetDictionaryColours(int16_t mode) = 0;
    virtual void FinishColours() = 0;

    // The English check works on one side of a sentence as bytes: its text (at most
    // size - 1 bytes; negative without one), a byte range selected (start == end
    // clears the selection), a byte range replaced, and whether phrase marks lie on
    // that side. A pane without them refuses.
    virtual int32_t GetSentenceText(int32_t /*sentence*/, int16_t /*kind*/, char* buffer, int32_t size) {
        if (buffer && size > 0) buffer[0] = 0;
        return -1;
    }
    virtual void SelectTextRange(int32_t /*sentence*/, int16_t /*kind*/, int32_t /*start*/, int32_t /*end*/) {}
    // Scrolls the pane so that its caret is in view.
    virtual void ScrollCaretIntoView() {}
    virtual int32_t ReplaceTextRange(int32_t /*sentence*/, int16_t /*kind*/, int32_t /*start*/,
                                     int32_t /*length*/, const char* /*text*/) {
        return -1;
    }
    virtual bool HasPhraseMarks(int32_t /*sentence*/, int16_t /*kind*/) { return false; }
    // Replaces the selection by dropped text; negative on failure.
    virtual int16_t InsertTextAtCaret(const char* /*text*/) { return -1; }

    // Texts of the print and mail commands: the paragraph of a side from *sentence up to
    // `last` (*sentence becomes its last sentence; negative when none), and the text of
    // a side of every sentence (full-width spaces removed, an empty one as CR LF).
    virtual int16_t JoinSentenceTexts(int16_t /*kind*/, int32_t* /*sentence*/, int32_t /*last*/,
                                      std::string* /*text*/) {
        return -1;
    }
    virtual int16_t CollectSentenceTexts(int16_t /*kind*/, std::vector<std::string>* /*texts*/) {
        return 0;
    }
};

}  // namespace tq
