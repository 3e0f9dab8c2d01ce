/*
 * Moves text between the bound document and the clipboard store. Copying turns the editor's
 * selection into plain text plus a content code that tells a later paste what kind of text it is.
 * Pasting deletes the selection, fetches the text, normalizes its line breaks, strips quote marks,
 * and then inserts it at the caret or as separate sentences. Bind has to come first, since these
 * operations start by testing Ready. CopyAll skips the selection: it measures the text of one kind
 * over the entries, then formats it into a buffer of that size, so those two passes must count
 * alike.
 */
#include "tq/document/clipboard_exchange.h"

#include <algorithm>
#include <cstring>

#include "platform/profile.h"
#include "platform/string_table.h"
#include "tq/core/message_display.h"
#include "tq/core/sjis_chars.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/result_codes.h"

namespace tq {

namespace {

constexpr int32_t kProgressStep = 10;
constexpr size_t kMaxPastedSentenceBytes = 1023;
// Compared with the length after line breaks and quote marks have been dealt with, and the limit
// itself still counts as short.
constexpr int32_t kShortPasteBytes = 1024;

// The two progress texts take the current sentence first and the number remaining second, the
// order in which MeasureAll and FormatAll pass them.
const platform::StringTableEntry kTexts[] = {
    {kMsgCutDone, "切り取り/削除 を実行しました。"},
    {kMsgCopyDone, "コピー を実行しました。"},
    {kMsgPasteDone, "貼り付け を実行しました。"},
    {kMsgCutFailed, "切り取り/削除 に失敗しました。"},
    {kMsgCopyFailed, "コピー に失敗しました。"},
    {kMsgPasteFailed, "貼り付け に失敗しました。"},
    {kMsgMeasuringProgress, "現在 %ld 文目のサイズチェック中、残り %ld 文です。"},
    {kMsgFormattingProgress, "現在 %ld 文目を保存中、残り %ld 文です。"},
};

// A fixed set of six bytes, so the answer does not depend on the C locale.
bool IsWhiteSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool EndsWith(const std::string& text, const char* end) {
    size_t n = std::strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// Looks at the last byte alone, so a trailing space or closing quote hides the sentence end. A
// Shift-JIS trail byte starts at 0x40, above these three characters, so half of a double-byte
// character cannot match. MeasureAll and FormatAll must both use this test, or the measured size
// is wrong.
bool EndsSentenceForCopyAll(const std::string& text) {
    return !text.empty() && (text.back() == '.' || text.back() == '!' || text.back() == '?');
}

// The wider combinations are tested first, because a test for one side would match them too. With
// none of the three bits set the answer is kCodeOutput.
int16_t SentenceContentCode(uint16_t type) {
    const bool j = type & ClipboardEditor::kSelectJapanese;
    const bool e = type & ClipboardEditor::kSelectEnglish;
    const bool o = type & ClipboardEditor::kSelectOutput;
    if (j && e && o) return ClipboardExchange::kCodeAllSides;
    if (j && e) return ClipboardExchange::kCodeJapaneseEnglish;
    if (e && o) return ClipboardExchange::kCodeEnglishOutput;
    if (j) return ClipboardExchange::kCodeJapanese;
    if (e) return ClipboardExchange::kCodeEnglish;
    return ClipboardExchange::kCodeOutput;
}

}  // namespace

void EnsureClipboardMessages() {
    // Checked on every call: tests may put a fresh table in place of the process's.
    platform::StringTable& table = platform::GetProcessStringTable();
    // One id stands for the whole set, as the texts are registered together.
    if (!table.Contains(kMsgPasteDone)) table.Register(kTexts);
}

// A null store means the desktop clipboard. A store passed in is kept by pointer and must outlive
// this object.
ClipboardExchange::ClipboardExchange(platform::ClipboardStore* store)
    : store_(store ? store : &platform::DesktopClipboard()) {
    EnsureClipboardMessages();
}

// A null document is refused and leaves an earlier binding in place. The pointers are kept, so
// Unbind has to run before the document or the editor goes away.
int16_t ClipboardExchange::Bind(BilingualDocument* document, ClipboardEditor* editor) {
    if (document == nullptr) return kErrBadArgument;
    document_ = document;
    editor_ = editor;
    return 0;
}

void ClipboardExchange::Unbind() {
    document_ = nullptr;
    editor_ = nullptr;
}

// The buffer is zeroed and at most its size less one is copied, so it stays terminated and a
// longer list is cut. Enabling with null characters leaves an empty list, which Paste treats as
// nothing to strip.
void ClipboardExchange::SetQuoteCut(int32_t enabled, const char* characters) {
    quoteCut_ = enabled;
    std::memset(quoteChars_, 0, sizeof quoteChars_);
    if (enabled && characters) std::strncpy(quoteChars_, characters, kQuoteCharsBytes - 1);
}

// Paste calls this each time, so a changed profile works from the next paste on, and values given
// to SetQuoteCut earlier are replaced. Without profile entries, cutting is on for > and |.
void ClipboardExchange::ReadQuoteSettings() {
    platform::AppProfile& profile = platform::AppProfile::Current();
    int32_t enabled = static_cast<int32_t>(profile.GetProfileInt("SYSTEM", "RefCut", 1));
    CString characters = profile.GetProfileString("SYSTEM", "RefStr", ">|");
    SetQuoteCut(enabled, characters.str().c_str());
}

void ClipboardExchange::Fail(unsigned messageId) {
    if (editor_) editor_->Beep();
    ShowStatusMessage(messageId);
}

// Translates an offset in the stored text into one in the running text, where a line break takes
// two bytes. For "ab", a line break and "cd", offset 4 becomes 1 + 1 + 2 + 1 = 5. Counting ends
// early at a NUL.
int32_t ClipboardExchange::CountCopyBytes(const char* text, int32_t n) {
    int32_t bytes = 0;
    for (int32_t i = 0; i < n && text[i] != 0; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // A pair counts as one step, so its second byte is not tested as a line break. A lead byte
        // whose partner lies beyond n counts as one byte.
        if (IsSjisLeadByte(c) && i + 1 < n && text[i + 1] != 0) {
            bytes += 2;
            ++i;
        } else {
            bytes += IsLineBreakChar(c) ? 2 : 1;
        }
    }
    return bytes;
}

// Strips a quote prefix line by line. The first word of a line is searched for one of
// `characters`, and what precedes it goes together with the run of that character. "ab>> hi"
// becomes " hi", with its space kept, while a line that starts with white space stays as it is.
int32_t ClipboardExchange::CutQuotePrefixes(const char* source, int32_t length,
                                            std::string* destination, const char* characters) {
    destination->clear();
    int32_t i = 0;
    while (i < length) {
        const int32_t lineStart = i;
        int32_t from = lineStart;
        for (int32_t j = lineStart; j < length;) {
            unsigned char c = static_cast<unsigned char>(source[j]);
            if (IsWhiteSpace(c)) break;
            // Double-byte characters are stepped over whole, because a trail byte can be 0x7C, the
            // code of |.
            if (IsSjisLeadByte(c) && j + 1 < length) {
                j += 2;
                continue;
            }
            // The zero test is needed because strchr also finds the list's own terminator.
            if (c != 0 && std::strchr(characters, c) != nullptr) {
                // The run covers repeats of the same character, so ">|x" loses the > and keeps the
                // |.
                int32_t k = j + 1;
                while (k < length && source[k] == source[j]) ++k;
                from = k;
                break;
            }
            ++j;
        }
        int32_t end = from;
        while (end < length && source[end] != '\n') ++end;
        // The newline is copied with its line, so the lines stay apart; a last line may have none.
        if (end < length) ++end;
        destination->append(source + from, static_cast<size_t>(end - from));
        i = std::max(end, lineStart + 1);
    }
    return static_cast<int32_t>(destination->size());
}

// Cuts pasted text into pieces for separate entries. A tab or newline becomes a piece of its own
// marked as a break, and other text ends at a sentence end or at the byte limit. In English "One.
// Two.", a tab and "X" give "One.  ", "Two.", the tab and "X"; a single space after the full stop
// does not split.
std::vector<ClipboardExchange::Piece> ClipboardExchange::SplitPastedText(const std::string& text,
                                                                         bool english) {
    std::vector<Piece> pieces;
    std::string current;
    auto finish = [&] {
        // Skipping empty text keeps two breaks in a row from producing an empty sentence between
        // them.
        if (!current.empty()) pieces.push_back({current, false});
        current.clear();
    };
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\t' || c == '\n') {
            finish();
            pieces.push_back({c == '\t' ? "\t" : "\n", true});
            ++i;
            continue;
        }
        size_t n = (IsSjisLeadByte(c) && i + 1 < text.size()) ? 2 : 1;
        // Tested before appending, so a double-byte character is not split: at 1,022 bytes a pair
        // would make 1,024, and it starts the next piece instead.
        if (current.size() + n > kMaxPastedSentenceBytes) finish();
        current.append(text, i, n);
        i += n;
        // The test n == 2 matters outside English. A character whose trail byte is 0x81 followed
        // by a plain B (0x42) would otherwise look like the pair 81 42.
        bool end =
            english
                ? (EndsWith(current, ".  ") || EndsWith(current, "?  ") || EndsWith(current, "!  "))
                : (n == 2 && (EndsWith(current, "\x81\x42") || EndsWith(current, "\x81\x44") ||
                              EndsWith(current, "\x81\x48") || EndsWith(current, "\x81\x49")));
        if (end) finish();
    }
    finish();
    return pieces;
}

// Builds what the screen shows of one side. Text and attribute words run in parallel, one word per
// byte: bytes without kAttrVisible are left out, blanks become spaces, and classes not named here
// are dropped. CopyText applies the selection's screen offsets to this string.
std::string ClipboardExchange::DisplayedText(int32_t position, int16_t kind) {
    const char* text = document_->GetText(position, kind, 1);
    const uint16_t* words = document_->GetAttributes(position, kind, 1);
    std::string shown;
    if (!text || !words) return shown;
    for (size_t i = 0; text[i] != 0; ++i) {
        uint16_t cls = words[i] & kAttrClassMask;
        if (!(words[i] & kAttrVisible)) continue;
        if (cls == kAttrBlank) {
            shown += ' ';
        } else if (cls == kAttrPrintable || cls == kAttrLead || cls == kAttrTrail) {
            shown += text[i];
        }
    }
    return shown;
}

std::string ClipboardExchange::RunningText(int32_t entry, int16_t kind) {
    const char* text = document_->GetText(entry, kind, 0);
    if (!text) return {};
    // Twice the length leaves room for each byte to become two, as a line break does, plus two
    // spare bytes: 10 bytes get 22.
    std::vector<char> buffer(std::strlen(text) * 2 + 2);
    int32_t n = document_->GetTextExpandingMarks(entry, kind, buffer.data(),
                                                 static_cast<int32_t>(buffer.size()), 0);
    if (n < 0) return {};
    return std::string(buffer.data(), static_cast<size_t>(n));
}

// Has three cases: running text in address mode 0, whole sentences, and a range within one
// displayed side. `text` may already be cleared when the answer is false, so callers must use
// neither output then.
bool ClipboardExchange::CopyText(std::string* text, int16_t* code) {
    if (!Ready()) return false;
    const ClipboardEditor::Selection s = editor_->GetSelection();
    if (s.type == 0 || s.type == ClipboardEditor::kSelectWholeSentenceCaret) return false;
    if (s.endPosition < s.startPosition) return false;
    text->clear();
    if (editor_->GetAddressMode() == 0) {
        // A negative side stands for the entry's default side and has to be resolved before the
        // texts are fetched and compared.
        int16_t startSide =
            s.startSide < 0 ? document_->GetDefaultSide(s.startPosition, 0) : s.startSide;
        int16_t endSide = s.endSide < 0 ? document_->GetDefaultSide(s.endPosition, 0) : s.endSide;
        const char* startText = document_->GetText(s.startPosition, startSide, 0);
        const char* endText = document_->GetText(s.endPosition, endSide, 0);
        if (!startText || !endText) return false;
        // Selection offsets count stored bytes, but the text cut below has its line breaks
        // expanded, so both ends are translated first.
        size_t from = static_cast<size_t>(CountCopyBytes(startText, s.startOffset));
        size_t to = static_cast<size_t>(CountCopyBytes(endText, s.endOffset));
        if (s.startPosition == s.endPosition) {
            // Within one entry both ends must lie on the same side, and a start beyond the end
            // would wrap the unsigned length.
            if (startSide != endSide || from > to) return false;
            std::string all = RunningText(s.startPosition, startSide);
            *text = all.substr(std::min(from, all.size()), to - from);
            *code = kCodeInText;
            return true;
        }
        // From entry 3 to entry 5 the result is the tail of 3, the whole of 4 and the head of 5,
        // with nothing added between them. The start is clamped because substr throws past the
        // end.
        std::string first = RunningText(s.startPosition, startSide);
        *text = first.substr(std::min(from, first.size()));
        for (int32_t e = s.startPosition + 1; e < s.endPosition; ++e)
            *text += RunningText(e, static_cast<int16_t>(0x8000));
        *text += RunningText(s.endPosition, endSide).substr(0, to);
        *code = kCodeRunningText;
        return true;
    }
    if ((s.type & ClipboardEditor::kSelectSentences) && s.type != 0x20) {
        // Sides come out in the fixed order Japanese, English, output, one line apiece. Two
        // sentences with two sides selected give four lines, and a side without text still gives
        // an empty one.
        for (int32_t p = s.startPosition; p <= s.endPosition; ++p) {
            for (auto [bit, kind] : {std::pair{ClipboardEditor::kSelectJapanese, kKindJapanese},
                                     std::pair{ClipboardEditor::kSelectEnglish, kKindEnglish},
                                     std::pair{ClipboardEditor::kSelectOutput, kKindOutput}}) {
                if (s.type & bit) *text += DisplayedText(p, kind) + "\r\n";
            }
        }
        *code = SentenceContentCode(s.type);
        return true;
    }
    // A range on the screen has to stay within one side of one sentence, as the offsets index a
    // single displayed string.
    if (s.startPosition != s.endPosition || s.startSide != s.endSide || s.startOffset > s.endOffset)
        return false;
    std::string shown = DisplayedText(s.startPosition, s.startSide);
    size_t from = std::min(static_cast<size_t>(std::max(s.startOffset, 0)), shown.size());
    *text = shown.substr(from, static_cast<size_t>(s.endOffset - s.startOffset));
    *code = kCodeInText;
    return true;
}

// Answers 1 when text was stored, 0 when the selection holds none, and a negative code otherwise.
int16_t ClipboardExchange::Copy() {
    if (!Ready()) return kErrBadArgument;
    std::string text;
    int16_t code = 0;
    if (!CopyText(&text, &code)) return kErrBadArgument;
    // The clipboard keeps its content and no message appears. Zero is not an error, so Cut still
    // deletes such a selection.
    if (text.empty()) return 0;
    if (!store_->Put(text, code)) {
        Fail(kMsgCopyFailed);
        return kErrBadArgument;
    }
    ShowStatusMessage(kMsgCopyDone);
    return 1;
}

// Copies first and deletes only if that did not fail, so text is not lost to a failed copy. The
// undo is cleared before the copy, and so even when the copy fails. On success the answer is
// Copy's own, 1 or 0.
int16_t ClipboardExchange::Cut() {
    if (!Ready()) return kErrBadArgument;
    const ClipboardEditor::Selection s = editor_->GetSelection();
    if (s.type == 0) return kErrBadArgument;
    document_->FlushEditBuffer(1);
    document_->ClearUndo();
    int16_t copied = Copy();
    if (copied < 0) return copied;
    int16_t deleted =
        document_->DeleteSelection(s.startPosition, s.startOffset, s.startSide, s.endPosition,
                                   s.endOffset, s.endSide, editor_->GetAddressMode());
    // The clipboard already holds the text at this point; a failed deletion does not take it back.
    if (deleted < 0) {
        Fail(kMsgCutFailed);
        return deleted;
    }
    ShowStatusMessage(kMsgCutDone);
    return copied;
}

// The selection is tested before the store. InsertTextAtCaret repeats the same two selection
// tests, since it needs no clipboard text, so a new condition belongs in both.
int16_t ClipboardExchange::CanPaste() {
    if (!Ready()) return 0;
    const ClipboardEditor::Selection s = editor_->GetSelection();
    if (s.type & ClipboardEditor::kSelectWholeSentenceCaret) return 0;
    if (editor_->GetAddressMode() == 1 && (s.type & ClipboardEditor::kSelectSentences)) return 0;
    return store_->HasText() ? 1 : 0;
}

int16_t ClipboardExchange::Paste(int16_t /*first*/, int16_t useContentCode, int16_t split) {
    if (!Ready() || CanPaste() != 1) {
        Fail(kMsgPasteFailed);
        return kErrBadArgument;
    }
    const int16_t mode = editor_->GetAddressMode();
    if (int16_t status = ClearSelectionForPaste(editor_->GetSelection(), mode); status < 0) {
        return status;
    }
    // Read after the deletion, because a caret taken earlier could point into text that is gone.
    const ClipboardEditor::Caret caret = editor_->GetCaret();
    bool hasText = false;
    std::optional<platform::ClipboardContent> content = store_->Get(&hasText);
    if (!content || !hasText || content->text.empty()) {
        Fail(kMsgPasteFailed);
        return kErrBadArgument;
    }
    const int32_t size = static_cast<int32_t>(content->text.size());
    const bool latin = caret.side == kKindEnglish || document_->IsEnglishSourceContext();
    // NormalizeLineBreaks is not told the buffer's size, so the room must cover its largest
    // expansion. A text of 100 bytes gets 801.
    std::string normal(static_cast<size_t>(size) * 8 + 1, '\0');
    int32_t length = NormalizeLineBreaks(normal.data(), content->text.c_str(), size, latin);
    normal.resize(static_cast<size_t>(std::max(length, 0)));

    ReadQuoteSettings();
    if (quoteCut_ && quoteChars_[0] != 0) {
        std::string cut;
        // `length` has to follow the shortened text, since the choice of code and the insertion
        // both use it.
        length = CutQuotePrefixes(normal.data(), length, &cut, quoteChars_);
        normal = std::move(cut);
    }
    int16_t code = 0;
    if (useContentCode != 0) {
        // The side that receives the translation: English in a JE document, the output side
        // otherwise.
        const int16_t outputSide =
            document_->direction() == kDirectionJE ? kKindEnglish : kKindOutput;
        // A code stored with the text wins. Without one, 1,024 bytes on the output side count as
        // in-text and 1,025 as running text; on another side even a short text is running text.
        if (content->contentCode) {
            code = *content->contentCode;
        } else if (length <= kShortPasteBytes && caret.side == outputSide) {
            code = kCodeInText;
        } else {
            code = kCodeRunningText;
        }
    }
    // Reached for text that was not empty on the clipboard too: a lone ">" is stripped to nothing.
    if (length < 1) {
        Fail(kMsgPasteFailed);
        return kErrBadArgument;
    }
    int16_t result;
    // Splitting ignores the caret and inserts from the front of the document. The other way passes
    // a pointer into `normal`, which must stay unchanged until the call returns.
    if (!split) {
        BilingualDocument::ClipboardInsert request{caret.position,
                                                   caret.offset + caret.length,
                                                   caret.side,
                                                   normal.c_str(),
                                                   length,
                                                   code,
                                                   mode};
        result = document_->InsertClipboardText(request);
    } else {
        result = InsertPieces(
            normal, document_->direction() == kDirectionEJ ? kKindEnglish : kKindJapanese);
    }
    if (result < 0) {
        Fail(kMsgPasteFailed);
    } else {
        // The import that takes the text in leaves the document as a file open does.
        document_->MarkModified();
        ShowStatusMessage(kMsgPasteDone);
    }
    return result;
}

// Flushes the edit buffer and clears the undo even when nothing is selected. A failed deletion has
// been reported here, so callers return its code without a second message.
int16_t ClipboardExchange::ClearSelectionForPaste(const ClipboardEditor::Selection& s,
                                                  int16_t mode) {
    document_->FlushEditBuffer(1);
    document_->ClearUndo();
    if (s.type == 0) return 0;
    int16_t deleted = document_->DeleteSelection(s.startPosition, s.startOffset, s.startSide,
                                                 s.endPosition, s.endOffset, s.endSide, mode);
    if (deleted < 0) Fail(kMsgPasteFailed);
    return deleted;
}

// Inserts from index 0 onwards, ahead of entries already there, and `at` keeps the pieces in their
// order. Break pieces get kFlagNotTarget. If one insertion fails, the pieces before it stay in the
// document.
int16_t ClipboardExchange::InsertPieces(const std::string& text, int16_t side) {
    int32_t at = 0;
    for (const Piece& piece : SplitPastedText(text, document_->IsEnglishSourceContext())) {
        const char* t = piece.text.c_str();
        int16_t status = document_->InsertSentence(
            at, side == kKindJapanese ? t : "", side == kKindEnglish ? t : "", "",
            piece.breakEntry ? kFlagNotTarget : 0, 0, 0, t, 1);
        if (status < 0) return status;
        ++at;
    }
    return 0;
}

// Does the work of an unsplit Paste for text handed in by the caller, without normalizing line
// breaks or stripping quote marks. Empty text is passed on rather than refused.
int16_t ClipboardExchange::InsertTextAtCaret(const char* text) {
    if (!Ready()) return kErrBadArgument;
    const int16_t mode = editor_->GetAddressMode();
    const ClipboardEditor::Selection s = editor_->GetSelection();
    if ((s.type & ClipboardEditor::kSelectWholeSentenceCaret) ||
        (mode == 1 && (s.type & ClipboardEditor::kSelectSentences))) {
        Fail(kMsgPasteFailed);
        return kErrBadArgument;
    }
    if (int16_t status = ClearSelectionForPaste(s, mode); status < 0) return status;
    const ClipboardEditor::Caret caret = editor_->GetCaret();
    // Null becomes empty text. The copy is made after the selection is deleted, so `text` must not
    // point into memory that the deletion changes.
    const std::string copy = text ? text : "";
    BilingualDocument::ClipboardInsert request{caret.position,
                                               caret.offset + caret.length,
                                               caret.side,
                                               copy.c_str(),
                                               static_cast<int32_t>(copy.size()),
                                               kCodeRunningText,
                                               mode};
    int16_t result = document_->InsertClipboardText(request);
    if (result < 0) {
        Fail(kMsgPasteFailed);
    } else {
        // The import that takes the text in leaves the document as a file open does.
        document_->MarkModified();
        ShowStatusMessage(kMsgPasteDone);
    }
    return result;
}

int16_t ClipboardExchange::PasteAtEnd(int16_t reset, int16_t split) {
    if (!Ready()) return kErrBadArgument;
    bool hasText = false;
    std::optional<platform::ClipboardContent> content = store_->Get(&hasText);
    // Checked before the reset below, so an empty clipboard or a lone line break cannot cost the
    // user the open document.
    if (!content || !hasText || content->text.empty() || content->text == "\r\n")
        return kErrBadArgument;
    const int16_t side = document_->direction() == kDirectionEJ ? kKindEnglish : kKindJapanese;
    const int16_t mode = editor_->GetAddressMode();
    int16_t result;
    if (reset == 1) {
        document_->Reset(0, 0);
        // Paste needs an entry for the caret to stand in, so the emptied document gets a blank
        // one. Insertion counts from 0, caret positions from 1.
        document_->InsertSentence(0, "", "", "", 0, 0, 0, "", 1);
        editor_->MoveCaret(1, 0, side);
        result = Paste(1, -1, split);
        editor_->MoveCaret(1, 0, side);
    } else {
        // Positions count sentences in address mode 1 and entries otherwise, so the last position
        // depends on the mode.
        const int32_t last = mode == 1 ? document_->GetSentenceCount() : document_->GetEntryCount();
        editor_->MoveCaret(last, document_->GetCharCount(last, side, mode == 1 ? 1 : 3, 0), side);
        // Passes no split, because split pieces would go to the front of the document instead of
        // its end.
        result = Paste(1, -1, 0);
        editor_->MoveCaret(last + 1, 0, side);
    }
    editor_->UpdateScrollBar(mode == 1 ? document_->GetSentenceCount()
                                       : document_->GetEntryCount());
    document_->MarkModified();
    return result;
}

// Answers the bytes FormatAll needs, with the NUL. One entry "a", newline, "b." has 4 bytes, plus
// 1 for the added carriage return, 2 for the spaces after the sentence end and 1 for the NUL: 8.
int32_t ClipboardExchange::MeasureAll(int16_t kind, int32_t count) {
    if (!Ready()) return kErrBadArgument;
    const int32_t entries = document_->GetEntryCount();
    // A count of zero or less, or one beyond the document, means the whole document.
    const int32_t n = (count > 0 && count < entries) ? count : entries;
    int32_t total = 0;
    for (int32_t i = 1; i <= n; ++i) {
        const char* t = document_->GetText(i, kind, 0);
        std::string text = t ? t : "";
        total += static_cast<int32_t>(text.size() + std::count(text.begin(), text.end(), '\n'));
        if (EndsSentenceForCopyAll(text)) total += 2;
        if (i % kProgressStep == 0) ShowStatusMessage(kMsgMeasuringProgress, i, n - i);
    }
    return total + 1;
}

int32_t ClipboardExchange::FormatAll(int32_t length, char* buffer, int16_t kind, int32_t count) {
    if (length <= 0 || buffer == nullptr) {
        if (editor_) editor_->Beep();
        return kErrBadArgument;
    }
    // Terminated before the next test, so the caller has an empty string even when that fails.
    buffer[0] = 0;
    if (!Ready()) return kErrBadArgument;
    const int32_t entries = document_->GetEntryCount();
    const int32_t n = (count > 0 && count < entries) ? count : entries;
    int32_t written = 0;
    auto put = [&](char c) {
        // Keeps one byte for the NUL and drops what does not fit. With the size from MeasureAll
        // for the same kind and count, nothing is dropped.
        if (written < length - 1) buffer[written++] = c;
    };
    for (int32_t i = 1; i <= n; ++i) {
        const char* t = document_->GetText(i, kind, 0);
        std::string text = t ? t : "";
        for (char c : text) {
            if (c == '\n') put('\r');
            put(c);
        }
        // Two spaces after the mark are the English sentence end SplitPastedText looks for, so the
        // copied text can be split into sentences again.
        if (EndsSentenceForCopyAll(text)) {
            put(' ');
            put(' ');
        }
        if (i % kProgressStep == 0) ShowStatusMessage(kMsgFormattingProgress, i, n - i);
    }
    buffer[written] = 0;
    return written;
}

int16_t ClipboardExchange::CopyAll(int32_t count, int16_t kind) {
    int32_t size = MeasureAll(kind, count);
    // Covers the negative error code as well as 1, which is the NUL of an empty text.
    if (size <= 1) return kErrBadArgument;
    std::string text(static_cast<size_t>(size), '\0');
    int32_t written = FormatAll(size, text.data(), kind, count);
    if (written <= 0) return kErrBadArgument;
    text.resize(static_cast<size_t>(written));
    // Stored without a content code, so a later Paste that wants one chooses it by length and
    // caret side.
    return store_->Put(text, std::nullopt) ? 1 : kErrBadArgument;
}

}  // namespace tq
