#include "ieoltrex/ieo_exception.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ieoltrex/satellite_strings.h"
#include "platform/codepage.h"

namespace ieoltrex {
namespace {

struct ErrorRow {
    uint32_t code;
    const char* name;
    uint32_t messageId;
};

// Searched from the top; a code not found uses the first row.
constexpr ErrorRow kErrorTable[] = {
    {IEO_UNKNOWN, "Unknown error.", IDS_ERR_FATAL},
    {IEO_REGISTRY_GET, "REGISTRY_GET", IDS_ERR_FATAL},
    {IEO_REGISTRY_SET, "REGISTRY_SET", IDS_ERR_FATAL},
    {IEO_REGISTRY_INVALID, "REGISTRY_INVALID", IDS_ERR_FATAL},
    {IEO_RESOURCE_GET, "RESOURCE_GET", IDS_ERR_FATAL},
    {IEO_WINDOW_CREATE, "WINDOW_CREATE", IDS_ERR_FATAL},
    {IEO_WINDOW_MESSAGE, "WINDOW_MESSAGE", IDS_ERR_FATAL},
    {IEO_FILE_OPEN, "FILE_OPEN", IDS_ERR_FATAL},
    {IEO_FILE_READ, "FILE_READ", IDS_ERR_FATAL},
    {IEO_FILE_WRITE, "FILE_WRITE", IDS_ERR_FATAL},
    {IEO_FILE_FORMAT, "FILE_FORMAT", IDS_ERR_FATAL},
    {IEO_FILE_PATH, "FILE_PATH", IDS_ERR_FATAL},
    {IEO_SERVER_CONNECT, "SERVER_CONNECT", IDS_ERR_FATAL},
    {IEO_SERVER_PROPERTY, "SERVER_PROPERTY", IDS_ERR_FATAL},
    {IEO_SERVER_ACTION, "SERVER_ACTION", IDS_ERR_FATAL},
    {IEO_SYSTEM_INSTANCE, "SYSTEM_INSTANCE", IDS_ERR_FATAL},
    {IEO_SYSTEM_LDLIB, "SYSTEM_LDLIB", IDS_ERR_FATAL},
    {IEO_SYSTEM_MEMORY, "SYSTE_MEMORY", IDS_ERR_FATAL},
    {IEO_COM_ARGUMENT, "COM_ARGUMENT", IDS_ERR_FATAL},
    {IEO_COM_QUERYIF, "COM_QUERYIF", IDS_ERR_FATAL},
    {IEO_COM_MSHTML, "COM_MSHTML", IDS_ERR_TRANSLATE},
    {IEO_COM_BROWSER, "COM_BROWSER", IDS_ERR_FATAL},
    {IEO_INTERNAL_RANGE, "INTERNAL_RANGE", IDS_ERR_FATAL},
    {IEO_INTERNAL_IMPLE, "INTERNAL_IMPLE", IDS_ERR_OTHER_PRODUCT},
    {IEO_INTERNAL_OTHER, "INTERNAL_OTHER", IDS_ERR_FATAL},
};

const ErrorRow& FindRow(uint32_t code) {
    for (const ErrorRow& row : kErrorTable) {
        if (row.code == code) return row;
    }
    return kErrorTable[0];
}

// The message layer takes Shift-JIS; a text it cannot hold goes as it is.
std::string ToMessageText(const std::string& utf8) {
    std::string sjis;
    return platform::TryUtf8ToSjis(utf8, sjis) ? sjis : utf8;
}

}  // namespace

uint32_t CIEOException::GetMessageId() const { return hasMessageId_ ? messageId_ : FindRow(code_).messageId; }

uint32_t CIEOException::GetTableCode() const { return FindRow(code_).code; }

std::string CIEOException::GetDescription() const { return FindRow(code_).name; }

void CIEOException::ShowMessage() const { ShowMessageBox(GetMessageId(), platform::MessageIcon::Error); }

CIEOSystemException::CIEOSystemException() : CIEOException(IEO_UNKNOWN), systemError_(errno) {}

std::string CIEOSystemException::GetDescription() const { return std::strerror(systemError_); }

platform::MessageAnswer ShowMessageBox(uint32_t textId, platform::MessageIcon icon, platform::MessageButtons buttons) {
    const std::string caption = LoadStringToBstr(IDS_CAPTION);
    const std::string text = LoadStringToBstr(textId);
    return platform::GetMessageUi().ShowMessageBox(ToMessageText(text), ToMessageText(caption), icon, buttons);
}

uint32_t ReportCurrentException(const char* where) {
    auto show = [where](const CIEOException& e) {
        try {
            e.ShowMessage();
        } catch (...) {
            std::fprintf(stderr, "IEOltrex: %s: %s (0x%X)\n", where, e.GetDescription().c_str(), e.GetCode());
        }
        return e.GetTableCode();
    };
    try {
        throw;
    } catch (const CIEOException& e) {
        return show(e);
    } catch (...) {
        return show(CIEOException(IEO_UNKNOWN));
    }
}

}  // namespace ieoltrex
