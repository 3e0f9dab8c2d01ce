/*
 * Ties the pane, the document, the translation run and the window host together, and serves
 * requests that arrive from other programs. A run reports its start and end here: the start slows
 * repainting and holds backups back, the end restores both and then, if the run served a request,
 * delivers the result, empties the document and posts the program's exit. The request itself lives
 * in the shared workspace state, the direction in the settings. Engines, pane and document are
 * handed in by setters, and most methods do without a pane or document that is not set.
 */
#include "tq/workspace/view/wemble_view.h"

#include <strings.h>

#include "platform/message_ui.h"
#include "tq/core/app_settings.h"
#include "tq/core/message_display.h"
#include "tq/core/file_kinds.h"
#include "tq/core/sjis_text.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/clipboard_exchange.h"
#include "tq/workspace/base/call_words.h"
#include "tq/workspace/base/file_names.h"
#include "tq/workspace/view/request_windows.h"
#include "tq/workspace/base/taskbar_request.h"
#include "tq/workspace/run/translation_engine.h"
#include "tq/workspace/base/view_host.h"
#include "tq/workspace/base/view_pane.h"
#include "tq/workspace/view/view_word_commands.h"
#include "tq/workspace/view/wemble_doc.h"
#include "tq/workspace/base/workspace_ids.h"
#include "tq/workspace/base/workspace_messages.h"
#include "tq/workspace/base/workspace_state.h"

namespace tq {

namespace {

// A run of short sentences takes a step in a millisecond or two; the page it changes
// is shown and the bars' commands are updated when idle at most this often (as the
// run's progress text), which no eye tells apart from every step and which spares the
// run most of its paints and event passes. The run's start and end update the
// commands at once in any case.
constexpr int kRunRefreshMilliseconds = 50;

}  // namespace

CWembleView::CWembleView(ViewHost& host, CAppSettings& settings) : host_(host), settings_(settings) {}

// Defined here and not in the header, where ViewWordCommands is only declared: destroying words_
// needs the complete type.
CWembleView::~CWembleView() = default;

// Created at the first use. EndTranslationRun tests words_ directly, so a run without word
// commands does not create it.
ViewWordCommands& CWembleView::wordHost() {
    if (!words_) words_ = std::make_unique<ViewWordCommands>(*this);
    return *words_;
}

WordCommands& CWembleView::words() {
    return wordHost().commands();
}

// 0 stands for no JE engine.
int32_t CWembleView::engineClientId() const {
    return run_.jeEngine() ? run_.jeEngine()->GetClientId() : 0;
}

int CWembleView::OnCreate() {
    EnsureWorkspaceMessageTexts();
    // The engines must be set before this call. A missing one is only reported; creation still
    // succeeds.
    if (!run_.jeEngine() || !run_.ejEngine()) ShowMessageId(kMsgNoEngineClient);
    englishCheckBusy_ = 0;
    const auto& requests = TheWorkspace().requests;
    if (requests.callerWindow)
        host_.PostCallerMessage(requests.callerWindow, kMsgNoticeStarted, 1, host_.ViewWindowHandle());
    // The quote prefixes of pasted text (SYSTEM/RefCut, RefStr) are read by the
    // document's clipboard exchange at every paste.
    run_.OnCreate();
    return 0;
}

void CWembleView::OnDestroy() {
    // The file-translation program this view started goes with it.
    if (fileTranslationStarted_ && FindTranslateFilesWindow()) requestWindows_->CancelTranslateFilesWindow();
    if (SettingsHost* app = settings_.Application()) {
        // A maximized frame leaves the stored x and y alone, so the last normal position is not
        // replaced by that of the maximized window.
        if (host_.IsFrameMaximized()) {
            app->WriteProfileInt("CORDINATE", "MaxSize", 1);
        } else {
            int x = 0;
            int y = 0;
            host_.GetFramePosition(&x, &y);
            app->WriteProfileInt("CORDINATE", "x", x);
            app->WriteProfileInt("CORDINATE", "y", y);
        }
    }
    const auto& requests = TheWorkspace().requests;
    if (requests.callerWindow) host_.PostCallerMessage(requests.callerWindow, kMsgNoticeEnded, 1, 0);
}

// The English check has a busy state of its own, apart from the run's, so both must be clear.
bool CWembleView::IsIdle() const {
    return run_.busyWord() == 0 && englishCheckBusy_ == 0;
}

// While runActive_ is set, OnBackupTimer only notes that a backup is due. The partial result count
// starts at 0 so that an earlier run's value does not decide what this run's end copies.
void CWembleView::BeginTranslationRun() {
    runActive_ = true;
    TheWorkspace().partialResultCount = 0;
    host_.SetMinimizeBox(false);
    if (pane_) pane_->SetPaintInterval(kRunRefreshMilliseconds);
    host_.SetCommandStateInterval(kRunRefreshMilliseconds);
}

void CWembleView::EndTranslationRun() {
    // The run's last changes are shown now, not at the end of an interval.
    if (pane_) pane_->SetPaintInterval(0);
    host_.SetCommandStateInterval(0);
    host_.SetMinimizeBox(true);
    // An automation caller that wanted no return item is returned to at once.
    if (TheWorkspace().automaticReturn) host_.SendFrameCommand(kCmdReturnToCaller);
    runActive_ = false;
    if (words_) words_->RunEnded();
    // However often the timer fired during the run, one backup is written. It comes before the
    // request handling below, which empties the document.
    if (backupPending_) {
        backupPending_ = false;
        if (document_) document_->BackupNow();
    }
    auto& state = TheWorkspace();
    const auto& requests = state.requests;
    // A browser request is settled first and returns, so the clipboard question below is not asked
    // for it. The exit is posted, not sent, and so waits until this method is done.
    if (requests.browser) {
        FinishOutsideRequest(requests.clip ? 1 : 2);
        host_.PostFrameCommand(kCmdAppExit);
        return;
    }
    if (!requests.clip) return;
    // A reference, so the -1 below is also stored in the workspace. With a count of 3 and the
    // answer No it becomes -1 and nothing is copied; a count of 0 asks nothing and still copies.
    int32_t& count = state.partialResultCount;
    if (count > 0 && !requests.clipOption && !AskYesNo(kMsgKeepPartialResult)) count = -1;
    if (count >= 0 && pane_) pane_->CopyAllToClipboard(count);
    ResetDocument();
    // The document was emptied on purpose; with the flag cleared, the exit has no changes to ask
    // about.
    if (document_) document_->SetModifiedFlag(false);
    host_.PostFrameCommand(kCmdAppExit);
}

// Type 1 answers through the clipboard, type 2 through the output file. The caller is told of the
// end only after the result has been delivered.
void CWembleView::FinishOutsideRequest(int type) {
    auto& state = TheWorkspace();
    auto& requests = state.requests;
    requests.clip = 0;
    requests.dictionary = 0;
    if (pane_ && type == 2 && !requests.requestOutput.IsEmpty()) {
        // The output of a request goes out as the English text of all sentences; an
        // output named as a translation file (.EDR, .JDR) is written as one, so that a
        // request can also leave the translated document.
        const CString extension = ExtensionOf(requests.requestOutput);
        // Case does not matter: "out.edr" is written with 0 as the last argument and "out.JDR"
        // with 1, the same values OnSaveDocument uses for its two files.
        const bool edr = strcasecmp(extension, ".EDR") == 0;
        if (edr || strcasecmp(extension, ".JDR") == 0) {
            pane_->WriteBilingualFile(requests.requestOutput, kQuiet, edr ? 0 : 1);
        } else {
            pane_->ExportText(requests.requestOutput, 1, 0, -1);
        }
    } else if (pane_ && type == 1 && state.partialResultCount >= 0) {
        pane_->CopyAllToClipboard(state.partialResultCount);
    }
    if (requests.callerWindow) host_.PostCallerMessage(requests.callerWindow, kMsgNoticeEnded, 0, 0);
    ResetDocument();
    if (document_) document_->SetModifiedFlag(false);
}

void CWembleView::OnRequestOpenAndTranslate() {
    auto& state = TheWorkspace();
    ReadTaskBarBlock(&state.requests.requestFile, &state.requests.requestOutput);
    // The caller hears which view serves it: once for the request, once for its open.
    if (const CallerWindow& caller = state.requests.callerWindow) {
        host_.PostCallerMessage(caller, kMsgNoticeStarted, 1, host_.ViewWindowHandle());
        host_.PostCallerMessage(caller, kMsgNoticeStarted, 1, host_.ViewWindowHandle());
    }
    const CString input = state.requests.requestFile;
    if (!input.IsEmpty()) {
        SettingsHost* app = settings_.Application();
        // NEWWIN is 0 only while the requested file opens; the former value is put back
        // afterwards, so the stored setting outlasts the request.
        int newWindow = app ? app->GetProfileInt("SYSTEM", "NEWWIN", 0) : 0;
        if (app) app->WriteProfileInt("SYSTEM", "NEWWIN", 0);
        state.requestedFileKind = kFileHtml;
        host_.OpenDocumentFile(input);
        if (app) app->WriteProfileInt("SYSTEM", "NEWWIN", newWindow);
    }
    // Posted, so translation starts after this handler has returned. It is posted even without an
    // input file.
    host_.PostViewCommand(kCmdTranslate);
}

// Leaves the modified flag alone, so callers that discard the text clear it themselves. The
// caret's last argument is 1 in direction 0 and 0 in directions 1 and 2.
void CWembleView::ResetDocument() {
    if (!pane_) return;
    if (BilingualDocument* doc = pane_->GetDocument()) doc->Reset(kRedraw, kReloadColours);
    pane_->PutCaret(1, 0, TranslationDirection() == 0 ? 1 : 0);
}

// ---- direction ----------------------------------------------------------------------

void CWembleView::OnDirection(int command) {
    if (!pane_) return;
    // The three direction commands must have consecutive ids in the order EJ, JE, JEJ, because the
    // difference is the direction. Another command, or the current direction, changes nothing.
    int direction = command - kCmdDirectionEJ;
    if (direction < 0 || direction > 2 || direction == TranslationDirection()) return;
    pane_->PutCaret(1, 0, TranslationDirection() == 0 ? 1 : 0);
    // Must come before the direction changes: DoFileSave chooses the extension and the files from
    // the current direction, so a later save would write the old text as the wrong kind.
    if (!SaveModifiedPrompt()) return;
    ApplyDirectionMenu(command);
    host_.RelayoutPane();
    host_.ActivatePaneAt(70, 27);
    if (document_) {
        document_->OnNewDocument();
        document_->SetTitle(SjisText("無題"));
    }
    ApplyDictionaryColors(-1);
}

// The check mark is reported even when the command is disabled, and checked may be null.
bool CWembleView::OnUpdateDirection(int command, bool* checked) {
    if (checked) *checked = host_.IsMenuChecked(command);
    return directionSwitchAllowed_ == 1 && pane_ != nullptr && run_.busyWord() == 0;
}

void CWembleView::SetDirection(int direction) {
    int command = direction == 0 ? kCmdDirectionEJ : direction == 1 ? kCmdDirectionJE : kCmdDirectionJEJ;
    // The same direction only brings menu, settings and document into line and keeps the text. A
    // real change is sent as a command, so that it takes the menu's way with its question about
    // saving.
    if (direction == TranslationDirection()) {
        ApplyDirectionMenu(command);
        return;
    }
    host_.SendFrameCommand(command);
}

// Does not check the range: the command must be one of the three direction ids, since the
// difference is stored as the direction at once.
void CWembleView::ApplyDirectionMenu(int command) {
    host_.ApplyDirectionMenu(command);
    settings_.g_TranslationDirection = command - kCmdDirectionEJ;
    if (BilingualDocument* doc = pane_ ? pane_->GetDocument() : nullptr)
        doc->SetTranslationDirection(static_cast<int16_t>(settings_.g_TranslationDirection));
}

// True means the caller may go on, and the document is then already empty, also when it was
// unmodified or the answer was No. Cancel or a failed save returns false and leaves the text in
// place.
bool CWembleView::SaveModifiedPrompt() {
    if (document_ && document_->IsModified()) {
        auto answer = platform::GetMessageUi().ShowMessageBox(
            SjisText("現在の文書を保存しますか?").str(), SjisText("保存").str(),
            platform::MessageIcon::Question, platform::MessageButtons::YesNoCancel);
        if (answer == platform::MessageAnswer::Cancel) return false;
        if (answer == platform::MessageAnswer::Yes && !document_->DoFileSave()) return false;
    }
    ResetDocument();
    return true;
}

void CWembleView::ApplyDictionaryColors(int direction) {
    // There are colours for two directions only, so JEJ (2) uses those of direction 1.
    if (direction == -1) direction = TranslationDirection() != 0 ? 1 : 0;
    if (!pane_) return;
    const DictListArray& list = settings_.UsedList(direction);
    pane_->SetDisplayColours(direction);
    bool shown = false;
    // At most two passes. If the table fills up in the first, the user is told, the colours are
    // reset and the list is assigned again; if it fills up once more, the loop ends without a
    // second message.
    for (int pass = 0; pass < 2; ++pass) {
        bool full = false;
        for (const DictListEntry& entry : list) {
            // An entry of kind kDictNone ends the used part of the list.
            if (entry.kind == kDictNone) break;
            if (pane_->AssignDictionaryColour(entry.id, entry.kind == kDictBasic, entry.colour) < 0) {
                full = true;
                break;
            }
        }
        if (!full || shown) break;
        ShowMessageId(kMsgColourTableFull);
        shown = true;
        pane_->ResetDictionaryColours(1);
    }
    pane_->FinishColours();
}

// ---- timers and requests ------------------------------------------------------------

void CWembleView::OnBackupTimer() {
    // A backup is not written in the middle of a run; EndTranslationRun makes up for it.
    if (runActive_) {
        backupPending_ = true;
        return;
    }
    if (document_) document_->BackupNow();
}

// Closes without asking: the text is dropped and the flag cleared before the exit is posted, so
// unsaved changes are lost.
void CWembleView::OnRequestClose() {
    if (requestWindows_) requestWindows_->DeleteLookupDialog();
    ResetDocument();
    if (document_) document_->SetModifiedFlag(false);
    TheWorkspace().requests.reference = 0;
    host_.PostFrameCommand(kCmdAppExit);
}

// ---- the run's target --------------------------------------------------------------

int CWembleView::TranslationDirection() const {
    return settings_.g_TranslationDirection;
}

int CWembleView::TranslationDirection() {
    return settings_.g_TranslationDirection;
}

void CWembleView::Beep() {
    host_.Beep();
}

bool CWembleView::IsCtrlDown() {
    return host_.IsCtrlDown();
}

void CWembleView::ShowWaitCursor(bool on) {
    host_.ShowWaitCursor(on);
}

void CWembleView::RefreshCommandState() {
    host_.RefreshCommandState();
}

std::unique_ptr<ProgressWindow> CWembleView::CreateProgressWindow() {
    return host_.CreateProgressWindow();
}

int CWembleView::ChooseInterpretation(const std::vector<CString>& texts) {
    return host_.ChooseInterpretation(texts);
}

std::unique_ptr<RunCommandQueue> CWembleView::CreateRunQueue(std::function<void(int)> dispatch) {
    return host_.CreateRunQueue(std::move(dispatch));
}

void CWembleView::StepFinished(int32_t sentence, int32_t count) {
    const auto& requests = TheWorkspace().requests;
    // Progress goes only to a browser request that named a caller window; other runs report
    // nothing here.
    if (requests.browser && requests.callerWindow)
        host_.PostCallerMessage(requests.callerWindow, kMsgTaskbarProgress, sentence, count);
}

void CWembleView::MarkUnmodified() {
    if (document_) document_->SetModifiedFlag(false);
}

}  // namespace tq
