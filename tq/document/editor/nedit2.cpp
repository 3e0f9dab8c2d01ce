// NEdit2: creation, the layout word, geometry and the window messages.
#include "tq/document/editor/nedit2.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/message_ui.h"
#include "tq/core/error_codes.h"
#include "tq/core/message_display.h"
#include "tq/core/sjis_chars.h"
#include "tq/document/attribute_palette.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/editor/ime_placement.h"
#include "tq/document/editor/line_painter.h"
#include "tq/document/editor/nedit2_strategies.h"

namespace tq {

// One state for the whole program, created at the first call. OnChar keeps its pending lead byte
// here, so the flag is shared by all editors and isn't reset when another editor is used between
// the two halves of a character.
EditorInputState& GetEditorInputState() {
    static EditorInputState state;
    return state;
}

// The editor as the clipboard exchange sees it.
class NEdit2::ClipboardAdapter : public ClipboardEditor {
  public:
    explicit ClipboardAdapter(NEdit2* editor) : editor_(editor) {}
    // A negative result of the editor's GetSelection is reported as type 0; only otherwise is the
    // type asked for separately with GetSelectionType.
    Selection GetSelection() override {
        Selection s;
        int16_t type = editor_->GetSelection(&s.startPosition, &s.startOffset, &s.startSide,
                                             &s.endPosition, &s.endOffset, &s.endSide);
        s.type = type < 0 ? 0 : editor_->GetSelectionType();
        return s;
    }
    // The editor writes the trailing part as a 16-bit value, so it goes through a local before it
    // becomes the length of the exchange's caret.
    Caret GetCaret() override {
        Caret c;
        int16_t trailing = 0;
        editor_->GetCaret(&c.position, &c.offset, &trailing, &c.side);
        c.length = trailing;
        return c;
    }
    // The position is handed on with the address mode in force at the time of the call, so the
    // caller must give it in the units of the layout shown now: sentences or entries.
    void MoveCaret(int32_t position, int32_t offset, int16_t side) override {
        editor_->SetCaret(position, offset, 0, side, editor_->GetAddressMode(), 0);
    }
    int16_t GetAddressMode() override { return editor_->GetAddressMode(); }
    void UpdateScrollBar(int32_t count) override { editor_->UpdateScrollBar(count, -1); }
    void Beep() override { editor_->ErrorBeep(); }

  private:
    NEdit2* editor_;
};

// The adapter gets this while the editor is still being built; it may only store the pointer in
// its constructor, not call through it.
NEdit2::NEdit2(EditorWorkspace* workspace)
    : workspace_(workspace), clipboardAdapter_(std::make_unique<ClipboardAdapter>(this)) {}

NEdit2::~NEdit2() {
    Destroy();
}

// The adapter stays the editor's property. It is made in the constructor and is left alone by
// Destroy, so the pointer holds until the editor itself is deleted.
ClipboardEditor* NEdit2::clipboardEditor() {
    return clipboardAdapter_.get();
}

// Takes down what Create built, in order: the input method's window and the find dialogs while the
// window and document are still there, then an owned document, then the strategies and the
// painter. A document handed in by the caller is not closed. The pointer tests let it run after a
// Create that stopped halfway and again from the destructor.
void NEdit2::Destroy() {
    if (window_ != nullptr) SetImeCompositionWindow(window_, -1, -1);
    OnCloseFindDialogs();
    if (ownedDocument_) {
        ownedDocument_->Close();
        ownedDocument_.reset();
        document_ = nullptr;
    }
    // A drawing pass still open is ended before the strategies and the painter go away, because
    // the surface is held through the painter.
    if (painter_) painter_->EndDraw();
    if (runningText_) runningText_->Release();
    if (sentenceTable_) sentenceTable_->Release();
    if (dialog_) dialog_->Release();
    runningText_.reset();
    sentenceTable_.reset();
    dialog_.reset();
    painter_.reset();
    // Only forgotten, not deleted: the list was made by the window, and the editor keeps a plain
    // pointer to it.
    directionList_ = nullptr;
    window_ = nullptr;
}

// The values are given by position, so their order must follow that of PaletteSystemColours;
// swapping two lines swaps two colours without an error from the compiler. Without a window the
// structure's defaults are returned.
PaletteSystemColours SystemPaletteColours(EditorWindow* window) {
    if (window == nullptr) return PaletteSystemColours{};
    return PaletteSystemColours{window->SystemColour(SystemColourIndex::WindowText),
                                window->SystemColour(SystemColourIndex::GrayText),
                                window->SystemColour(SystemColourIndex::HighlightText),
                                window->SystemColour(SystemColourIndex::Window),
                                window->SystemColour(SystemColourIndex::Highlight),
                                window->SystemColour(SystemColourIndex::MenuText),
                                window->SystemColour(SystemColourIndex::Menu)};
}

// The palette belongs to the document, so it is null until Create has set document_, and after
// Destroy has closed an owned one.
AttributePalette* NEdit2::palette() const {
    return document_ ? document_->palette() : nullptr;
}

// Tests the strategy that the layout word selects, not whether some strategy exists: a dialog
// editor has only dialog_, the other layouts have both of the other two. The key, character and
// button handlers ask this before they use a strategy pointer.
bool NEdit2::HasStrategy() const {
    switch (Variant()) {
        case kLayoutSentenceTable:
            return sentenceTable_ != nullptr;
        case kLayoutRunningText:
            return runningText_ != nullptr;
        case kLayoutDialog:
            return dialog_ != nullptr;
        default:
            return false;
    }
}

bool NEdit2::IsVisible() const {
    return window_ != nullptr && window_->IsVisible();
}

// Builds the editor in the order of its dependencies: the document first because it holds the
// palette, then the painter that draws with the palette, then the strategies that the painter is
// told of. Returns 0, -1 without a window, the negative status of the step that failed, or
// kErrNoMemory. A failure leaves the parts built so far in place for Destroy to clear.
int16_t NEdit2::Create(EditorWindow* window, int16_t layoutWord, BilingualDocument* document,
                       int32_t margin, const char* programFolder, const char* workFolder,
                       int32_t documentNumber) {
    if (window == nullptr) return -1;
    window_ = window;
    layoutWord_ = layoutWord;
    // A margin below 2 is raised to 2; a margin of 5 stays 5.
    margin_ = std::max(margin, 2);
    try {
        if (document != nullptr) {
            document_ = document;
        } else {
            ownedDocument_ = std::make_unique<BilingualDocument>();
            int16_t status =
                ownedDocument_->Open(this, layoutWord, programFolder, workFolder, documentNumber);
            // Set before the status is tested, so document_ and ownedDocument_ name the same
            // document even when Open fails.
            document_ = ownedDocument_.get();
            if (status < 0) return status;
            layoutWord_ = static_cast<int16_t>(layoutWord_ | kLayoutOwnsDocument);
        }
        Size parent = window->ParentClientSize();
        // For now this is the full width of the parent; SetLayoutRect later replaces it with the
        // width less the scroll bar.
        textWidth_ = parent.width;
        textHeight_ = parent.height;
        // The system colours must be in the palette before the painter is initialised with it.
        palette()->LoadSystemColours(SystemPaletteColours(window));
        painter_ = std::make_unique<LinePainter>();
        int16_t status = painter_->Init(this, palette());
        if (status < 0) return status;
        if (Variant() == kLayoutDialog) {
            dialog_ = std::make_unique<LayoutStrategy3>();
            status = dialog_->Init(this);
            if (status < 0) return status;
            painter_->SetDialogStrategy(dialog_.get());
            painter_->SetScrollInfo(2, -1);
        } else {
            // Both strategies are made at once, whichever is shown first, so that SetLayoutMode
            // can switch between them and carry the caret over without creating anything.
            runningText_ = std::make_unique<LayoutStrategy2>();
            status = runningText_->Init(this);
            if (status < 0) return status;
            sentenceTable_ = std::make_unique<LayoutStrategy1>();
            status = sentenceTable_->Init(this);
            if (status < 0) return status;
            painter_->SetStrategies(runningText_.get(), sentenceTable_.get());
            painter_->SetScrollInfo(0, -1);
            // The header's direction list: three icons of the directions, dropped
            // down under the header's direction button.
            Size icon = window->BitmapSize(kBitmapDirectionList);
            constexpr int32_t kIconWidth = 36;
            constexpr int32_t kIcons = 3;
            // Left, top, right, bottom. The drop-down width taken from it below is 36 + 17 - 11 =
            // 42, which OnLButtonUp uses to line the list up with the columns.
            Rect rect{11, kHeaderHeight, kIconWidth + 17, kIcons * (icon.height + 12)};
            directionList_ = window->CreateDirectionList(kBitmapDirectionList, kIconWidth, rect);
            // Create still succeeds without the list; OnLButtonUp tests the pointer again before
            // it shows it.
            if (directionList_ != nullptr) {
                directionList_->dropDownWidth = rect.right - rect.left;
                directionList_->dropDownHeight = rect.bottom - rect.top;
                for (int32_t i = 0; i < kIcons; ++i) directionList_->AddItem(i, i);
            }
        }
    } catch (const std::bad_alloc&) {
        // Only a failed allocation is turned into an error code here; other exceptions pass on to
        // the caller.
        return kErrNoMemory;
    }
    timerId_ = 0;
    lastMouseX_ = -1;
    lastMouseY_ = -1;
    return 0;
}

// ---- Layout word and geometry ----------------------------------------------------------

int16_t NEdit2::GetAddressMode() {
    // Tells in which units positions count: 1 for sentence numbers with character offsets, 0 for
    // document entries with byte offsets. The dialog answers with the mode of the sentence
    // attached to it. -1 means that the selected strategy does not exist.
    switch (Variant()) {
        case kLayoutSentenceTable:
            return sentenceTable_ ? 1 : -1;
        case kLayoutRunningText:
            return runningText_ ? 0 : -1;
        case kLayoutDialog:
            return dialog_ ? dialog_->mode() : -1;
        default:
            return -1;
    }
}

// Switches between sentence table and running text and keeps the caret at the same text. The old
// caret is converted while the old layout is still in force; then the word changes, the new layout
// is computed and drawn, and the converted caret is set in the new strategy. The dialog layout can
// be neither left nor entered this way.
void NEdit2::SetLayoutMode(int16_t layoutWord) {
    if (Variant() == kLayoutDialog || (layoutWord & kLayoutVariantMask) == kLayoutDialog) return;
    if (!sentenceTable_ || !runningText_ || document_ == nullptr) return;
    // The edit buffer is written back first, so the offsets below are converted against the text
    // as it now stands. This happens even when the layout turns out to be unchanged.
    document_->FlushEditBuffer(1);
    // Only the variant bits come from the argument; all other bits of the layout word are kept.
    auto word = static_cast<int16_t>((layoutWord_ & ~kLayoutVariantMask) |
                                     (layoutWord & kLayoutVariantMask));
    if (word == layoutWord_) return;
    ClearCurrentSentence(0);
    int32_t position = 1;
    int32_t offset = 0;
    int16_t side = 0;
    // Sentence number to entry, character offset to byte offset. Offset and trailing are added up,
    // and the new caret gets trailing 0: offset 4 with trailing 1 is converted as 5.
    if (Variant() == kLayoutSentenceTable) {
        const CaretPosition c = sentenceTable_->caret;
        int32_t entry = document_->EntryOfSentence(c.sentence);
        int16_t defaultSide = document_->GetDefaultSide(entry, 0);
        side = c.side;
        if (side == defaultSide) {
            offset =
                document_->CharToByteOffset(entry, side, c.offset + c.trailing, 0, kAdjustTagHead);
        } else {
            // A caret on a side other than the entry's default one has no matching place in the
            // running text, so it goes to the start of the default side. OnSetFocus keeps to the
            // same rule.
            side = defaultSide;
            offset = 0;
        }
        position = entry;
    } else {
        const CaretPosition c = runningText_->caret;
        int16_t isSentence = 0;
        int32_t sentence = document_->SentenceOfEntry(c.sentence, &isSentence);
        side = c.side;
        // The way back, from bytes to characters. An entry that isn't a sentence has no offset to
        // convert, so the caret goes to the start of side 0 of the sentence returned for it, and
        // to sentence 1 at the lowest.
        if (sentence > 0 && isSentence) {
            offset = document_->ByteToCharOffset(sentence, side, c.offset + c.trailing, 1);
        } else {
            sentence = std::max(sentence, 1);
            side = 0;
            offset = 0;
        }
        position = sentence;
    }
    // From here on Variant() names the new layout, and RecalcLayout and the caret code below
    // follow it. Moving this line up would make the conversion above read the wrong strategy.
    layoutWord_ = word;
    RecalcLayout(0);
    ClearSelection(0);
    Redraw(1, 1, -1, kColumnAll, 1);
    if (Variant() == kLayoutSentenceTable) {
        sentenceTable_->SetCaret(position, offset, 0, side);
        // Anchor and caret together mean an empty selection, so a selection made earlier in this
        // layout does not come back.
        sentenceTable_->anchor = sentenceTable_->caret;
        sentenceTable_->ScrollCaretIntoView(sentenceTable_->caret, 0);
    } else {
        runningText_->SetCaret(position, offset, 0, side);
        runningText_->anchor = runningText_->caret;
        runningText_->ScrollCaretIntoView(runningText_->caret, 0);
    }
    NotifyDialog(0);
}

// In the dialog layout the edit buffer is still flushed and discarded, but no switch follows.
void NEdit2::ToggleLayoutMode() {
    if (document_ == nullptr) return;
    document_->FlushEditBuffer(1);
    document_->DiscardEditBuffer();
    if (Variant() == kLayoutSentenceTable) {
        SetLayoutMode(kLayoutRunningText);
    } else if (Variant() == kLayoutRunningText) {
        SetLayoutMode(kLayoutSentenceTable);
    }
}

// The dialog fills the parent from its origin to the right and bottom edges: a parent of 600 x 400
// with origin left 10, top 20 gives 590 x 380. The other layouts take the whole parent.
void NEdit2::RecalcLayout(int16_t move) {
    if (window_ == nullptr) return;
    Size parent = window_->ParentClientSize();
    if (dialog_) {
        int32_t left = dialog_->originLeft();
        int32_t top = dialog_->originTop();
        SetLayoutRect(left, top, parent.width - left, parent.height - top, move);
    } else {
        SetLayoutRect(0, 0, parent.width, parent.height, move);
    }
}

// Takes the outer size, scroll bar included, and derives the text width and the lines per page
// before the strategy in use lays itself out with them. The strategies not in use are left as they
// are until SetLayoutMode recalculates.
void NEdit2::SetLayoutRect(int32_t x, int32_t y, int32_t width, int32_t height, int16_t move) {
    if (window_ == nullptr) return;
    textHeight_ = height;
    textWidth_ = width - window_->ScrollBarWidth();
    int32_t t = height - 2 * margin_ - kHeaderHeight;
    int32_t h = painter_ ? painter_->lineHeight() : 1;
    // With height 400, margin 2 and the header of 23, t is 373, and a line height of 16 gives 374
    // / 16 = 23 lines. The added 1 lets an area one pixel short of a whole line count it: 367
    // gives 23 too. A line height of 0 is taken as 1 to avoid a division by zero.
    linesPerPage_ = t > 0 ? (t + 1) / std::max(h, 1) : 0;
    if (move) window_->MoveWindow(x, y, width, height, true);
    switch (Variant()) {
        case kLayoutSentenceTable:
            if (sentenceTable_) sentenceTable_->Relayout(1);
            break;
        case kLayoutRunningText:
            if (runningText_) runningText_->Relayout();
            break;
        case kLayoutDialog:
            if (dialog_) dialog_->Relayout();
            break;
        default:
            break;
    }
}

// The width comes without the scroll bar, as textWidth_ is kept, so the two can be compared and an
// unchanged size costs no layout. The bar is added back because SetLayoutRect subtracts it: 584
// goes in as 600 with a bar of 16 and ends as 584. The window already has its size, so it isn't
// moved.
void NEdit2::OnSize(int32_t width, int32_t height) {
    if (window_ == nullptr) return;
    if (width == textWidth_ && height == textHeight_) return;
    SetLayoutRect(0, 0, width + window_->ScrollBarWidth(), height, 0);
}

// Only the sentence table has mark and number columns before its text; elsewhere the text starts
// at 0.
int32_t NEdit2::GetTextLeft() {
    if (GetAddressMode() == 1 && Variant() == kLayoutSentenceTable && sentenceTable_) {
        return sentenceTable_->markWidth() + sentenceTable_->numberWidth();
    }
    return 0;
}

// The order is top, left, unlike the x, y order of SetLayoutRect. Editors without a dialog
// strategy ignore the call.
void NEdit2::SetOrigin(int32_t top, int32_t left) {
    if (dialog_) dialog_->SetOrigin(top, left);
}

// -1 means that this editor has no dialog strategy; 0 says only that the sentence was passed on to
// it.
int16_t NEdit2::AttachSentence(int32_t sentence, int16_t mode) {
    if (!dialog_) return -1;
    dialog_->AttachSentence(sentence, mode);
    return 0;
}

// Either pointer may be null when the caller doesn't want that value. On -1 neither is written.
int16_t NEdit2::GetAttachedSentence(int32_t* sentence, int16_t* mode) {
    if (!dialog_) return -1;
    if (sentence) *sentence = dialog_->shownSentence();
    if (mode) *mode = dialog_->mode();
    return 0;
}

// ---- Window messages --------------------------------------------------------------------

void NEdit2::OnPaint() {
    if (redrawSuspended()) return;
    // This window only: a linked editor paints on its own window's paint events.
    RedrawSelf(0, 1, -1, kColumnAll, 1);
}

// A step of a run marks a row or two; drawing the whole page at every paint made the
// paint cost as much as the page, not as the change.
void NEdit2::OnPaintBand(int32_t top, int32_t bottom) {
    if (redrawSuspended()) return;
    // Only the sentence table can draw a band; the other layouts draw the whole page.
    if (Variant() != kLayoutSentenceTable || !sentenceTable_ || !painter_) {
        OnPaint();
        return;
    }
    int16_t took = painter_->BeginDraw();
    if (took < 0) return;
    sentenceTable_->PaintBand(top, bottom);
    SetScrollInfoOf();
    // Only the call that took the pass may end it. With 0 an outer caller holds it and still has
    // drawing to do on the same surface.
    if (took == 1) painter_->EndDraw();
}

void NEdit2::OnVScroll(int16_t code, int32_t thumbPosition) {
    switch (code) {
        case kSbLineUp:
            ScrollLines(-1);
            break;
        case kSbLineDown:
            ScrollLines(1);
            break;
        case kSbPageUp:
            ScrollPages(-1);
            break;
        case kSbPageDown:
            ScrollPages(1);
            break;
        case kSbThumbPosition:
        case kSbThumbTrack:
            // The scroll bar's range is limited, so its thumb counts in steps of scrollScale:
            // thumb 150 at scale 2 means position 300.
            ScrollTo(thumbPosition * (painter_ ? painter_->scrollScale() : 1));
            break;
        case kSbTop:
            ScrollTo(1);
            break;
        case kSbBottom:
            // -1 stands for the end of the document, as 1 stands for its start.
            ScrollTo(-1);
            break;
        default:
            break;
    }
}

void NEdit2::OnHScroll() {
    ErrorBeep();
}

void NEdit2::OnLButtonDblClk(int32_t x, int32_t y) {
    lastMouseX_ = x;
    lastMouseY_ = y;
}

// The system caret is created first, then the editor's own caret is put where it may stand, and
// only then is it enabled. In running text it must be on the entry's default side; otherwise it
// goes to the start of that side and the selection is cleared. The dialog takes over the caret of
// the main editor, in that editor's address mode.
void NEdit2::OnSetFocus() {
    focus_ = 1;
    if (window_ && painter_) window_->CreateCaret(2, painter_->lineHeight());
    if (Variant() == kLayoutRunningText && runningText_ && document_) {
        const CaretPosition c = runningText_->caret;
        int16_t defaultSide = document_->GetDefaultSide(c.sentence, 0);
        if (c.sentence >= 1 && c.side != defaultSide) {
            SetCaret(c.sentence, 0, 0, defaultSide, -1, 0);
            ClearSelection(1);
        }
    } else if (Variant() == kLayoutDialog && dialog_ && main_ != nullptr) {
        int32_t position = 0;
        int32_t offset = 0;
        int16_t trailing = 0;
        int16_t side = 0;
        main_->GetCaret(&position, &offset, &trailing, &side);
        dialog_->SetCaret(offset, trailing, side, 0, main_->GetAddressMode());
    }
    EnableCaret(1);
}

// The reverse of OnSetFocus: the caret is disabled while the system caret still exists, then
// destroyed.
void NEdit2::OnKillFocus() {
    EnableCaret(0);
    if (window_) window_->DestroyCaret();
    focus_ = 0;
}

// Turns a virtual key into the editor's key code and hands it to the strategy in use. True means
// the key is used up; false leaves it to the caller, as for ordinary letters, which come in
// through OnChar.
bool NEdit2::OnKeyDown(int32_t virtualKey) {
    if (!HasStrategy() || window_ == nullptr) return false;
    int16_t shift = window_->IsShiftDown() ? 1 : 0;
    int16_t ctrl = window_->IsCtrlDown() ? 1 : 0;
    int16_t code;
    switch (virtualKey) {
        case kVkBack:
            code = kKeyBackspace;
            break;
        case kVkTab:
            // In running text a plain Tab is text and is inserted by OnChar; with Ctrl, or in
            // another layout, it is a command. Return below follows the same rule.
            if (Variant() == kLayoutRunningText && !ctrl) return false;
            code = kKeyTab;
            break;
        case kVkReturn:
            if (Variant() == kLayoutRunningText && !ctrl) return false;
            // At the sentence limit Enter shows the message instead of acting, and still counts as
            // handled so that nobody else acts on it.
            if (document_ && document_->GetSentenceCount() >= kMaxSentences) {
                int16_t severity = 0;
                uint16_t message = ErrorCodeToMessage(kErrSentenceLimit, &severity);
                ShowMessageBySeverity(message, severity);
                return true;
            }
            code = kKeyEnter;
            break;
        case kVkPrior:
            code = kKeyPageUp;
            break;
        case kVkNext:
            code = kKeyPageDown;
            break;
        case kVkEnd:
            code = kKeyEnd;
            break;
        case kVkHome:
            code = kKeyHome;
            break;
        case kVkLeft:
            code = kKeyLeft;
            break;
        case kVkUp:
            code = kKeyUp;
            break;
        case kVkRight:
            code = kKeyRight;
            break;
        case kVkDown:
            code = kKeyDown;
            break;
        case kVkDelete:
            code = kKeyDelete;
            break;
        default:
            return false;
    }
    // The strategies are separate types, so the call is a generic lambda that WithStrategy applies
    // to the one in use. HasStrategy above has made sure that it exists.
    WithStrategy([&](auto& strategy) { strategy.OnKey(code, ctrl, shift); });
    return true;
}

namespace {

// The word passed with each byte to a strategy's OnChar. All four share 0x801; blank adds 0x4000,
// a lead byte 0x1000 and a trail byte 0x2000.
constexpr uint16_t kWordText = 0x801;
constexpr uint16_t kWordBlank = 0x4801;
constexpr uint16_t kWordLead = 0x1801;
constexpr uint16_t kWordTrail = 0x2801;

}  // namespace

// Takes Shift-JIS text one byte per call. Both halves of a double-byte character go to the
// strategy at once, marked as lead or trail, and the flag in the shared input state joins the two
// calls. False means that the byte was not used as text.
bool NEdit2::OnChar(unsigned char byte) {
    if (!HasStrategy() || window_ == nullptr || document_ == nullptr) return false;
    int16_t ctrl = window_->IsCtrlDown() ? 1 : 0;
    auto dispatch = [&](unsigned char b, uint16_t word) {
        WithStrategy([&](auto& strategy) { strategy.OnChar(b, word, ctrl); });
    };
    EditorInputState& input = GetEditorInputState();
    // This test must come first: a trail byte may look like something else. In 0x83 0x41 the
    // second byte is also the letter A, and others are lead bytes themselves.
    if (input.pendingLeadByte) {
        input.pendingLeadByte = false;
        dispatch(byte, kWordTrail);
        return true;
    }
    if (IsSjisLeadByte(byte)) {
        input.pendingLeadByte = true;
        dispatch(byte, kWordLead);
        return true;
    }
    input.pendingLeadByte = false;
    switch (byte) {
        case 8:
            // Backspace has already been carried out by OnKeyDown; as a character it must not act
            // a second time.
            return false;
        case 27:
            if (Variant() == kLayoutDialog) window_->SendParentCommand(kCmdDialogCancel);
            return false;
        case '\t':
            if (Variant() != kLayoutRunningText || ctrl) return false;
            dispatch(byte, kWordBlank);
            return true;
        case '\r':
            if (Variant() != kLayoutRunningText || ctrl) return false;
            // Return comes in as a carriage return but is passed on as a line feed.
            dispatch('\n', kWordBlank);
            return true;
        default:
            break;
    }
    if (!IsSingleByteTextChar(byte)) return false;
    // Half-width kana are not stored as typed but widened to double-byte characters. The
    // conversion also looks at the character before the caret, since the result may depend on it.
    if (TestHalfWidthKana(byte)) {
        const CaretPosition caret = Caret();
        int16_t mode = GetAddressMode();
        int32_t at = caret.offset + caret.trailing;
        // 1 whenever positions count sentences, also in a dialog; otherwise 3 for the dialog and 0
        // for running text.
        int16_t type = mode == 1 ? 1 : (Variant() == kLayoutDialog ? 3 : 0);
        uint16_t previous =
            document_->GetDoubleByteCharBefore(caret.sentence, at - 1, caret.side, type);
        uint16_t full = HalfToFullKana(previous, byte);
        // 0 means that the typed byte gives no character of its own. The preceding double-byte
        // character is then put back in its place, starting 2 before the caret, and nothing is
        // dispatched.
        if (full == 0) {
            document_->PutDoubleByteChar(caret.sentence, at - 2, caret.side, mode, previous, 1);
            return true;
        }
        // The widened character goes the way of a typed pair: 0x834A is sent as lead 0x83 and
        // trail 0x4A.
        dispatch(static_cast<unsigned char>(full >> 8), kWordLead);
        dispatch(static_cast<unsigned char>(full & 0xFF), kWordTrail);
        return true;
    }
    dispatch(byte, IsBlankChar(byte) ? kWordBlank : kWordText);
    return true;
}

// The button takes the last 38 pixels of the mark and number columns, 36 for the icon and 2 beside
// it. Columns of 20 and 60 put its left edge at 42, and InDirectionButton then accepts x from 42
// to 79.
int32_t NEdit2::DirectionButtonLeft() const {
    if (!sentenceTable_) return 0;
    return sentenceTable_->markWidth() + sentenceTable_->numberWidth() - 36 - 2;
}

bool NEdit2::InDirectionButton(int32_t x, int32_t y) const {
    if (Variant() != kLayoutSentenceTable || !sentenceTable_) return false;
    return x >= DirectionButtonLeft() &&
           x < sentenceTable_->markWidth() + sentenceTable_->numberWidth() && y <= kHeaderHeight;
}

// The strategy handles the press first; the mouse is captured last, so that moves and the release
// are still reported outside the window. OnMouseMove, OnTimer and OnLButtonUp take the capture as
// the sign of a drag.
void NEdit2::OnLButtonDown(int32_t x, int32_t y, bool shift) {
    lastMouseX_ = x;
    lastMouseY_ = y;
    if (!HasStrategy() || window_ == nullptr) return;
    SetMessageBarText("");
    switch (Variant()) {
        case kLayoutSentenceTable:
            sentenceTable_->OnLButtonDown(x, y, shift ? 1 : 0);
            break;
        case kLayoutRunningText:
            runningText_->OnLButtonDown(x, y, shift ? 1 : 0);
            break;
        // Only the dialog can get here, since HasStrategy has turned unknown variants away.
        default:
            window_->SetFocus();
            dialog_->OnLButtonDown(x, y, shift ? 1 : 0);
            break;
    }
    window_->CaptureMouse();
}

// Drives a drag. Inside the text area each move extends it at once. Outside, a timer repeats the
// drag at the last position, so that scrolling goes on while the mouse is held still. A timer left
// over after the capture is gone is stopped.
void NEdit2::OnMouseMove(int32_t x, int32_t y, bool leftButtonDown) {
    lastMouseX_ = x;
    lastMouseY_ = y;
    if (window_ == nullptr) return;
    if (window_->HasCapture() && leftButtonDown) {
        bool inside = x >= 0 && x <= textWidth_ && y >= 0 && y <= textHeight_;
        if (inside) {
            if (timerId_ != 0) {
                window_->KillTimer(timerId_);
                timerId_ = 0;
            }
            OnTimer(kAutoScrollTimer);
        } else if (timerId_ == 0) {
            window_->StartTimer(kAutoScrollTimer, kAutoScrollMilliseconds);
            timerId_ = kAutoScrollTimer;
        }
    } else if (!window_->HasCapture() && timerId_ != 0) {
        window_->KillTimer(timerId_);
        timerId_ = 0;
    }
}

// Called by the timer and directly by OnMouseMove, so it works from the stored mouse position. A
// tick after the capture is lost ends the timer instead of dragging.
void NEdit2::OnTimer(int32_t /*id*/) {
    if (window_ == nullptr) return;
    if (!window_->HasCapture()) {
        if (timerId_ != 0) window_->KillTimer(timerId_);
        timerId_ = 0;
        return;
    }
    WithStrategy([&](auto& strategy) { strategy.OnDrag(lastMouseX_, lastMouseY_); });
}

void NEdit2::OnLButtonUp(int32_t x, int32_t y) {
    if (window_ == nullptr) return;
    // Stopped before the capture is tested, so the timer ends with the button even if the capture
    // was lost earlier.
    if (timerId_ != 0) {
        window_->KillTimer(timerId_);
        timerId_ = 0;
    }
    if (!window_->HasCapture()) return;
    lastMouseX_ = x;
    lastMouseY_ = y;
    window_->ReleaseMouse();
    switch (Variant()) {
        case kLayoutSentenceTable:
            if (!sentenceTable_) return;
            if (InDirectionButton(x, y) && directionList_ != nullptr) {
                int32_t right = sentenceTable_->markWidth() + sentenceTable_->numberWidth();
                int32_t width = directionList_->dropDownWidth;
                // Lines the right edge of the list up with that of the columns: right 80 and width
                // 42 give left 38. When the list is wider than the columns, max keeps left at 0
                // instead of below it.
                int32_t left = std::max(right, width) - width;
                directionList_->ShowAt(Rect{left, kHeaderHeight, left + width,
                                            kHeaderHeight + directionList_->dropDownHeight});
            }
            sentenceTable_->OnLButtonUp(x, y);
            break;
        case kLayoutRunningText:
            if (runningText_) runningText_->OnLButtonUp(x, y);
            break;
        case kLayoutDialog:
            if (dialog_) dialog_->OnLButtonUp(x, y);
            break;
        default:
            break;
    }
}

// Chooses by the stored mouse position, as the call brings none of its own.
void NEdit2::OnSetCursor(bool inClientArea) {
    if (window_ == nullptr) return;
    if (!inClientArea) {
        window_->SetCursor(EditorCursor::Arrow);
        return;
    }
    switch (Variant()) {
        case kLayoutSentenceTable: {
            if (!sentenceTable_) break;
            int32_t markWidth = sentenceTable_->markWidth();
            int32_t numberWidth = sentenceTable_->numberWidth();
            EditorCursor cursor = EditorCursor::Arrow;
            // Tested first because the button lies within the columns, whose own cursors would
            // otherwise win.
            if (InDirectionButton(lastMouseX_, lastMouseY_)) {
                cursor = EditorCursor::Hand;
            } else if (lastMouseX_ < markWidth) {
                cursor = EditorCursor::Key;
            } else if (lastMouseX_ < markWidth + numberWidth) {
                cursor = EditorCursor::Hand;
            } else if (lastMouseX_ < textWidth_) {
                cursor = EditorCursor::IBeam;
            }
            window_->SetCursor(cursor);
            return;
        }
        case kLayoutRunningText:
        case kLayoutDialog:
            window_->SetCursor(EditorCursor::IBeam);
            return;
        default:
            break;
    }
    window_->SetCursor(EditorCursor::Arrow);
}

void NEdit2::OnRButtonDown(int32_t, int32_t) {}

void NEdit2::OnRButtonUp(int32_t, int32_t) {}

void NEdit2::OnMouseWheel(int32_t delta, bool, bool) {
    // Three lines for each full 120 of delta, and at least three: 240 gives 6, while 40 divides to
    // 0 and is raised to one step. A positive delta scrolls up.
    int32_t lines = 3 * std::max(std::abs(delta) / 120, 1);
    for (int32_t i = 0; i < lines; ++i) ScrollLines(delta > 0 ? -1 : 1);
}

bool NEdit2::OnCommand(int32_t id) {
    switch (id) {
        case kCmdFindDialogNext:
            OnFindDialogNext();
            return true;
        case kCmdReplaceDialogCommand:
            OnReplaceDialogCommand();
            return true;
        case kCmdCloseFindDialogs:
            OnCloseFindDialogs();
            return true;
        default:
            return false;
    }
}

// Only the dialog looks at keys before they are translated; false lets the key take its normal
// way.
bool NEdit2::PreTranslateKeyDown(int32_t virtualKey) {
    if (Variant() == kLayoutDialog && dialog_) return TranslateDialogKeys(virtualKey);
    return false;
}

// ---- Seams of the document and the application -------------------------------------------

void NEdit2::ErrorBeep() {
    if (window_) window_->Beep();
}

// Without a main window there is no status bar and the text is dropped. Null counts as the empty
// text, which clears the bar.
void NEdit2::SetMessageBarText(const char* text) {
    platform::MessageUi& ui = platform::GetMessageUi();
    if (ui.HasMainWindow()) ui.SetStatusText(text ? text : "");
}

void NEdit2::TakeFocus() {
    if (window_) window_->SetFocus();
}

void NEdit2::ShowStatusMessage(int32_t messageId) {
    // The tq:: is needed: inside the class the bare name finds this method, which would call
    // itself.
    tq::ShowStatusMessage(static_cast<UINT>(messageId));
}

void NEdit2::ShowStatusText(const char* text) {
    // The text is passed as an argument of "%s", so a percent sign in it is shown and not read as
    // a format. AskYesNo does the same.
    tq::ShowStatusText("%s", text ? text : "");
}

bool NEdit2::AskYesNo(const char* question) {
    return tq::AskYesNoText("%s", question ? question : "");
}

// The mode travels with the position because the linked editor may show another layout and needs
// to know whether sentences or entries are meant. A hidden linked editor is left as it is.
void NEdit2::HandOffCaret(int32_t position, int32_t offset, int16_t side, int16_t mode) {
    if (linked_ == nullptr || !linked_->IsVisible()) return;
    linked_->SetCaret(position, offset, 0, side, mode, 0);
    linked_->NotifyDialog(1);
}

}  // namespace tq
