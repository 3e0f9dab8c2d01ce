// ScriptStream: a file handle of a script ("&name"), opened for reading, writing or
// appending. Lines read lose one trailing line feed; lines written are written as they
// are. Every operation leaves its code in the status.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tq/script/script_text_file.h"

namespace tq {

class ScriptStream {
  public:
    // The longest path a stream keeps.
    static constexpr size_t kMaxPath = 260;
    // A line read holds at most this many bytes; a longer one arrives in pieces.
    static constexpr int kMaxLine = 15999;

    // 0, -508 for an empty path, -520 when the file does not open or the path is longer
    // than kMaxPath. The mode is "w" or "a" when `mode` begins with that letter, else "r".
    int16_t Open(std::string_view path, std::string_view mode);
    void Close();
    // The next line; empty on every failure: -522 not open, -521 not opened for reading,
    // -525 at the end of the file, -523 another read error (see GetStatus).
    const std::string& ReadLine();
    // 0, -522 not open, -521 opened for reading, -526 a failed write.
    int16_t WriteLine(std::string_view text);
    // 1 when no byte is left to read, 0 otherwise, -522 when not open.
    int16_t IsEof();
    // The code of the last operation; when not open, that of a failed open or -522.
    int16_t GetStatus() const;

    bool IsOpen() const { return file_ != nullptr; }
    char Mode() const { return mode_; }
    const std::string& Path() const { return path_; }
    int32_t LastLength() const { return length_; }

  private:
    UniqueFile file_;
    std::string path_;
    char mode_ = '\0';
    int16_t status_ = 0;
    std::vector<char> buffer_;  // read buffer, mode "r" only
    std::string line_;
    int32_t length_ = 0;
};

}  // namespace tq
