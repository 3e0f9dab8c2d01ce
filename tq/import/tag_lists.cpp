/*
 * Loads the tag lists of a catalogue and looks names up in them. The list class does the loading
 * and applies ParseElementListLine as its line rule; the element flag decided there is what
 * ContainsTag later hands back.
 */
#include "tq/import/tag_lists.h"

#include <cstring>

#include "textscan/keyed_list.h"

namespace tq::imports {
namespace {

// Brackets and slash are delimiters, so "<P></P>" yields the two names "P" and "P".
constexpr const char* kDelimiters = " \t\r\n</>";

// strchr also finds the terminating zero. Without the first test the scan would run past the end
// of the line.
bool IsDelimiter(char c) { return c != '\0' && std::strchr(kDelimiters, c) != nullptr; }

// The next token of the line from `p`: its start and end, false when there is none.
bool NextToken(const char* p, const char** start, const char** end) {
    while (IsDelimiter(*p)) ++p;
    if (!*p) return false;
    *start = p;
    while (*p && !IsDelimiter(*p)) ++p;
    *end = p;
    return true;
}

}  // namespace

int ParseElementListLine(char* line, textscan::NameValueRecord* out) {
    const char* first = nullptr;
    const char* firstEnd = nullptr;
    if (!NextToken(line, &first, &firstEnd)) return -1;
    const char* second = nullptr;
    const char* secondEnd = nullptr;
    bool element = false;
    // Equal lengths are required first, so the end of the first name bounds the loop for both.
    if (NextToken(firstEnd, &second, &secondEnd) && secondEnd - second == firstEnd - first) {
        element = true;
        for (const char *a = first, *b = second; a < firstEnd; ++a, ++b) {
            char x = (*a >= 'a' && *a <= 'z') ? static_cast<char>(*a - 'a' + 'A') : *a;
            char y = (*b >= 'a' && *b <= 'z') ? static_cast<char>(*b - 'a' + 'A') : *b;
            if (x != y) {
                element = false;
                break;
            }
        }
    }
    // The names are compared before this call receives the writable line they point into, and the
    // flag is stored after it, so that this rule's value is the one that stays.
    if (textscan::ParseTagListLine(line, out) != 0) return -1;
    if (out) out->flag = element ? kElementFlag : 0;
    return 0;
}

std::unique_ptr<textscan::TagList> LoadElementTagList(const char* path) {
    auto list = std::make_unique<textscan::TagList>();
    list->Load(path, ParseElementListLine);
    return list;
}

bool ContainsTag(const textscan::TagList& list, const char* name, uint8_t* elementFlag) {
    uint8_t flag = 0;
    bool found = list.Find(name, &flag);
    // A name not found gives flag 0 rather than leaving the caller's old value.
    if (elementFlag) *elementFlag = found ? flag : 0;
    return found;
}

}  // namespace tq::imports
