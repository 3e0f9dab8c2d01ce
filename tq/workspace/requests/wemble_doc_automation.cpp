// The document as an automation object (TrnsTQ.Document): another program opens a
// connection, hands the document a text or a file, lets tq translate it and reads the
// result back. Failures are result codes; nothing here shows a message. Most methods
// only post commands to the main window, which carries them out after the call.
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/clipboard.h"
#include "platform/string_table.h"
#include "tq/core/app_settings.h"
#include "tq/core/file_utils.h"
#include "tq/core/sjis_chars.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/sentence_tables.h"
#include "tq/workspace/requests/automation_windows.h"
#include "tq/workspace/view/dictionary_commands.h"
#include "tq/workspace/requests/document_automation.h"
#include "tq/workspace/base/file_names.h"
#include "tq/workspace/base/view_pane.h"
#include "tq/workspace/view/wemble_doc.h"
#include "tq/workspace/view/wemble_view.h"
#include "tq/workspace/base/workspace_ids.h"
#include "tq/workspace/base/workspace_messages.h"
#include "tq/workspace/base/workspace_state.h"

namespace tq {

namespace {

// The clipboard text a return looks up: at most 1,023 bytes, never half a double-byte
// character.
constexpr size_t kLookupBufferBytes = 1024;

}  // namespace

void CWembleDoc::RemoveChars(char* text, const char* set) {
    if (!text || !set) return;
    char* out = text;
    for (const char* in = text; *in; ++in)
        if (!std::strchr(set, *in)) *out++ = *in;
    *out = 0;
}

int32_t CWembleDoc::GetVisible() {
    return windows_ && windows_->IsMainWindowVisible() ? 1 : 0;
}

void CWembleDoc::SetVisible(int32_t show) {
    if (windows_) windows_->ShowMainWindow(show != 0);
}

int32_t CWembleDoc::TranOpen(int32_t mode, int32_t value, const CString& title) {
    if (automationOpen_) return kCallerAlreadyOpen;
    if (mode != 1) return kCallerUnknownType;
    callerValue_ = value;
    callerTitle_ = title;
    automationOpen_ = true;
    return kCallerDone;
}

void CWembleDoc::TranClose() {
    if (returnItemShown_ && windows_) windows_->RemoveReturnItem();
    returnItemShown_ = false;
    // A caller that leaves gets the pane back in any case.
    if (redrawSuspended_ && view_ && view_->pane()) view_->pane()->SuspendRedraw(false);
    redrawSuspended_ = false;
    CancelThreadDialogs();
    callerTitle_.Empty();
    callerValue_ = 0;
    callerName_.clear();
    automationOpen_ = false;
}

int32_t CWembleDoc::TranSetup() {
    if (!automationOpen_) return kCallerNotOpen;
    settings_.setupSheetPage = TranslationDirection() == 0 ? 0 : 1;
    if (windows_) windows_->PostFrameCommand(kCmdSettings);
    return kCallerDone;
}

CString CWembleDoc::TranVersion() {
    EnsureWorkspaceMessageTexts();
    CString text;
    platform::GetProcessStringTable().Load(kMsgProductVersion, text);
    return text;
}

int32_t CWembleDoc::TranDict(const CString& word) {
    if (!automationOpen_) return kCallerNotOpen;
    PendingLookupWord() = word.str();
    if (windows_) windows_->PostFrameCommand(kCmdDictionaryLookup);
    return kCallerDone;
}

CString CWembleDoc::TranGet(int32_t type, int32_t* result, const CString& path) {
    int32_t code = kCallerDone;
    CString text;
    ViewPane* pane = view_ ? view_->pane() : nullptr;
    if (!pane) {
        code = kCallerNoView;
    } else if (!automationOpen_) {
        code = kCallerNotOpen;
    } else {
        switch (type) {
            case 0:
                text = pane->FormatAllText(kKindEnglish);
                break;
            case 1:
                // The default side of every sentence.
                pane->ExportText(path, static_cast<int16_t>(0x8000), 0, -1);
                break;
            case 2: {
                // English to Japanese keeps its Japanese translation as the output side.
                // The caller gets the Japanese itself too, not only on the clipboard.
                const int16_t japanese = TranslationDirection() == 0 ? kKindOutput : kKindJapanese;
                pane->CopyAllOfKind(japanese);
                text = pane->FormatAllText(japanese);
                break;
            }
            default:
                code = kCallerUnknownType;
                break;
        }
    }
    if (result) *result = code;
    return text;
}

bool CWembleDoc::TakeDocumentForCaller() {
    const bool usersFile = !pathName_.IsEmpty() || !jdrPath_.IsEmpty() || !edrPath_.IsEmpty();
    if (callerContent_ && !usersFile) return true;
    if (modified_) return false;
    if (usersFile) {
        // The file stays as it is on disk; the caller's text goes into a document that
        // a save cannot put over it.
        if (view_) view_->ResetDocument();
        OpenNewDocument();
        jdrPath_.Empty();
        edrPath_.Empty();
    }
    callerContent_ = true;
    return true;
}

namespace {

// Whether a caller's text (type 0) or file (type 1) is in the language that the
// direction in force does not translate from: it would go into the wrong column.
bool InOtherLanguage(int32_t type, const CString& data, int direction) {
    CString text;
    if (type == 0) {
        text = data;
    } else if (type != 1 || data.IsEmpty() || !ReadWholeFile(data.str().c_str(), text)) {
        return false;
    }
    if (text.IsEmpty()) return false;
    const int guess = GuessTextLanguage(text.str().c_str());
    return direction == 0 ? guess == 2 : guess == 1;
}

}  // namespace

int32_t CWembleDoc::TranStart(int32_t type, const CString& data, int32_t addReturnItem,
                              int32_t clear, int32_t start) {
    if (!automationOpen_) return kCallerNotOpen;
    ViewPane* pane = view_ ? view_->pane() : nullptr;
    if (!pane) return kCallerNoView;
    if (InOtherLanguage(type, data, TranslationDirection())) return kCallerOtherLanguage;
    const bool changesContent = clear || (type >= 0 && type <= 2);
    if (changesContent && !TakeDocumentForCaller()) return kCallerUserDocument;
    if (returnItemShown_ && windows_) windows_->RemoveReturnItem();
    returnItemShown_ = false;
    auto& state = TheWorkspace();
    if (addReturnItem) {
        if (!callerTitle_.IsEmpty() && callerValue_ != 0) {
            if (windows_) windows_->AddReturnItem(callerTitle_);
            state.automaticReturn = 0;
            returnItemShown_ = true;
        }
        if (redrawSuspended_) pane->SuspendRedraw(false);
        redrawSuspended_ = false;
    } else {
        state.automaticReturn = 1;
        // One suspension for the caller however often it starts: the pane redraws again
        // with the next start that adds an item, or when the caller closes.
        if (!redrawSuspended_) pane->SuspendRedraw(true);
        redrawSuspended_ = true;
    }
    if (clear) view_->ResetDocument();

    int32_t sentence = 1;
    int32_t offset = 0;
    int16_t side = 0;
    pane->GetCaret(&sentence, &offset, &side);
    // Inserted behind the caret's sentence, the text would leave the one empty sentence
    // of an empty document in front of it: there it takes the document's place instead.
    BilingualDocument* document = pane->GetDocument();
    const bool empty = document && document->GetEntryCount() <= 1 && document->IsEmpty();
    const int32_t at = empty ? 0 : sentence;
    if (empty) sentence = 1;
    switch (type) {
        case 0:
            if (!data.IsEmpty()) pane->LoadTextAt(at, data.str().c_str(), data.GetLength());
            break;
        case 1:
            if (data.IsEmpty() || !FileExists(data)) return kCallerNoFile;
            pane->LoadTextAt(at, data.str().c_str(), -1);
            break;
        case 2:
            pane->PasteAtEnd(clear ? 1 : 0, 0);
            break;
        default:
            return kCallerUnknownType;
    }
    if (start) {
        pane->PutCaret(sentence, 0, kKindJapanese);
        if (windows_) windows_->PostFrameCommand(kCmdTranslate);
    }
    return kCallerDone;
}

void CWembleDoc::OnReturnToCaller() {
    platform::ClipboardStore& clipboard = clipboard_ ? *clipboard_ : platform::DesktopClipboard();
    bool hasText = false;
    std::optional<platform::ClipboardContent> content = clipboard.Get(&hasText);
    if (!content) return;
    std::string word;
    if (hasText) {
        word = content->text.substr(0, kLookupBufferBytes - 1);
        // Cut the word short before a lead byte whose second byte did not fit.
        size_t i = 0;
        while (i < word.size()) {
            if (IsSjisLeadByte(static_cast<unsigned char>(word[i]))) {
                if (i + 1 >= word.size()) {
                    word.resize(i);
                    break;
                }
                i += 2;
            } else {
                ++i;
            }
        }
    }
    std::string buffer(word);
    buffer.push_back('\0');
    RemoveChars(buffer.data(), "\r\n\t");
    PendingLookupWord() = buffer.c_str();
    if (!windows_) return;
    windows_->BringToFront();
    windows_->PostFrameCommand(kCmdDictionaryLookup);
    windows_->Minimize();
}

void CWembleDoc::CancelThreadDialogs() {
    if (!windows_) return;
    windows_->CancelDialogs();
    SettingsHost* app = settings_.Application();
    const int count = app ? app->GetProfileInt("System", "CancelWaitCnt", 10) : 10;
    for (int i = 0; i < count; ++i) {
        windows_->DispatchOneWaitingEvent();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace tq
