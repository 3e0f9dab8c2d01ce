/*
 * Finds and swaps file extensions, tells binary files from text, and finds words in Shift-JIS
 * text. The word search rests on ClassifySjisChar, which gives both the class and the byte length
 * of a character, so a scan that starts on a character boundary stays on one.
 */
#include "tq/writing/text_utilities.h"

#include <cstdio>
#include <cstring>

#include "platform/paths.h"

namespace tq {

namespace {

// The gap between the two ranges holds the half-width katakana, which are single bytes.
bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Gives the offset of the last dot, or -1 when that dot belongs to a folder, as in "a.b/c".
// Searching by byte works for Shift-JIS, whose trail bytes start at 0x40, above both '.' and '/'.
int ExtensionStart(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* dot = std::strrchr(path, '.');
    if (!dot || (slash && dot < slash)) return -1;
    return static_cast<int>(dot - path);
}

bool IsKana(int c) {
    return c == kSjisHiragana || c == kSjisKatakana;
}

}  // namespace

bool HasExtension(const char* path, const char* extension) {
    if (!path || !extension) return false;
    int dot = ExtensionStart(path);
    return dot >= 0 && strcasecmp(path + dot, extension) == 0;
}

CString ReplaceExtension(const CString& path, const char* extension) {
    int dot = ExtensionStart(path.GetString());
    // Without an extension the new one is appended: "a/b" becomes "a/b.txt".
    CString stem = dot < 0 ? path : path.Left(dot);
    return stem + extension;
}

int IsBinaryFile(const char* path) {
    if (!path) return 0;
    FILE* file = std::fopen(platform::SjisToNativePath(path).c_str(), "r");
    if (!file) return 0;
    unsigned char bytes[1024];
    size_t count = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    // Bytes from 0x80 up pass, so Shift-JIS text does not count as binary, while a null byte does.
    // An empty file gives 0.
    for (size_t i = 0; i < count; ++i) {
        unsigned char c = bytes[i];
        if (c < 0x20 && c != '\r' && c != '\n' && c != '\f' && c != '\t' && c != 0x1A) return 1;
    }
    return 0;
}

int ClassifySjisChar(const char* text, int position, int* size) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text) + position;
    // A lead byte right before the closing null counts as a single character; as a pair it would
    // carry a scan past the end of the text.
    if (IsLeadByte(p[0]) && p[1] != 0) {
        if (size) *size = 2;
        unsigned code = (p[0] << 8) | p[1];
        if (code >= 0x829F && code <= 0x82F1) return kSjisHiragana;
        if (code >= 0x8340 && code <= 0x8396) return kSjisKatakana;
        // These are the voicing marks ゛ and ゜ and the long-vowel mark ー, which can follow either
        // kind of kana.
        if (code == 0x814A || code == 0x814B || code == 0x815B) return kSjisKanaMark;
        return code < 0x889F ? kSjisOtherDouble : kSjisKanji;
    }
    if (size) *size = 1;
    unsigned char c = p[0];
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return kSjisLetterOrDigit;
    if (c >= 0xA1 && c <= 0xDF) return kSjisHalfKatakana;
    return kSjisOtherSingle;
}

void GetWordBounds(const char* text, int position, int* start, int* end) {
    int size = 1;
    const int c = ClassifySjisChar(text, position, &size);
    int runStart = -1;
    int runClass = c;
    // The scan starts at the beginning of the text because a byte in the middle does not tell
    // whether it is a lead or a trail byte. runStart follows the start of the run that reaches
    // position, which must itself be the first byte of a character.
    for (int i = 0; i <= position;) {
        int n = 1;
        int k = ClassifySjisChar(text, i, &n);
        if (c != kSjisKanaMark) {
            if (k == c) {
                // A kana mark inside a run of the wanted kana does not end it; other classes do.
                if (runStart < 0) runStart = i;
            } else if (!(k == kSjisKanaMark && runStart >= 0 && IsKana(c))) {
                runStart = -1;
            }
        } else if (runStart >= 0 && (k == runClass || k == kSjisKanaMark)) {
            // the kana run goes on
        } else {
            // When position is on a mark, the kana before it decides the class, so the scan
            // follows whichever kana run is current.
            runStart = IsKana(k) ? i : -1;
            runClass = k;
        }
        i += n;
    }
    // Reached for a mark with no kana run before it, which then is a word by itself.
    if (runStart < 0) {
        *start = position;
        *end = position + size;
        return;
    }
    // In "カード" with position 2, the mark takes the katakana class of the run that began at 0, and
    // the loop goes on to 6, so the word is bytes 0 to 6.
    const int cls = c == kSjisKanaMark ? runClass : c;
    const int length = static_cast<int>(std::strlen(text));
    int i = position + size;
    while (i < length) {
        int n = 1;
        int k = ClassifySjisChar(text, i, &n);
        if (k != cls && !(IsKana(cls) && k == kSjisKanaMark)) break;
        i += n;
    }
    *start = runStart;
    *end = i;
}

}  // namespace tq
