// NEdit2: find and replace through the workspace's modeless dialogs, and the keys a
// dialog editor takes before they are dispatched.
#include <cstring>

#include "platform/string_table.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/editor/layout_strategy3.h"
#include "tq/document/editor/nedit2.h"

namespace tq {

namespace {

constexpr int32_t kMsgFound = 40028;
constexpr int32_t kMsgNotFoundUpwards = 40029;
constexpr int32_t kMsgNotFoundDownwards = 40032;

constexpr platform::StringTableEntry kFindTexts[] = {
    {kMsgFound, "見つかりました。"},
    {kMsgNotFoundUpwards, "先頭まで検索しました。"},
    {kMsgNotFoundDownwards, "最後まで検索しました。"},
};

// Checked on every search: tests may put a fresh table in place of the process's.
void EnsureFindMessageTexts() {
    platform::StringTable& table = platform::GetProcessStringTable();
    // One id stands for all three, since the table is registered in a single call.
    if (!table.Contains(kMsgNotFoundDownwards)) table.Register(kFindTexts);
}

}  // namespace

// At most one of the two dialogs exists after this call: asking for one destroys the other. A
// dialog of the wanted kind that is already there is only shown again, so it does not pick up a
// new selection as its pattern.
void NEdit2::ShowFindDialog(int16_t find) {
    if (workspace_ == nullptr) return;
    if (find) {
        if (findDialog_) {
            findDialog_->Show();
            return;
        }
        if (replaceDialog_) {
            replaceDialog_->Destroy();
            replaceDialog_.reset();
        }
    } else {
        if (replaceDialog_) {
            replaceDialog_->Show();
            return;
        }
        if (findDialog_) {
            findDialog_->Destroy();
            findDialog_.reset();
        }
    }
    int16_t kind = GetSelectionKind();
    // Selection kinds 1 and 3 supply the pattern, and an empty text keeps the previous one. Kind 2
    // supplies none and is cleared instead.
    if (kind == 1 || kind == 3) {
        char text[kSelectedTextBytes] = {};
        if (GetSelectedText(text, -1) > 0 && text[0] != '\0') findPattern_ = text;
    } else if (kind == 2) {
        ClearSelection(1);
    }
    if (find) {
        findDialog_ = workspace_->NewFindDialog();
        if (!findDialog_) return;
        findDialog_->Set(findPattern_, (searchOptions_ & kSearchDown) ? 1 : 0,
                         (searchOptions_ & kSearchMatchCase) ? 1 : 0,
                         (searchOptions_ & kSearchRegex) ? 1 : 0);
        // A dialog whose window could not be created is dropped at once; otherwise the next call
        // would find the pointer set and merely show it.
        if (!findDialog_->Create(this)) {
            findDialog_.reset();
            return;
        }
        findDialog_->Show();
        findDialogKind_ = 1;
    } else {
        replaceDialog_ = workspace_->NewReplaceDialog();
        if (!replaceDialog_) return;
        replaceDialog_->Set(findPattern_, replacement_, (searchOptions_ & kSearchMatchCase) ? 1 : 0,
                            (searchOptions_ & kSearchRegex) ? 1 : 0);
        if (!replaceDialog_->Create(this)) {
            replaceDialog_.reset();
            return;
        }
        replaceDialog_->Show();
        findDialogKind_ = 0;
    }
}

// Does one of two jobs, chosen by kSearchReplace: replace the current selection, or find the next
// match and select it. Replacing returns 2 or the negative code of ReplaceSelection. Searching
// returns what FindText gave: 0 for no match, positive for a match. A missing document, strategy
// or pattern gives -1.
int32_t NEdit2::FindString(int16_t options, const char* pattern, const char* replacement) {
    if (document_ == nullptr || !HasStrategy()) return -1;
    // This must come before the bit tests: -1 has every bit set and would read as a replace
    // request.
    if (options == -1) options = searchOptions_;
    CString kept = pattern ? CString(pattern) : findPattern_;
    if (kept.IsEmpty()) return -1;
    int16_t mode = GetAddressMode();
    if (options & kSearchReplace) {
        CString with = replacement ? CString(replacement) : replacement_;
        int32_t p1 = 0;
        int32_t o1 = 0;
        int16_t k1 = 0;
        // The start is read before the text changes, because the caret position after the
        // replacement is computed from it.
        GetSelection(&p1, &o1, &k1, nullptr, nullptr, nullptr);
        int32_t result = ReplaceSelection(with);
        if (result < 0) return result;
        ++replacements_;
        // Continue after the replacement, so that a replacement holding the pattern is
        // never searched again.
        int32_t end = o1 + with.GetLength();
        // In mode 1 offsets count characters, while GetLength counts bytes, so the sum is made in
        // bytes and converted back. If offset 3 lies at byte 6 and the replacement is two
        // double-byte characters, the end is byte 10, which is offset 5; adding 4 directly would
        // give 7.
        if (mode == 1) {
            int32_t startByte = document_->CharToByteOffset(p1, k1, o1, 1, kAdjustNone);
            end = document_->ByteToCharOffset(p1, k1, startByte + with.GetLength(), 1);
        }
        ClearSelection(1);
        SetCaret(p1, end, 0, k1, mode, 0);
        return 2;
    }
    const CaretPosition at = Caret();
    int32_t position = at.sentence;
    int32_t offset = at.offset + at.trailing;
    int16_t side = at.side;
    // Mode 0 searches with -1 instead of a side, so the side of a match is asked from the document
    // further down.
    int16_t kind = mode == 0 ? -1 : side;
    int32_t result = document_->FindText(&position, &offset, kind, mode, kept, options);
    EnsureFindMessageTexts();
    if (result == 0) {
        ClearSelection(1);
        ShowStatusMessage((options & kSearchDown) ? kMsgNotFoundDownwards : kMsgNotFoundUpwards);
    } else if (result > 0) {
        ShowStatusMessage(kMsgFound);
        // The document searches upwards without regular expressions: its answer is then
        // 1 and the match is the pattern itself.
        bool regex = (options & kSearchRegex) && (options & kSearchDown);
        // For a downward regular expression the result is the match length: "a+" found in "aaa"
        // gives 3, although the pattern has 2 bytes.
        int32_t length = regex ? result : kept.GetLength();
        if (mode == 0) side = document_->GetDefaultSide(position, 0);
        // The caret goes to the far end in the search direction, so that the next search moves on.
        // A match at offset 10 of length 4 puts it at 14 downwards and at 10 upwards.
        int32_t caretOffset = (options & kSearchDown) ? offset + length : offset;
        SetCaret(position, caretOffset, 0, side, mode, 0);
        SetSelection(position, offset, side, position, offset + length, side, 0, -1);
        UpdateCaret();
    }
    Redraw(1, 1, -1, kColumnAll, 1);
    return result;
}

// Replaces the selection only if it matches the pattern, then searches for the next match. With
// nothing suitable selected, the first call therefore only finds. The result is that of the
// following search, so 0 can come back from a call that did replace something.
int32_t NEdit2::ReplaceNext(int16_t options) {
    if (!replaceDialog_) return -1;
    findPattern_ = replaceDialog_->GetText();
    int16_t kind = GetSelectionKind();
    if (kind == 1 || kind == 3) {
        char text[kSelectedTextBytes] = {};
        GetSelectedText(text, -1);
        bool match;
        if (options & kSearchMatchCase) {
            match = findPattern_.Compare(text) == 0;
        } else if (options & kSearchRegex) {
            int32_t at = 0;
            match = BilingualDocument::RegexFindInText(0, findPattern_, text, &at) > 0;
        } else {
            // ASCII letters fold; a double-byte character compares as it is.
            match = findPattern_.CompareNoCase(text) == 0;
        }
        if (match) {
            replacement_ = replaceDialog_->GetReplacement();
            int32_t replaced =
                FindString(static_cast<int16_t>(options | kSearchReplace | kSearchDown),
                           findPattern_, replacement_);
            // A failed replacement returns before the search, which also ends the replace-all
            // loop.
            if (replaced < 0) return replaced;
        }
    }
    // The replace bit is cleared because callers pass it set, and FindString would otherwise
    // replace again instead of searching.
    return FindString(static_cast<int16_t>((options & ~kSearchReplace) | kSearchDown), findPattern_,
                      nullptr);
}

void NEdit2::OnFindDialogNext() {
    if (!findDialog_) return;
    int16_t options = 0;
    if (findDialog_->m_matchCase) options |= kSearchMatchCase;
    if (findDialog_->m_regex) options |= kSearchRegex;
    if (findDialog_->m_down) options |= kSearchDown;
    findPattern_ = findDialog_->GetText();
    if (FindString(options, findPattern_, nullptr) > 0) {
        // Options are remembered only after a match; the pattern is stored even when the search
        // fails.
        searchOptions_ = options;
    } else {
        ErrorBeep();
    }
}

void NEdit2::OnReplaceDialogCommand() {
    if (!replaceDialog_) return;
    int16_t options = 0;
    if (replaceDialog_->m_matchCase) options |= kSearchMatchCase;
    if (replaceDialog_->m_regex) options |= kSearchRegex;
    int32_t result;
    if (replaceDialog_->m_findNext) {
        findPattern_ = replaceDialog_->GetText();
        options |= kSearchDown;
        result = FindString(options, findPattern_, nullptr);
    } else if (replaceDialog_->m_replace) {
        options |= kSearchReplace | kSearchDown;
        result = ReplaceNext(options);
    } else if (replaceDialog_->m_replaceAll) {
        options |= kSearchReplace | kSearchDown;
        // One undo takes the whole run of replacements back.
        const CaretPosition at = Caret();
        // Without a document or with a refused group the replacements still run, but EndUndoGroup
        // is then not called.
        const bool grouped =
            document_ != nullptr &&
            document_->BeginUndoGroup(at.sentence, at.offset + at.trailing, at.side, GetAddressMode()) >= 0;
        // The counter is not reset for a run, so only the difference tells: 5 before and 5 after
        // closes the group with false.
        const int32_t before = replacements_;
        // With two matches ahead and neither selected, the first pass finds one, the second
        // replaces it and finds the other, and the third replaces that and stops when its search
        // returns 0.
        while (replaceDialog_ && ReplaceNext(options) > 0) {
        }
        if (grouped) document_->EndUndoGroup(replacements_ != before);
        // The beep marks the end of the run whether or not anything was replaced, and the return
        // leaves searchOptions_ untouched.
        ErrorBeep();
        return;
    } else {
        ErrorBeep();
        return;
    }
    if (result > 0) {
        searchOptions_ = options;
    } else {
        ErrorBeep();
    }
}

// Each dialog's window is destroyed before its object is freed. findDialogKind_ keeps its last
// value.
void NEdit2::OnCloseFindDialogs() {
    if (replaceDialog_) {
        replaceDialog_->Destroy();
        replaceDialog_.reset();
    }
    if (findDialog_) {
        findDialog_->Destroy();
        findDialog_.reset();
    }
}

// Returns true when the key is used up here. Without a window, clipboard exchange or document,
// even Enter and Esc are left to the caller.
bool NEdit2::TranslateDialogKeys(int32_t virtualKey) {
    if (window_ == nullptr || clipboard_ == nullptr || document_ == nullptr) return false;
    if (window_->IsCtrlDown()) {
        // With Ctrl down only letters are taken, so Ctrl+Enter returns false here and never
        // reaches the Enter test below.
        if (virtualKey < 'A' || virtualKey > 'Z') return false;
        switch (virtualKey) {
            case 'A':
                // dialogKeysOff disables the action but the key still counts as taken, likewise
                // for C and X. V, Z and T do not consult it.
                if (!dialogKeysOff) SelectAll(-1);
                return true;
            case 'C':
                if (!dialogKeysOff) clipboard_->Copy();
                return true;
            case 'X':
                if (!dialogKeysOff) {
                    clipboard_->Cut();
                    window_->SetFocus();
                }
                return true;
            case 'V':
                if (clipboard_->CanPaste()) {
                    clipboard_->Paste(0, -1, 0);
                    window_->SetFocus();
                }
                return true;
            case 'Z':
                if (document_->CanUndo()) document_->Undo();
                return true;
            case 'T':
                window_->SendParentCommand(kCmdDialogTranslate);
                return true;
            default:
                // Unassigned Ctrl letters are used up with a beep instead of being passed on.
                ErrorBeep();
                return true;
        }
    }
    if (virtualKey == kVkReturn) {
        window_->SendParentCommand(kCmdDialogOk);
        return true;
    }
    if (virtualKey == kVkEscape) {
        window_->SendParentCommand(kCmdDialogCancel);
        return true;
    }
    return false;
}

}  // namespace tq
