#include "tq/script/script_text_file.h"

#include <cstring>
#include <string>

#include "platform/paths.h"

namespace tq {

UniqueFile OpenTextFile(std::string_view path, const char* mode) {
    if (path.empty()) return nullptr;
    char binaryMode[4] = {'r', '\0', '\0', '\0'};
    for (const char* m = mode; *m; ++m) {
        if (*m == 'w' || *m == 'a') binaryMode[0] = *m;
        if (*m == '+') binaryMode[1] = '+';
    }
    std::strcat(binaryMode, "b");
    return UniqueFile(std::fopen(platform::SjisToNativePath(path).c_str(), binaryMode));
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
        if (buffer[n - 1] == '\n') break;
    }
    buffer[n] = '\0';
    return n == 0 ? nullptr : buffer;
}

int ReadScriptChar(ScriptText& text) {
    int c = std::fgetc(text.file());
    if (c == EOF) return -1;
    return text.scrambled() ? (c ^ kScriptScrambleKey) : c;
}

}  // namespace tq
