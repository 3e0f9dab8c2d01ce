/*
 * Opens files by their Shift-JIS path and reads them by line or by byte. OpenTextFile is the way
 * in for plain streams, and OpenScriptText builds on it: it looks at the first byte once and keeps
 * the answer in the ScriptText. The script readers ask that object on each call whether to undo
 * the XOR, so no caller has to know which form a file has.
 */
#include "tq/script/script_text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/paths.h"
#include "platform/regular_file.h"

namespace tq {

UniqueFile OpenTextFile(std::string_view path, const char* mode) {
    if (path.empty()) return nullptr;
    char which = 'r';
    bool update = false;
    for (const char* m = mode; *m; ++m) {
        if (*m == 'w' || *m == 'a') which = *m;
        if (*m == '+') update = true;
    }
    // A script names its files itself: a FIFO or a device there would hang the open or
    // the first read for good, out of reach of the stop key. Opened without waiting,
    // only a regular file is kept.
    int flags = update ? O_RDWR : (which == 'r' ? O_RDONLY : O_WRONLY);
    // Mode "r+" needs an existing file, while "w" and "a" create one.
    if (which != 'r') flags |= O_CREAT;
    if (which == 'a') flags |= O_APPEND;
    int fd = platform::OpenRegularFile(platform::SjisToNativePath(path), flags, which == 'w');
    if (fd < 0) return nullptr;
    // The zeros give strcat its end, and the longest result, "w+b" with its NUL, fills the four
    // bytes exactly.
    char streamMode[4] = {which, '\0', '\0', '\0'};
    if (update) streamMode[1] = '+';
    std::strcat(streamMode, "b");
    std::FILE* file = ::fdopen(fd, streamMode);
    // Without a stream nothing owns the descriptor, so it is closed here.
    if (file == nullptr) ::close(fd);
    return UniqueFile(file);
}

char* ReadTextLine(char* buffer, int size, std::FILE* file) {
    if (std::fgets(buffer, size, file) == nullptr) return nullptr;
    size_t n = std::strlen(buffer);
    if (n >= 2 && buffer[n - 1] == '\n' && buffer[n - 2] == '\r') {
        buffer[n - 2] = '\n';
        buffer[n - 1] = '\0';
    }
    return buffer;
}

bool IsReadableFile(std::string_view path) {
    return OpenTextFile(path, "r") != nullptr;
}

std::unique_ptr<ScriptText> OpenScriptText(std::string_view path, const char* mode) {
    UniqueFile file = OpenTextFile(path, mode);
    if (!file) return nullptr;
    int first = std::fgetc(file.get());
    // The marker byte is already consumed, so the readers start at the first scrambled byte; a
    // plain text gets its first byte back by the rewind.
    if (first == 0) return std::make_unique<ScriptText>(std::move(file), true);
    if (first != EOF) std::rewind(file.get());
    return std::make_unique<ScriptText>(std::move(file), false);
}

char* ReadScriptLine(char* buffer, int size, ScriptText& text) {
    if (size <= 0) return nullptr;
    if (!text.scrambled()) return ReadTextLine(buffer, size, text.file());
    int n = 0;
    while (n < size - 1) {
        int c = std::fgetc(text.file());
        if (c == EOF) break;
        buffer[n++] = static_cast<char>(c ^ kScriptScrambleKey);
        // The test is on the decoded byte: a line feed is stored as 0x0A ^ 0xA7 = 0xAD.
        if (buffer[n - 1] == '\n') break;
    }
    buffer[n] = '\0';
    return n == 0 ? nullptr : buffer;
}

bool ReadWholeScriptLine(ScriptText& text, std::string* line) {
    line->clear();
    char buffer[4096];
    bool read = false;
    while (ReadScriptLine(buffer, sizeof buffer, text)) {
        read = true;
        line->append(buffer);
        if (!line->empty() && line->back() == '\n') break;
    }
    if (!read) return false;
    if (!line->empty() && line->back() == '\n') line->pop_back();
    // A CR is still here after a scrambled line, or when the CR and the LF of a plain one fell
    // into two pieces.
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return true;
}

int ReadScriptChar(ScriptText& text) {
    int c = std::fgetc(text.file());
    if (c == EOF) return -1;
    return text.scrambled() ? (c ^ kScriptScrambleKey) : c;
}

}  // namespace tq
