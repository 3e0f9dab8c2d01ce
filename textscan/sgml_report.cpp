/*
 * Sends a problem to one of two places: with an error file open it is written there as Shift-JIS
 * bytes behind a prefix, otherwise it goes to the sink as UTF-8. Reports are dropped uncounted
 * while active is false, so a pass must set the flag first. ReportSyntaxError builds its line and
 * leaves the counting to ReportError. ShowError and ShowWarning bypass the flag, the file and the
 * counts.
 */
#include "textscan/sgml_report.h"

#include <map>
#include <mutex>

#include "platform/codepage.h"

namespace textscan {

std::string SjisText(std::string_view utf8) {
    // The reader's few message texts are converted once, not at every warning.
    static std::mutex mutex;
    // The transparent comparator lets find take the string_view without building a string first.
    static std::map<std::string, std::string, std::less<>> converted;
    std::lock_guard<std::mutex> lock(mutex);
    auto found = converted.find(utf8);
    if (found != converted.end()) return found->second;
    std::string out;
    // A text that cannot be converted comes back as its UTF-8 bytes.
    if (!platform::TryUtf8ToSjis(utf8, out)) out.assign(utf8);
    // The cap bounds the memory; once 64 texts are held, a new one is converted at every call.
    if (converted.size() < 64) converted.emplace(std::string(utf8), out);
    return out;
}

// After a failed fopen no file is open, yet path() still names the last one that was opened.
bool SgmlReport::Open(const char* path) {
    Close();
    if (!path || !*path) return false;
    file_ = std::fopen(path, "wb");
    if (!file_) return false;
    path_ = path;
    return true;
}

void SgmlReport::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

// Needs file_ open and adds no line end, so the text must bring its own.
void SgmlReport::Write(const char* prefix, std::string_view text) {
    std::fputs(prefix, file_);
    std::fwrite(text.data(), 1, text.size(), file_);
}

void SgmlReport::ReportError(std::string_view text) {
    if (!active) return;
    ++errorCount;
    if (file_) {
        Write("error: ", text);
    } else {
        textscan::ShowError(*sink_, platform::SjisToUtf8Lossy(text));
    }
}

void SgmlReport::ReportWarning(std::string_view text) {
    if (!active) return;
    if (file_) {
        Write("warning: ", text);
    } else {
        textscan::ShowWarning(*sink_, platform::SjisToUtf8Lossy(text));
    }
}

void SgmlReport::ReportStructureWarning(std::string_view text) {
    if (!active) return;
    ++inconsistency;
    if (file_) {
        Write("warning: ", text);
    } else {
        textscan::ShowWarning(*sink_, platform::SjisToUtf8Lossy(text));
    }
}

void SgmlReport::ReportSyntaxError(std::string_view tokenText, std::string_view message) {
    if (tokenText.size() > kTokenTextLimit) tokenText = tokenText.substr(0, kTokenTextLimit - 1);
    std::string line = messageFileName;
    line += "(";
    line += std::to_string(lineNumber);
    line += SjisText("行目): 'エラー文字 = ");
    line += tokenText;
    line += "': ";
    line += message;
    line += "\r\n";
    ReportError(line);
}

void SgmlReport::ShowError(std::string_view text) {
    textscan::ShowError(*sink_, platform::SjisToUtf8Lossy(text));
}

void SgmlReport::ShowWarning(std::string_view text) {
    textscan::ShowWarning(*sink_, platform::SjisToUtf8Lossy(text));
}

}  // namespace textscan
