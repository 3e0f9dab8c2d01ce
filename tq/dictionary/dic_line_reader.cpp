/*
 * Reads dictionary text files line by line, treating double-byte characters as units and keeping
 * count of the current line. CDicLineReader takes its lines from ReadDicLine, or from a single
 * slot that PushBack fills.
 */
#include "tq/dictionary/dic_line_reader.h"

#include "tq/core/sjis_chars.h"
#include "tq/dictionary/dict_text_utils.h"

namespace tq {

int ReadDicLine(std::string& out, size_t size, std::FILE* file) {
    out.clear();
    const size_t room = size ? size - 1 : 0;
    bool any = false;
    bool dropping = false;
    for (;;) {
        // The unlocked read needs the stream to be used by one thread at a time.
        const int c = getc_unlocked(file);
        if (c == EOF) return any ? 0 : 1;
        any = true;
        if (c == '\n') return 0;
        if (c == '\r') continue;
        if (IsSjisLeadByte(static_cast<unsigned char>(c))) {
            const int trail = getc_unlocked(file);
            if (trail == EOF) return 0;
            // A line feed ends the line even behind a lead byte, which is then dropped; taking it
            // as a trail byte would join two lines.
            if (trail == '\n') return 0;
            if (dropping || out.size() + 2 > room) {
                // Once a character has been left out, shorter ones after it must not slip into the
                // remaining byte.
                dropping = true;
                continue;
            }
            out += static_cast<char>(c);
            out += static_cast<char>(trail);
            continue;
        }
        if (!dropping && out.size() < room) out += static_cast<char>(c);
    }
}

CDicLineReader::CDicLineReader(const std::string& path) : path_(path.c_str()) {
    file_ = std::fopen(path.c_str(), "r");
    if (!file_) return;
    if (IsBinaryTextFile(file_)) {
        std::fclose(file_);
        file_ = nullptr;
        return;
    }
    totalLines_ = CountFileLines(file_);
}

CDicLineReader::~CDicLineReader() {
    if (file_) std::fclose(file_);
}

bool CDicLineReader::ReadLine(SmallString& out) {
    if (!takeNext_) {
        takeNext_ = true;
        out = pushed_;
        ++currentLine_;
        return true;
    }
    if (!file_) return false;
    std::string line;
    if (ReadDicLine(line, 1026, file_) == 1) return false;
    out = SmallString(std::move(line));
    ++currentLine_;
    return true;
}

// There is one slot, so a second call before the next ReadLine replaces the first line. The count
// goes down here and up again when the line is reread.
void CDicLineReader::PushBack(const SmallString& line) {
    pushed_ = line;
    takeNext_ = false;
    --currentLine_;
}

}  // namespace tq
