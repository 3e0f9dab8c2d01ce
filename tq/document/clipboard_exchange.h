// Text between a bilingual document and the clipboard: copy, cut and paste of the
// editor's selection, paste at the end of the document, and copy of the English side
// of all sentences (with the size and text of the whole document for automation).
// Beside the plain text, a content code in the private format tells a later paste
// how the text was cut out of a document, so whole sentences come back as sentences
// of the same sides.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clipboard.h"

namespace tq {

class BilingualDocument;

// What the exchange asks of the editor window beyond the document's DocumentEditor.
class ClipboardEditor {
  public:
    // Selection type bits.
    static constexpr uint16_t kSelectJapanese = 0x1;
    static constexpr uint16_t kSelectEnglish = 0x2;
    static constexpr uint16_t kSelectWholeSentenceCaret = 0x4;
    static constexpr uint16_t kSelectSentences = 0x10;
    static constexpr uint16_t kSelectOutput = 0x4000;

    struct Selection {
        int32_t startPosition = 0;
        int32_t startOffset = 0;
        int16_t startSide = 0;
        int32_t endPosition = 0;
        int32_t endOffset = 0;
        int16_t endSide = 0;
        uint16_t type = 0;  // 0 no selection
    };
    struct Caret {
        int32_t position = 1;
        int32_t offset = 0;
        int32_t length = 0;  // the caret's selection length
        int16_t side = 0;
    };

    virtual ~ClipboardEditor() = default;
    virtual Selection GetSelection() = 0;
    virtual Caret GetCaret() = 0;
    virtual void MoveCaret(int32_t position, int32_t offset, int16_t side) = 0;
    virtual int16_t GetAddressMode() = 0;  // 1 sentence numbers, 0 entry numbers
    virtual void UpdateScrollBar(int32_t count) = 0;
    virtual void Beep() = 0;
};

class ClipboardExchange {
  public:
    // Content codes of the private format.
    static constexpr int16_t kCodeInText = -1;
    static constexpr int16_t kCodeJapanese = 0;
    static constexpr int16_t kCodeEnglish = 1;
    static constexpr int16_t kCodeJapaneseEnglish = 2;
    static constexpr int16_t kCodeRunningText = 3;
    static constexpr int16_t kCodeOutput = 4;
    static constexpr int16_t kCodeEnglishOutput = 5;
    static constexpr int16_t kCodeAllSides = 6;
    static constexpr int32_t kQuoteCharsBytes = 20;

    // `store` null: the desktop clipboard.
    explicit ClipboardExchange(platform::ClipboardStore* store = nullptr);

    int16_t Bind(BilingualDocument* document, ClipboardEditor* editor);
    void Unbind();
    void SetQuoteCut(int32_t enabled, const char* characters);

    int16_t CanPaste();
    int16_t Copy();
    int16_t Cut();
    int16_t Paste(int16_t first, int16_t useContentCode, int16_t split);
    int16_t InsertTextAtCaret(const char* text);
    int16_t PasteAtEnd(int16_t reset, int16_t split);
    // One side of the first `count` sentences (0: all); the English side unless told.
    int16_t CopyAll(int32_t count, int16_t kind = 1);
    int32_t MeasureAll(int16_t kind, int32_t count);
    int32_t FormatAll(int32_t length, char* buffer, int16_t kind, int32_t count);

    // Bytes that the first n bytes of a text take as clipboard text: line breaks
    // become CR LF.
    static int32_t CountCopyBytes(const char* text, int32_t n);
    // Drops e-mail quote prefixes at the start of every line; returns the new length.
    static int32_t CutQuotePrefixes(const char* source, int32_t length, std::string* destination,
                                    const char* characters);
    // The sentences a pasted text is cut into when split (sentence ends copied with
    // their sentence; tab and line break entries on their own).
    struct Piece {
        std::string text;
        bool breakEntry = false;
    };
    static std::vector<Piece> SplitPastedText(const std::string& text, bool english);

    // The text a copy would put on the clipboard and its content code (tests, and
    // callers that want the text without the clipboard). False when nothing is selected.
    bool CopyText(std::string* text, int16_t* code);

  private:
    bool Ready() const { return document_ != nullptr && editor_ != nullptr; }
    // Pasted text replaces the selection: the edit buffer is written back and the undo
    // record dropped, then a selection is deleted. A failed deletion fails the paste.
    int16_t ClearSelectionForPaste(const ClipboardEditor::Selection& selection, int16_t mode);
    std::string DisplayedText(int32_t position, int16_t kind);
    std::string RunningText(int32_t entry, int16_t kind);
    void Fail(unsigned messageId);
    void ReadQuoteSettings();
    int16_t InsertPieces(const std::string& text, int16_t side);

    platform::ClipboardStore* store_;
    BilingualDocument* document_ = nullptr;
    ClipboardEditor* editor_ = nullptr;
    int32_t quoteCut_ = 0;
    char quoteChars_[kQuoteCharsBytes] = {};
};

// Message ids of the exchange.
inline constexpr unsigned kMsgCutDone = 40061;
inline constexpr unsigned kMsgCopyDone = 40062;
inline constexpr unsigned kMsgPasteDone = 40063;
inline constexpr unsigned kMsgCutFailed = 40065;
inline constexpr unsigned kMsgCopyFailed = 40066;
inline constexpr unsigned kMsgPasteFailed = 40067;
inline constexpr unsigned kMsgMeasuringProgress = 40095;
inline constexpr unsigned kMsgFormattingProgress = 40096;

void EnsureClipboardMessages();

}  // namespace tq
