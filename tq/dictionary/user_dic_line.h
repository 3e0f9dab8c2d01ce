// User-dictionary text lines (import and export format 3, and the text in which the
// registration and the user-dictionary files store English-to-Japanese entries):
//
//   headword [(posName[:secondField][,inflection[,irregularForms]])] :[[label]]translation
//       [(conjugation)] [:flags] [:] {[slotGroup]...} [<word[V]{text},word[N]>] | comment
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tq {

// Capacities of the parsed fields (bytes, terminator included).
constexpr int kUdlHeadword = 513, kUdlPosName = 256, kUdlSecondField = 256, kUdlInflection = 256,
              kUdlIrregular = 513, kUdlLabel = 256, kUdlTranslation = 513, kUdlConjugation = 256,
              kUdlFlags = 256;

struct UserDicLineFields {
    std::string headword, posName, secondField, inflection, irregularForms, label, translation, conjugation, flags;
};

struct UserDicSlotGroup {
    char classLetter = 0;
    char kindLetter = 0;
    uint8_t value = 0;  // conjugation-form index of the value letter; 0 when none
    std::string parenthesised;  // classes P and D
    std::string angled;
    bool hasBraces = false;
    std::string braced;  // at most 63 bytes
};

struct UserDicLinkedWord {
    char marker = 'Z';
    char letter = 0;  // 'V' or 'N'
    uint8_t third = 7;
    std::string word;
    bool hasBraces = false;
    std::string braced;
};

constexpr int kUdlMaxGroups = 9;

// The groups of the last line parsed, read by the registration merge.
struct UserDicLineGroups {
    std::array<UserDicSlotGroup, 10> slots;
    std::array<UserDicLinkedWord, 10> linked;
    int slotCount = 0;
    int linkedCount = 0;
};

// The parser's process-wide state: the groups of the last line and the memory of the
// last line with a headword, which a line without headword continues.
struct UserDicLineState {
    UserDicLineGroups groups;
    std::string headword, posName, secondField, inflection, irregularForms;

    static UserDicLineState& Instance();
    static void Reset();
};

const UserDicLineGroups& LastUserDicLineGroups();
// Forgets the previous line; a transfer calls it before its first line, so that a file
// never continues the last headword of another.
void ResetUserDicLineMemory();

// The key (headword) of a line into at most capacity - 1 bytes; the last scan's result.
int ScanUserDicLineKey(const char* line, std::string& out, int capacity);
// 0, or -10014 for a null or empty headword or one that is a single quote character.
int CheckUserDicHeadword(const char* headword);

// Parses one line from the cursor, which ends after the parsed text. 0 or a negative
// code (-10000 ... -10016 of the tag and registration families, -1002/-1003 of the
// field scanner); after an error the fields are unspecified.
int ParseUserDicLine(const char*& cursor, UserDicLineFields& fields, bool widen, bool keepEscapes);
int ParseUserDicLineChecked(const char*& cursor, UserDicLineFields& fields);
int ParseUserDicLineForImport(const char*& cursor, UserDicLineFields& fields);

}  // namespace tq
