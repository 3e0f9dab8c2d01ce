/*
 * Maps numeric error codes to what the user sees and what handlers hand back. An exception carries
 * its code, and name, default message id and table code are looked up in one fixed table on
 * demand. ReportCurrentException rethrows the exception in flight, sorts it by type and has it
 * show its box through ShowMessageBox, which loads the strings and passes them on as Shift-JIS
 * where they fit.
 */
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
    {IEO_UNKNOWN, "Unknown error.", kStrErrFatal},
    {IEO_REGISTRY_GET, "REGISTRY_GET", kStrErrFatal},
    {IEO_REGISTRY_SET, "REGISTRY_SET", kStrErrFatal},
    {IEO_REGISTRY_INVALID, "REGISTRY_INVALID", kStrErrFatal},
    {IEO_RESOURCE_GET, "RESOURCE_GET", kStrErrFatal},
    {IEO_WINDOW_CREATE, "WINDOW_CREATE", kStrErrFatal},
    {IEO_WINDOW_MESSAGE, "WINDOW_MESSAGE", kStrErrFatal},
    {IEO_FILE_OPEN, "FILE_OPEN", kStrErrFatal},
    {IEO_FILE_READ, "FILE_READ", kStrErrFatal},
    {IEO_FILE_WRITE, "FILE_WRITE", kStrErrFatal},
    {IEO_FILE_FORMAT, "FILE_FORMAT", kStrErrFatal},
    {IEO_FILE_PATH, "FILE_PATH", kStrErrFatal},
    {IEO_SERVER_CONNECT, "SERVER_CONNECT", kStrErrFatal},
    {IEO_SERVER_PROPERTY, "SERVER_PROPERTY", kStrErrFatal},
    {IEO_SERVER_ACTION, "SERVER_ACTION", kStrErrFatal},
    {IEO_SYSTEM_INSTANCE, "SYSTEM_INSTANCE", kStrErrFatal},
    {IEO_SYSTEM_LDLIB, "SYSTEM_LDLIB", kStrErrFatal},
    {IEO_SYSTEM_MEMORY, "SYSTE_MEMORY", kStrErrFatal},
    {IEO_COM_ARGUMENT, "COM_ARGUMENT", kStrErrFatal},
    {IEO_COM_QUERYIF, "COM_QUERYIF", kStrErrFatal},
    {IEO_COM_MSHTML, "COM_MSHTML", kStrErrTranslate},
    {IEO_COM_BROWSER, "COM_BROWSER", kStrErrFatal},
    {IEO_INTERNAL_RANGE, "INTERNAL_RANGE", kStrErrFatal},
    {IEO_INTERNAL_IMPLE, "INTERNAL_IMPLE", kStrErrOtherProduct},
    {IEO_INTERNAL_OTHER, "INTERNAL_OTHER", kStrErrFatal},
};

// IEO_SERVER_ERROR (0x505), for one, has no row, so it gets the first: code 0x604, "Unknown
// error.", kStrErrFatal. IEO_UNKNOWN must therefore stay on top.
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

// An id given at construction wins over the table; a flag marks it, so even id 0 counts as given.
uint32_t CIEOException::GetMessageId() const { return hasMessageId_ ? messageId_ : FindRow(code_).messageId; }

uint32_t CIEOException::GetTableCode() const { return FindRow(code_).code; }

std::string CIEOException::GetDescription() const { return FindRow(code_).name; }

void CIEOException::ShowMessage() const { ShowMessageBox(GetMessageId(), platform::MessageIcon::Error); }

// errno is copied during construction, so build this before another call can overwrite it.
CIEOSystemException::CIEOSystemException() : CIEOException(IEO_UNKNOWN), systemError_(errno) {}

std::string CIEOSystemException::GetDescription() const { return std::strerror(systemError_); }

platform::MessageAnswer ShowMessageBox(uint32_t textId, platform::MessageIcon icon, platform::MessageButtons buttons) {
    const std::string caption = LoadStringToBstr(kStrCaption);
    const std::string text = LoadStringToBstr(textId);
    return platform::GetMessageUi().ShowMessageBox(ToMessageText(text), ToMessageText(caption), icon, buttons);
}

uint32_t ReportCurrentException(const char* where) {
    auto show = [where](const CIEOException& e) {
        try {
            e.ShowMessage();
        } catch (...) {
            // Prints the raw code, which may differ from the table code returned below.
            std::fprintf(stderr, "IEOltrex: %s: %s (0x%X)\n", where, e.GetDescription().c_str(), e.GetCode());
        }
        return e.GetTableCode();
    };
    try {
        // Needs an exception in flight: a bare throw outside a catch block ends in std::terminate.
        throw;
    } catch (const CIEOException& e) {
        return show(e);
    } catch (...) {
        // A std::bad_alloc, for example, comes out as 0x604 and its own text is lost.
        return show(CIEOException(IEO_UNKNOWN));
    }
}

}  // namespace ieoltrex
