// Line reading of dictionary text files: a Shift-JIS-safe line function and a reader
// that counts lines, refuses binary files and can push a line back.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "tq/dictionary/small_string.h"

namespace tq {

// Reads to the next LF or the end of the file into at most size - 1 bytes: CR bytes are
// dropped, a double-byte character is stored whole or not at all (and the rest of the
// line with it), the line is always read to its end. 1 when the end of the file came
// before anything was read, else 0.
int ReadDicLine(std::string& out, size_t size, std::FILE* file);

class CDicLineReader {
  public:
    // Opens the file for reading and counts its lines; a file whose first kilobyte holds
    // control characters is not opened.
    explicit CDicLineReader(const std::string& path);
    ~CDicLineReader();
    CDicLineReader(const CDicLineReader&) = delete;
    CDicLineReader& operator=(const CDicLineReader&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    // The next line (a pushed-back one first); false at the end. A line longer than
    // 1,024 bytes arrives with 1,025.
    bool ReadLine(SmallString& out);
    void PushBack(const SmallString& line);
    int totalLines() const { return totalLines_; }
    int currentLine() const { return currentLine_; }
    const SmallString& path() const { return path_; }

  private:
    std::FILE* file_ = nullptr;
    bool takeNext_ = true;
    SmallString pushed_;
    int totalLines_ = 0;
    int currentLine_ = 0;
    SmallString path_;
};

}  // namespace tq
