/*
 * Maps the parsed command line to at most one request, by tests whose order is the priority: the
 * first match wins and later options are ignored. Both public functions build their answer with
 * the same small helpers and have no side effects, so the caller does the posting, pasting and
 * title changes that the flags ask for.
 */
#include "tq/workspace/requests/startup_requests.h"

#include "tq/workspace/base/workspace_ids.h"

namespace tq {

namespace {

StartupRequest ViewMessage(uint32_t message, int32_t wparam = 0, int32_t lparam = 0) {
    StartupRequest r;
    r.target = StartupRequest::Target::View;
    r.id = static_cast<int>(message);
    r.wparam = wparam;
    r.lparam = lparam;
    return r;
}

StartupRequest FrameCommand(int command) {
    StartupRequest r;
    r.target = StartupRequest::Target::MainWindow;
    r.isCommand = true;
    r.id = command;
    return r;
}

// A kind without a name, or a name without a kind, is no file request.
bool HasFileRequest(const CommandLineRequests& requests) {
    return requests.fileKind != 0 && !requests.requestFile.IsEmpty();
}

// The message carries only the kind of file; the name travels through the profile entry that
// writeOutFilePath asks for.
StartupRequest FileRequest(const CommandLineRequests& requests) {
    StartupRequest r = ViewMessage(kMsgInstanceRequest, kRequestFile, requests.fileKind);
    r.writeOutFilePath = true;
    return r;
}

}  // namespace

std::optional<StartupRequest> HandOverRequest(const CommandLineRequests& requests) {
    if (HasFileRequest(requests)) return FileRequest(requests);
    // Direct alone is enough, and then a direction of -1 is passed on as it is.
    if (requests.direct || requests.direction != -1) {
        int32_t code = requests.clipOption ? kRequestDirectionWithClipOption : kRequestDirection;
        return ViewMessage(kMsgInstanceRequest, code, requests.direction);
    }
    // The running program opens its reference window on the clipboard's word, as a first
    // start with the request does.
    if (requests.reference) return ViewMessage(kMsgTaskbarDictionary);
    return std::nullopt;
}

std::optional<StartupRequest> FirstStartRequest(const CommandLineRequests& requests) {
    // This branch always answers: with none of the four options set, it falls back to translating
    // a file.
    if (requests.browser) {
        if (requests.clip) return ViewMessage(kMsgTaskbarTranslateClip);
        if (requests.dictionary) return ViewMessage(kMsgTaskbarLookup);
        if (requests.reference) return ViewMessage(kMsgTaskbarDictionary);
        if (requests.settings) return ViewMessage(kMsgTaskbarSettings);
        return ViewMessage(kMsgTaskbarTranslateFile);
    }
    // Clip and translate are one request here: paste into an emptied document, then translate.
    if (requests.clip || requests.translate) {
        StartupRequest r = FrameCommand(kCmdTranslate);
        r.pasteClipboardFirst = true;
        return r;
    }
    if (requests.dictionary) {
        StartupRequest r = FrameCommand(kCmdReturnToCaller);
        r.dictionaryTitle = true;
        return r;
    }
    // The reference-dictionary request opens its window in the shown program too.
    if (requests.reference) return ViewMessage(kMsgTaskbarDictionary);
    if (HasFileRequest(requests)) return FileRequest(requests);
    if (requests.direct || requests.direction != -1)
        return ViewMessage(kMsgInstanceRequest, kRequestDirection, requests.direction);
    return std::nullopt;
}

}  // namespace tq
