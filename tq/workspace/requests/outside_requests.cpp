// The view's side of the requests other programs post to a running tq: translate the
// clipboard with the progress dialog, the dictionary windows, stop, settings, a file
// named by copy data, the shared modes, and the notices that answer the task-bar
// program.
#include "tq/workspace/requests/outside_requests.h"

#include <algorithm>
#include <cstring>

#include "platform/clipboard.h"
#include "tq/core/app_settings.h"
#include "tq/core/error_codes.h"
#include "tq/core/message_display.h"
#include "tq/workspace/view/request_windows.h"
#include "tq/workspace/base/taskbar_request.h"
#include "tq/workspace/base/view_host.h"
#include "tq/workspace/base/view_pane.h"
#include "tq/workspace/view/wemble_view.h"
#include "tq/workspace/base/workspace_ids.h"
#include "tq/workspace/base/workspace_state.h"

namespace tq {

namespace {

// Counted in bytes, not characters: of a clipboard text of 2000 bytes the view gets the first
// 1023.
constexpr size_t kClipboardTextBytes = 1023;

// The handler is a plain function pointer, so the table's lambdas capture nothing and get the view
// as an argument.
struct ViewRequest {
    uint32_t message;
    void (*handle)(CWembleView&, int32_t wparam, int32_t lparam);
};

// Request number → handler of the view.
constexpr ViewRequest kViewRequests[] = {
    {kMsgTaskbarTranslateFile, [](CWembleView& v, int32_t, int32_t) { v.OnRequestOpenAndTranslate(); }},
    {kMsgTaskbarTranslateClip, [](CWembleView& v, int32_t, int32_t) { v.OnRequestTranslateWithProgress(); }},
    {kMsgTaskbarDictionary, [](CWembleView& v, int32_t, int32_t) { v.OnRequestDictionaryWindow(); }},
    {kMsgTaskbarLookup, [](CWembleView& v, int32_t, int32_t) { v.OnRequestDictionaryLookup(); }},
    {kMsgTaskbarStop, [](CWembleView& v, int32_t, int32_t) { v.OnRequestStop(); }},
    {kMsgCloseRequest, [](CWembleView& v, int32_t, int32_t) { v.OnRequestClose(); }},
    {kMsgTaskbarSettings, [](CWembleView& v, int32_t, int32_t) { v.OnRequestSettings(); }},
    {kMsgOpenFileRequest, [](CWembleView& v, int32_t, int32_t) { v.OnRequestOpenFile(); }},
    {kMsgInstanceRequest, [](CWembleView& v, int32_t w, int32_t l) { v.OnRequestFromInstance(w, l); }},
    {kMsgOpenOutputRequest, [](CWembleView& v, int32_t w, int32_t l) { v.OnRequestTranslateFile(w, l); }},
    {kCmdApplySharedMode, [](CWembleView& v, int32_t, int32_t) { v.OnApplySharedMode(); }},
};

}  // namespace

// Searches the table in order and runs the first entry with this number. The false at the end
// tells the caller that the message was not consumed.
bool DispatchViewRequest(CWembleView& view, uint32_t message, int32_t wparam, int32_t lparam) {
    for (const ViewRequest& request : kViewRequests) {
        if (request.message != message) continue;
        request.handle(view, wparam, lparam);
        return true;
    }
    return false;
}

// The same id also stands in the request table, so the shared modes can arrive as a command or as
// a view message; both end in OnApplySharedMode.
bool DispatchPostedCommand(CWembleView& view, int command) {
    if (command != static_cast<int>(kCmdApplySharedMode)) return false;
    view.OnApplySharedMode();
    return true;
}

// Trims the ends first, then drops the line breaks left inside. " ab\r\ncd \t" becomes "ab\r\ncd"
// and then "abcd": words on two lines join without a blank, while blanks and tabs inside a line
// stay. Text made of blanks alone gives an empty word.
std::string TrimClipboardWord(const std::string& text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    std::string word = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    std::string out;
    for (char c : word)
        if (c != '\r' && c != '\n') out.push_back(c);
    return out;
}

// ---- the view's handlers -------------------------------------------------------------

int CWembleView::GetClipboardText(CString* out) {
    // Emptied first, so the caller has an empty string both when the clipboard cannot be read (-1)
    // and when it holds no text (0).
    out->Empty();
    bool hasText = false;
    auto content = platform::DesktopClipboard().Get(&hasText);
    if (!content) return -1;
    if (hasText) *out = CString(content->text.substr(0, kClipboardTextBytes));
    return 0;
}

// Pastes before it posts the translate command, so the text is in the document when the run
// starts. The command is posted, not called, and so runs after this handler has returned. Without
// a pane nothing is pasted, but the command still goes out.
void CWembleView::OnRequestTranslateWithProgress() {
    auto& requests = TheWorkspace().requests;
    requests.clip = 1;
    run_.ShowProgressDialog();
    if (pane_) pane_->PasteAtEnd(1, requests.clipOption);
    host_.PostViewCommand(kCmdTranslate);
}

void CWembleView::OnRequestDictionaryWindow() {
    // The task-bar block is read before the window opens, which refreshes the request's file and
    // output names in the workspace.
    auto& requests = TheWorkspace().requests;
    ReadTaskBarBlock(&requests.requestFile, &requests.requestOutput);
    if (requests.callerWindow)
        host_.PostCallerMessage(requests.callerWindow, kMsgNoticeStarted, 1, host_.ViewWindowHandle());
    ShowDictionaryWindow();
}

void CWembleView::ShowDictionaryWindow() {
    const auto& requests = TheWorkspace().requests;
    if (requests.callerWindow)
        host_.PostCallerMessage(requests.callerWindow, kMsgNoticeStarted, 1, host_.ViewWindowHandle());
    CString text;
    // The result is not looked at: an unreadable clipboard opens the window on an empty word.
    GetClipboardText(&text);
    if (requestWindows_) requestWindows_->ShowReferenceDictionary(TrimClipboardWord(text.str()));
}

void CWembleView::OnRequestDictionaryLookup() {
    auto& requests = TheWorkspace().requests;
    ReadTaskBarBlock(&requests.requestFile, &requests.requestOutput);
    if (requests.callerWindow)
        host_.PostCallerMessage(requests.callerWindow, kMsgNoticeStarted, 1, host_.ViewWindowHandle());
    ShowDictionaryLookupDialog();
}

void CWembleView::ShowDictionaryLookupDialog() {
    auto& requests = TheWorkspace().requests;
    // Set before the direction is checked, so the request stays marked as a dictionary request
    // even when the direction is -1 and no dialog opens.
    requests.dictionary = 1;
    if (requests.direction == -1) return;
    // The notice tells the caller the direction: 0 stays 0, another value goes out as 1.
    if (requests.callerWindow)
        host_.PostCallerMessage(requests.callerWindow, kMsgNoticeStarted, requests.direction == 0 ? 0 : 1,
                                host_.ViewWindowHandle());
    CString text;
    GetClipboardText(&text);
    // Missing request windows count as a failed dialog and give the same out-of-memory message.
    // The clipboard text goes in untrimmed, unlike the reference window's word.
    if (!requestWindows_ || !requestWindows_->ShowLookupDialog(requests.direction, text.str())) {
        int16_t severity = 0;
        const uint16_t id = ErrorCodeToMessage(kErrNoMemory, &severity);
        ShowMessageBySeverity(id, severity);
    }
}

void CWembleView::OnRequestStop() {
    host_.PostViewCommand(kCmdTranslateStop);
}

void CWembleView::OnRequestSettings() {
    auto& requests = TheWorkspace().requests;
    ReadTaskBarBlock(&requests.requestFile, &requests.requestOutput);
    // One choice drives the notice, the remembered page and the sheet: with direction 0 all three
    // get 0, otherwise 1.
    const bool ej = TranslationDirection() == 0;
    const CallerWindow& caller = requests.callerWindow;
    if (caller) host_.PostCallerMessage(caller, kMsgNoticeStarted, ej ? 0 : 1, host_.ViewWindowHandle());
    settings_.setupSheetPage = ej ? 0 : 1;
    if (requestWindows_) requestWindows_->RunSettingsSheet(ej ? 0 : 1);
    if (caller) host_.PostCallerMessage(caller, kMsgTaskbarSettingsDone, ej ? 1 : 0, 0);
    // Posted last, after the sheet has returned and the caller has had its closing notice.
    host_.PostFrameCommand(kCmdAppExit);
}

void CWembleView::OnRequestOpenFile() {
    // The path was left by OnCopyData; with none held the request does nothing.
    if (!copyDataPath_.IsEmpty()) host_.OpenDocumentFile(copyDataPath_);
}

// Only decides and posts; the opening and the mode change happen later from the posted messages,
// so the sender gets its answer without waiting for them.
int32_t CWembleView::OnCopyData(uint32_t code, const uint8_t* data, size_t size) {
    const CopyDataRequest request = ParseCopyData(code, data, size);
    switch (request.action) {
        case CopyDataRequest::Action::None:
            break;
        case CopyDataRequest::Action::ClearFileTranslationMarker:
            ClearFileTranslationMarker();
            break;
        case CopyDataRequest::Action::ApplySharedMode:
            // As a message of the view's own: the menu id 105 stands for another command.
            host_.PostViewMessage(kCmdApplySharedMode, 0, 0);
            break;
        case CopyDataRequest::Action::OpenFile:
            // Held in a member because the posted message carries integers only.
            copyDataPath_ = request.path;
            host_.PostViewMessage(kMsgOpenFileRequest, 0, 0);
            break;
        case CopyDataRequest::Action::RefusedPath:
            // The sender learns that nothing will open; the path held stays as it was.
            return -1;
    }
    // Also the answer for a request that asks for nothing, so 0 means "not refused" rather than
    // "done".
    return 0;
}

void CWembleView::OnApplySharedMode() {
    // While a run is active the request is dropped, not kept for later, so the run goes on with
    // the settings it has.
    if (runActive_) return;
    settings_.ReloadModeSettings();
}

}  // namespace tq
