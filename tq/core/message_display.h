// Messages of tq: boxes and questions by string-table id or by text, the message pane
// of the main frame's status bar, error codes and the built-in dictionary messages.
// Everything goes through the message layer (platform/message_ui.h); texts and
// arguments are Shift-JIS, formatted printf-style without a length limit.
//
// A missing id still shows a message: the text of 41199 with the id, or
// "No Message ID. ID = %d" when that is missing too.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/cstring.h"
#include "platform/win_types.h"
#include "tq/core/message_format.h"

namespace tq {

// Yes/no/cancel answers of the questions.
constexpr int kAnswerNo = 0;
constexpr int kAnswerYes = 1;
constexpr int kAnswerCancel = 2;

// The text of `id` formatted with the arguments, or the missing-id text.
CString LoadMessageText(UINT id, std::initializer_list<MessageArg> args = {});

// While a box by id goes through the message layer, its id; 0 for a box of text. A
// layer that must tell one message from another asks this, not the words shown.
UINT ShowingMessageId();

namespace detail {
int ShowErrorMessage(UINT id, std::initializer_list<MessageArg> args);
int ShowMessageId(UINT id, std::initializer_list<MessageArg> args);
int ShowInfoMessage(UINT id, std::initializer_list<MessageArg> args);
int AskYesNo(UINT id, std::initializer_list<MessageArg> args);
int AskYesNoCancel(UINT id, std::initializer_list<MessageArg> args);
int ShowStatusMessage(UINT id, std::initializer_list<MessageArg> args);
int ShowErrorText(const char* format, std::initializer_list<MessageArg> args);
int ShowWarningText(const char* format, std::initializer_list<MessageArg> args);
int ShowInfoText(const char* format, std::initializer_list<MessageArg> args);
bool AskYesNoText(const char* format, std::initializer_list<MessageArg> args);
int AskYesNoCancelText(const char* format, std::initializer_list<MessageArg> args);
int ShowStatusText(const char* format, std::initializer_list<MessageArg> args);
}  // namespace detail

// Boxes by id. The box functions answer 1 once the box was closed.
// Error icon; catches every exception raised while the message is built or shown
// and then answers 0.
template <typename... Args>
int ShowErrorMessage(UINT id, const Args&... args) {
    return detail::ShowErrorMessage(id, {MessageArg(args)...});
}
// Warning icon.
template <typename... Args>
int ShowMessageId(UINT id, const Args&... args) {
    return detail::ShowMessageId(id, {MessageArg(args)...});
}
// Information icon.
template <typename... Args>
int ShowInfoMessage(UINT id, const Args&... args) {
    return detail::ShowInfoMessage(id, {MessageArg(args)...});
}
// Question: 1 yes, 0 no.
template <typename... Args>
int AskYesNo(UINT id, const Args&... args) {
    return detail::AskYesNo(id, {MessageArg(args)...});
}
// Question: 1 yes, 0 no, 2 cancel.
template <typename... Args>
int AskYesNoCancel(UINT id, const Args&... args) {
    return detail::AskYesNoCancel(id, {MessageArg(args)...});
}

// Boxes by printf-style text.
template <typename... Args>
int ShowErrorText(const char* format, const Args&... args) {
    return detail::ShowErrorText(format, {MessageArg(args)...});
}
template <typename... Args>
int ShowWarningText(const char* format, const Args&... args) {
    return detail::ShowWarningText(format, {MessageArg(args)...});
}
template <typename... Args>
int ShowInfoText(const char* format, const Args&... args) {
    return detail::ShowInfoText(format, {MessageArg(args)...});
}
// True on yes.
template <typename... Args>
bool AskYesNoText(const char* format, const Args&... args) {
    return detail::AskYesNoText(format, {MessageArg(args)...});
}
// 1 yes, 0 no, 2 cancel.
template <typename... Args>
int AskYesNoCancelText(const char* format, const Args&... args) {
    return detail::AskYesNoCancelText(format, {MessageArg(args)...});
}

// The message pane of the main frame's status bar: 1 when the text was set, 0 when
// there is no main window. ShowStatusMessage also answers 0 when showing failed (it
// catches every exception).
template <typename... Args>
int ShowStatusMessage(UINT id, const Args&... args) {
    return detail::ShowStatusMessage(id, {MessageArg(args)...});
}
template <typename... Args>
int ShowStatusText(const char* format, const Args&... args) {
    return detail::ShowStatusText(format, {MessageArg(args)...});
}

// Warning box for severity 2, error box for 3, information box otherwise.
int ShowMessageBySeverity(UINT id, int16_t severity);

// Warning box for severity 2, error box for 3; otherwise the delete question for id
// 40820 (1 yes, 0 no) or an information box (0). `text` is the message's argument.
// Answers 0 for the boxes.
int ShowMessageByType(UINT id, int16_t severity, const char* text);

// The message of an error code: codes from -9999 up through ShowMessageByType with
// `text` as argument (its answer), lower codes through ShowMessageBySeverity (0).
int ShowErrorCode(int32_t code, const char* text);

// A built-in dictionary message, formatted with `text` (the empty text for
// ShowBuiltinMessage). Style 0 or 1: information box, 0. Style 2 or 3: question,
// 1 yes, 0 no. Other styles show nothing (0).
int ShowBuiltinMessage(int style, int table, int index);
int ShowBuiltinMessageArg(int style, int table, int index, const char* text);

// A dictionary error: codes from -9999 up show the built-in entry; lower codes show
// the code's message by severity, or "予期しないエラーが発生しました。" when the code
// has none. Answers what the built-in message answers, else 0.
int ShowDictError(int32_t code, int style, int table, int index);

}  // namespace tq
