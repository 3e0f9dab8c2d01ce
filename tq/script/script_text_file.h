// Files of the script system. Paths are Shift-JIS, as tq holds them. Texts are read as
// text-mode streams on Windows read them (CR LF arrives as LF) and written with LF.
//
// Script and pattern texts may be stored scrambled: a file whose first byte is 0 holds
// every following byte combined by XOR with kScriptScrambleKey. OpenScriptText and its
// readers take either form; the scrambled state belongs to the open file.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace tq {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// fopen of a Shift-JIS path; the mode's letters r, w, a and + count, and the stream is
// always binary (ReadTextLine does the text-mode part). Only a regular file opens: a
// FIFO, a device or a folder gives null at once, and is neither waited on nor emptied.
UniqueFile OpenTextFile(std::string_view path, const char* mode);

// fgets that reads like a text-mode stream: a line ending in CR LF ends in LF. At most
// size - 1 bytes; null at the end of the file before any byte.
char* ReadTextLine(char* buffer, int size, std::FILE* file);

// True when the file opens for reading.
bool IsReadableFile(std::string_view path);

inline constexpr unsigned char kScriptScrambleKey = 0xA7;

class ScriptText {
  public:
    ScriptText(UniqueFile file, bool scrambled) : file_(std::move(file)), scrambled_(scrambled) {}
    std::FILE* file() const { return file_.get(); }
    bool scrambled() const { return scrambled_; }

  private:
    UniqueFile file_;
    bool scrambled_;
};

// Opens a script text; null when the file does not open. An empty file opens as plain.
std::unique_ptr<ScriptText> OpenScriptText(std::string_view path, const char* mode);
// The next line with its line break (at most size - 1 bytes), NUL-terminated; null when
// the file ended before any byte. Scrambled texts keep their bytes as stored (no CR LF
// translation).
char* ReadScriptLine(char* buffer, int size, ScriptText& text);
// The next whole line, however long, without its line break (LF, or CR LF); false when
// the file ended before any byte.
bool ReadWholeScriptLine(ScriptText& text, std::string* line);
// The next byte, or -1 at the end.
int ReadScriptChar(ScriptText& text);
inline void CloseScriptText(std::unique_ptr<ScriptText> text) { text.reset(); }

}  // namespace tq
