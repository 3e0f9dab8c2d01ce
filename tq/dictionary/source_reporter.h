// The error reporter of dictionary source compilation and row import: every error and
// warning goes to the log with the file name, the line number, the offending line and a
// caret under the place of the error, and is counted. An error abandons its entry: the
// report throws SourceEntryAbandoned, which the entry loop catches (RunSourceChecked).
#pragma once

#include <cstdio>
#include <string>

namespace tq {

// Numbers of the source messages (SourceMessageText).
constexpr int kSrcMsgSyntax = 0, kSrcMsgOverflow = 1, kSrcMsgPosCode = 4, kSrcMsgPosClass = 5,
              kSrcMsgSyntax2 = 6, kSrcMsgFewForms = 7, kSrcMsgManyForms = 8, kSrcMsgCaseOrder = 9,
              kSrcMsgLongLine = 14, kSrcMsgPosTwice = 16, kSrcMsgClassTwice = 17, kSrcMsgNoPos = 18,
              kSrcMsgNoClass = 19, kSrcMsgHeadwordBytes = 20, kSrcMsgHeadwordChars = 21, kSrcMsgCutWord = 22;

// The Shift-JIS text of a message number, or null for a number without text.
const char* SourceMessageText(int number);

// The "jump" of an error report back to the entry loop.
struct SourceEntryAbandoned {};

class EntrySourceReporter {
  public:
    // Clears both counts. The pointers are read at each report: the current line
    // number, the line being read (quote markers 0x7F are shown as '"') and, when known,
    // the read position in it.
    void Set(std::FILE* log, const std::string& fileName, const int* line, const std::string* lineBuffer,
             const size_t* readPosition);

    int errors() const { return errors_; }
    int warnings() const { return warnings_; }

    [[noreturn]] void Error(int message);
    [[noreturn]] void ErrorText(const std::string& text);
    [[noreturn]] void Errorf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    [[noreturn]] void LineErrorf(int line, const std::string& savedLine, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    void Warning(int message, bool countsAsError);
    void Notice(const std::string& text);

  private:
    void Report(const std::string& text, int line);
    void ShowLine(const std::string& text);
    void ShowCaret();

    std::FILE* log_ = nullptr;
    std::string fileName_;
    const int* line_ = nullptr;
    const std::string* lineBuffer_ = nullptr;
    const size_t* readPosition_ = nullptr;
    int errors_ = 0;
    int warnings_ = 0;
};

// Runs the work under the reporter's jump target: 0 when it finished, 2 when a report
// abandoned it.
template <class Work>
int RunSourceChecked(Work&& work) {
    try {
        work();
        return 0;
    } catch (const SourceEntryAbandoned&) {
        return 2;
    }
}

}  // namespace tq
