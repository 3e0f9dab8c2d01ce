// Where the SGML reader's problems go: an error file when the caller names one, else the
// caller's message sink; with the counts of errors and structure warnings of a pass.
// Lines are Shift-JIS bytes, as the document's own names are; the sink gets them as UTF-8.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "textscan/scanner_runtime.h"

namespace textscan {

// A UTF-8 message text of the reader as Shift-JIS bytes.
std::string SjisText(std::string_view utf8);

class SgmlReport {
public:
    static constexpr size_t kTokenTextLimit = 128;

    explicit SgmlReport(MessageSink* sink = nullptr) : sink_(sink ? sink : &StderrMessageSink()) {}
    ~SgmlReport() { Close(); }
    SgmlReport(const SgmlReport&) = delete;
    SgmlReport& operator=(const SgmlReport&) = delete;

    void SetSink(MessageSink* sink) { sink_ = sink ? sink : &StderrMessageSink(); }
    MessageSink& sink() { return *sink_; }

    // Opens the error file "wb"; false when it cannot be opened (reports then go to
    // the sink).
    bool Open(const char* path);
    void Close();
    bool isOpen() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }

    // Reports count only while a pass is running (the reader is current).
    bool active = false;
    int32_t errorCount = 0;
    int32_t inconsistency = 0;
    std::string messageFileName;  // Shift-JIS
    int32_t lineNumber = 1;

    // Texts are Shift-JIS.
    void ReportError(std::string_view text);
    void ReportWarning(std::string_view text);
    void ReportStructureWarning(std::string_view text);
    // "%s(%ld行目): 'エラー文字 = %s': %s\r\n" with the message file name, the line, the
    // token text (cut to 127 bytes when longer than 128) and the message.
    void ReportSyntaxError(std::string_view tokenText, std::string_view message);

    // A message box of the pass summary (no error file involved).
    void ShowError(std::string_view text);
    void ShowWarning(std::string_view text);

private:
    void Write(const char* prefix, std::string_view text);

    MessageSink* sink_;
    std::FILE* file_ = nullptr;
    std::string path_;
};

}  // namespace textscan
