/*
 * Formats reports into the log and keeps the two counts a caller reads afterwards. The
 * printf-style calls build their text first; then Report writes file and line, ShowLine the source
 * text and, for the line being read, ShowCaret the place. Reports that give up an entry count the
 * error before they throw, so the count is right once the entry loop has caught the exception.
 * With a null log nothing is written, but counting and throwing go on.
 */
#include "tq/dictionary/source_reporter.h"

#include <cstdarg>
#include <map>
#include <vector>

#include "tq/core/sjis_text.h"

namespace tq {

namespace {

// Measures with a null buffer, then writes. Measuring uses up its argument list, so it works on a
// copy and leaves `args` fresh for the second pass. Empty or failed formatting gives an empty
// string.
std::string Vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}

}  // namespace

// The table is converted once, on first use, and then kept, so the returned pointer stays valid
// between calls.
const char* SourceMessageText(int number) {
    static const std::map<int, std::string> texts = [] {
        const std::pair<int, const char*> utf8[] = {
            {0, "文法エラーです"},
            {1, "テーブルがオーバーフローしました"},
            {4, "品詞とコードがあっていません"},
            {5, "品詞と活用型があっていません"},
            {6, "文法エラーです"},
            {7, "活用形が足りません"},
            {8, "活用形が多過ぎます"},
            {9, "格番号の順序が変です"},
            {14, "辞書ソース行が長過ぎます"},
            {16, "品詞が二重に定義されています"},
            {17, "活用型が二重に定義されています"},
            {18, "品詞が推定出来ませんでした"},
            {19, "活用型が推定出来ませんでした"},
            {20, "100 バイトを超える見出し語は登録できません"},
            {21, "50 文字を超える見出し語は登録できません"},
            {22, "訳語の 240 バイトを超える部分は切捨てられます"},
        };
        std::map<int, std::string> m;
        for (const auto& [n, text] : utf8) m[n] = SjisText(text).str();
        return m;
    }();
    auto it = texts.find(number);
    return it == texts.end() ? nullptr : it->second.c_str();
}

void EntrySourceReporter::Set(std::FILE* log, const std::string& fileName, const int* line,
                              const std::string* lineBuffer, const size_t* readPosition) {
    log_ = log;
    fileName_ = fileName.substr(0, 259);
    line_ = line;
    lineBuffer_ = lineBuffer;
    readPosition_ = readPosition;
    errors_ = 0;
    warnings_ = 0;
}

// Markers are replaced one for one in a copy: the columns still match the caret, and the caller's
// buffer keeps its markers.
void EntrySourceReporter::ShowLine(const std::string& text) {
    if (!log_ || text.empty()) return;
    std::string shown = text;
    for (char& c : shown) {
        if (c == 0x7F) c = '"';
    }
    std::fprintf(log_, "|%s\n", shown.c_str());
}

void EntrySourceReporter::ShowCaret() {
    if (!log_ || !readPosition_) return;
    std::fputc('|', log_);
    // One blank per byte read, after the same '|' that ShowLine prints; read position 3 puts three
    // blanks before the arrow.
    for (size_t i = 0; i < *readPosition_; ++i) std::fputc(' ', log_);
    std::fputs("<---\n", log_);
}

void EntrySourceReporter::Report(const std::string& text, int line) {
    if (!log_) return;
    std::fprintf(log_, "%s:%d %s\n", fileName_.c_str(), line, text.c_str());
}

void EntrySourceReporter::Error(int message) {
    const char* text = SourceMessageText(message);
    ErrorText(text ? text : "");
}

void EntrySourceReporter::ErrorText(const std::string& text) {
    Report(text, line_ ? *line_ : 0);
    if (lineBuffer_) ShowLine(*lineBuffer_);
    ShowCaret();
    ++errors_;
    throw SourceEntryAbandoned{};
}

void EntrySourceReporter::Errorf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = Vformat(format, args);
    va_end(args);
    ErrorText(text);
}

// Number and text come from the caller. No caret is drawn, because the read position belongs to
// the current line, not to the saved one.
void EntrySourceReporter::LineErrorf(int line, const std::string& savedLine, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = Vformat(format, args);
    va_end(args);
    Report(text, line);
    ShowLine(savedLine);
    ++errors_;
    throw SourceEntryAbandoned{};
}

void EntrySourceReporter::Warning(int message, bool countsAsError) {
    const char* text = SourceMessageText(message);
    Report(text ? text : "", line_ ? *line_ : 0);
    if (lineBuffer_) ShowLine(*lineBuffer_);
    ShowCaret();
    if (countsAsError) {
        ++errors_;
    } else {
        ++warnings_;
    }
}

// Counts as an error but returns normally, so the entry goes on.
void EntrySourceReporter::Notice(const std::string& text) {
    Report(text, line_ ? *line_ : 0);
    if (lineBuffer_) ShowLine(*lineBuffer_);
    ShowCaret();
    ++errors_;
}

}  // namespace tq
