// The add-in's failures: an error code from one fixed table, with the message the user
// is shown. Handlers that face the user catch, report through ReportException and carry
// on; worker tasks keep the code instead of throwing.
#pragma once

#include <cstdint>
#include <string>

#include "ieoltrex/string_ids.h"
#include "platform/message_ui.h"

namespace ieoltrex {

enum IEOErrorCode : uint32_t {
    IEO_REGISTRY_GET = 0x101,
    IEO_REGISTRY_SET = 0x102,
    IEO_REGISTRY_INVALID = 0x103,
    IEO_RESOURCE_GET = 0x201,
    IEO_WINDOW_CREATE = 0x301,
    IEO_WINDOW_MESSAGE = 0x302,
    IEO_FILE_OPEN = 0x401,
    IEO_FILE_READ = 0x402,
    IEO_FILE_WRITE = 0x403,
    IEO_FILE_FORMAT = 0x404,
    IEO_FILE_PATH = 0x405,
    IEO_SERVER_CONNECT = 0x501,
    IEO_SERVER_PROPERTY = 0x502,
    IEO_SERVER_ACTION = 0x503,
    IEO_SERVER_ERROR = 0x505,  // a failing client-library call; not in the table
    IEO_PAGE_UNCHANGED = 0x506,  // the engine gave the page back as it was; not in the table
    IEO_SYSTEM_INSTANCE = 0x601,
    IEO_SYSTEM_LDLIB = 0x602,
    IEO_SYSTEM_MEMORY = 0x603,
    IEO_UNKNOWN = 0x604,
    IEO_COM_ARGUMENT = 0x701,
    IEO_COM_QUERYIF = 0x702,
    IEO_COM_MSHTML = 0x703,
    IEO_COM_BROWSER = 0x704,
    IEO_INTERNAL_RANGE = 0x705,
    IEO_INTERNAL_IMPLE = 0x706,
    IEO_INTERNAL_OTHER = 0x707,
};

class CIEOException {
  public:
    explicit CIEOException(uint32_t code) : code_(code) {}
    CIEOException(uint32_t code, uint32_t messageId) : code_(code), messageId_(messageId), hasMessageId_(true) {}
    virtual ~CIEOException() = default;

    uint32_t GetCode() const { return code_; }
    uint32_t GetMessageId() const;
    uint32_t GetTableCode() const;
    virtual std::string GetDescription() const;
    // A box without owner with the code's message and the error icon.
    void ShowMessage() const;

  private:
    uint32_t code_;
    uint32_t messageId_ = 0;
    bool hasMessageId_ = false;
};

// Carries errno of the failed system call, taken when it is built.
class CIEOSystemException : public CIEOException {
  public:
    CIEOSystemException();
    explicit CIEOSystemException(int systemError) : CIEOException(IEO_UNKNOWN), systemError_(systemError) {}
    std::string GetDescription() const override;
    int GetSystemError() const { return systemError_; }

  private:
    int systemError_;
};

class CIEOServerException : public CIEOException {
  public:
    explicit CIEOServerException(int32_t hr) : CIEOException(IEO_SERVER_ERROR), hr_(hr) {}
    int32_t GetResult() const { return hr_; }

  private:
    int32_t hr_;
};

// Loads caption (kStrCaption) and text (textId) and shows them; a missing string is
// IEO_RESOURCE_GET.
platform::MessageAnswer ShowMessageBox(uint32_t textId, platform::MessageIcon icon,
                                       platform::MessageButtons buttons = platform::MessageButtons::Ok);

// The one reporting sequence of every catching handler, called inside a catch block: an
// add-in exception shows its message, anything else is reported as IEO_UNKNOWN. Answers
// the table code. When the box itself cannot be built (its strings missing), the code
// and place go to standard error instead; nothing escapes.
uint32_t ReportCurrentException(const char* where);

}  // namespace ieoltrex
