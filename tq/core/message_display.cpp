/*
 * Shows messages as boxes, questions or status text through the platform's message layer. Text
 * comes from the string table by id, from a caller's format or from the built-in tables, and is
 * formatted before it reaches Box, YesNo, YesNoCancel or Status. Error codes are first mapped to
 * an id and a severity, and the severity picks the kind of box. While a box is up, its id can be
 * read through ShowingMessageId on the same thread.
 */
#include "tq/core/message_display.h"

#include <string>
#include <utility>

#include "platform/codepage.h"
#include "platform/message_ui.h"
#include "platform/string_table.h"
#include "tq/core/builtin_messages.h"
#include "tq/core/core_message_texts.h"
#include "tq/core/error_codes.h"

namespace tq {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

thread_local UINT g_showingId = 0;

// The id of the box on its way through the message layer (0 for a box of text).
class Showing {
  public:
    // Saves the id of an outer box, so that a box opened while another is showing gives the outer
    // id back when it closes.
    explicit Showing(UINT id) : saved_(std::exchange(g_showingId, id)) {}
    ~Showing() { g_showingId = saved_; }
    Showing(const Showing&) = delete;
    Showing& operator=(const Showing&) = delete;

  private:
    UINT saved_;
};

int Box(const CString& text, MessageIcon icon, UINT id = 0) {
    Showing showing(id);
    platform::GetMessageUi().ShowMessageBox(text.str(), "", icon, MessageButtons::Ok);
    return 1;
}

int YesNo(const CString& text, UINT id = 0) {
    Showing showing(id);
    MessageAnswer a = platform::GetMessageUi().ShowMessageBox(text.str(), "", MessageIcon::Question,
                                                              MessageButtons::YesNo);
    return a == MessageAnswer::Yes ? kAnswerYes : kAnswerNo;
}

int YesNoCancel(const CString& text, UINT id = 0) {
    Showing showing(id);
    MessageAnswer a = platform::GetMessageUi().ShowMessageBox(text.str(), "", MessageIcon::Question,
                                                              MessageButtons::YesNoCancel);
    switch (a) {
        case MessageAnswer::Yes:
            return kAnswerYes;
        case MessageAnswer::No:
            return kAnswerNo;
        default:
            return kAnswerCancel;
    }
}

int Status(const CString& text) {
    return platform::GetMessageUi().SetStatusText(text.str()) ? 1 : 0;
}

const std::string& UnexpectedErrorText() {
    static const std::string text = platform::Utf8ToSjis("予期しないエラーが発生しました。");
    return text;
}

}  // namespace

UINT ShowingMessageId() {
    return g_showingId;
}

// Tries the text of the id, then the table's not-found text, then a fixed English one. Both
// fallbacks drop the caller's arguments and show the missing id instead.
CString LoadMessageText(UINT id, std::initializer_list<MessageArg> args) {
    EnsureCoreMessageTexts();
    const platform::StringTable& table = platform::GetStringTable();
    if (auto text = table.Find(id)) return FormatMessageText(text->c_str(), args);
    if (auto fallback = table.Find(kMsgIdNotFound))
        return FormatMessageText(fallback->c_str(), {id});
    return FormatMessageText("No Message ID. ID = %d", {id});
}

namespace detail {

// Formatting and showing both lie inside the try, so a failure while reporting an error gives 0
// instead of an exception; ShowMessageId and ShowInfoMessage let it pass to the caller.
int ShowErrorMessage(UINT id, std::initializer_list<MessageArg> args) {
    try {
        return Box(LoadMessageText(id, args), MessageIcon::Error, id);
    } catch (...) {
        return 0;
    }
}

int ShowMessageId(UINT id, std::initializer_list<MessageArg> args) {
    return Box(LoadMessageText(id, args), MessageIcon::Warning, id);
}

int ShowInfoMessage(UINT id, std::initializer_list<MessageArg> args) {
    return Box(LoadMessageText(id, args), MessageIcon::Information, id);
}

int AskYesNo(UINT id, std::initializer_list<MessageArg> args) {
    return YesNo(LoadMessageText(id, args), id);
}

int AskYesNoCancel(UINT id, std::initializer_list<MessageArg> args) {
    return YesNoCancel(LoadMessageText(id, args), id);
}

int ShowStatusMessage(UINT id, std::initializer_list<MessageArg> args) {
    try {
        // Tested before the text is loaded, so without a main window nothing is looked up or
        // formatted.
        if (!platform::GetMessageUi().HasMainWindow()) return 0;
        return Status(LoadMessageText(id, args));
    } catch (...) {
        return 0;
    }
}

int ShowErrorText(const char* format, std::initializer_list<MessageArg> args) {
    return Box(FormatMessageText(format, args), MessageIcon::Error);
}

int ShowWarningText(const char* format, std::initializer_list<MessageArg> args) {
    return Box(FormatMessageText(format, args), MessageIcon::Warning);
}

int ShowInfoText(const char* format, std::initializer_list<MessageArg> args) {
    return Box(FormatMessageText(format, args), MessageIcon::Information);
}

bool AskYesNoText(const char* format, std::initializer_list<MessageArg> args) {
    return YesNo(FormatMessageText(format, args)) == kAnswerYes;
}

int AskYesNoCancelText(const char* format, std::initializer_list<MessageArg> args) {
    return YesNoCancel(FormatMessageText(format, args));
}

int ShowStatusText(const char* format, std::initializer_list<MessageArg> args) {
    if (!platform::GetMessageUi().HasMainWindow()) return 0;
    return Status(FormatMessageText(format, args));
}

}  // namespace detail

int ShowMessageBySeverity(UINT id, int16_t severity) {
    if (severity == kSeverityWarning) return ShowMessageId(id);
    if (severity == kSeverityError) return ShowErrorMessage(id);
    // Severities 0 and 1 end here, as does a value outside the four.
    return ShowInfoMessage(id);
}

int ShowMessageByType(UINT id, int16_t severity, const char* text) {
    if (severity == kSeverityWarning) {
        ShowMessageId(id, text);
        return 0;
    }
    if (severity == kSeverityError) {
        ShowErrorMessage(id, text);
        return 0;
    }
    // Reached only with a severity other than 2 and 3. This is the one id whose answer gets back
    // to the caller; the other paths return 0.
    if (id == kMsgDeleteHeadwordQuestion) return AskYesNo(id, text);
    ShowInfoMessage(id, text);
    return 0;
}

int ShowErrorCode(int32_t code, const char* text) {
    int16_t severity = kSeverityWarning;
    UINT id = ErrorCodeToMessage(code, &severity);
    // Codes below -9999, the dictionary syntax and engine server families, are shown without
    // `text`: -10003 gives message 40803 as a warning. A code not in the table arrives with id 0
    // and the warning severity.
    if (code >= -9999) return ShowMessageByType(id, severity, text);
    ShowMessageBySeverity(id, severity);
    return 0;
}

int ShowBuiltinMessageArg(int style, int table, int index, const char* text) {
    if (style < 0 || style > 3) return 0;
    std::string format = BuiltinMessageText(table, index);
    CString message = FormatMessageText(format.c_str(), {text ? text : ""});
    // Styles 0 and 1 inform and return 0; 2 and 3 ask and return the yes/no answer.
    if (style <= 1) {
        Box(message, MessageIcon::Information);
        return 0;
    }
    return YesNo(message);
}

int ShowBuiltinMessage(int style, int table, int index) {
    return ShowBuiltinMessageArg(style, table, index, "");
}

// The caller's style, table and index count only for codes from -9999 up. Lower ones use their own
// message: -30011 shows 40861 as an error, while -10016 has no entry and gets the general text.
int ShowDictError(int32_t code, int style, int table, int index) {
    if (code >= -9999) return ShowBuiltinMessage(style, table, index);
    int16_t severity = kSeverityWarning;
    UINT id = ErrorCodeToMessage(code, &severity);
    if (id == 0) {
        Box(CString(UnexpectedErrorText()), MessageIcon::None);
        return 0;
    }
    ShowMessageBySeverity(id, severity);
    return 0;
}

}  // namespace tq
