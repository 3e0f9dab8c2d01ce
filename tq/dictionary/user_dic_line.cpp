/*
 * Parses the text lines of a user dictionary into fields, slot groups and linked words.
 * ParseUserDicLine moves from left to right with a working pointer: headword and its attributes,
 * translation, flags, then the bracketed groups, checking each part as it goes. The fields go to
 * the caller, but the groups stay in a process-wide state together with the last headword and its
 * attributes, from which a line without a headword is completed. That state is overwritten by
 * later lines, so groups must be used before the next parse, and the memory should be reset
 * between files.
 */
#include "tq/dictionary/user_dic_line.h"

#include <cstring>

#include "tq/core/error_codes.h"
#include "tq/core/sjis_chars.h"
#include "tq/dictionary/dict_text_utils.h"
#include "tq/dictionary/english_inflection.h"
#include "tq/dictionary/pos_tags.h"
#include "tq/dictionary/sjis_routines.h"

namespace tq {

namespace {

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// The two bytes 0x81 0x40 are the Shift-JIS full-width space. The second byte is looked at only
// after the first has matched, so a terminator at p[0] is never passed.
bool IsFullWidthSpace(const char* p) {
    return static_cast<unsigned char>(p[0]) == 0x81 && static_cast<unsigned char>(p[1]) == 0x40;
}

void Remember(std::string& slot, const std::string& value, size_t limit) {
    slot = value;
    CutText(slot, limit);
}

// One slot group "[...]" with its value letter and braced text.
int ReadSlotGroup(const char*& p, const std::string& posName, UserDicSlotGroup& group) {
    group = UserDicSlotGroup();
    // Expects p on the opening bracket. Inside the brackets come a class letter, an optional text
    // in parentheses, a kind letter and an optional text in angle brackets: "P(of)N<x>" gives P,
    // "of", N and "x", provided the pair check accepts it.
    ++p;  // '['
    std::string inside;
    int r = ScanField(256, inside, p, "]", kScanNeedDelimiter | kScanWiden);
    if (r) return r;
    ++p;  // ']'
    if (inside.empty()) return kErrPatternPair;
    const char* q = inside.c_str();
    const char cls = *q;
    if (!FindByte("SOQCVDPTU-=/", cls)) return kErrPatternPair;
    group.classLetter = cls;
    ++q;
    // Only P and D may carry a parenthesised text, and "()" is refused. For P with N and D with D
    // the text is required, which can be checked only below, once the kind letter is known.
    if ((cls == 'P' || cls == 'D') && *q == '(') {
        ++q;
        const char* close = std::strchr(q, ')');
        if (!close || close == q) return kErrSlotText;
        group.parenthesised.assign(q, close);
        q = close + 1;
    }
    const char kind = *q;
    if (!kind) return kErrPatternPair;
    group.kindLetter = kind;
    ++q;
    r = CheckPatternPair(posName.c_str(), cls, kind);
    if (r) return r;
    if (((cls == 'P' && kind == 'N') || (cls == 'D' && kind == 'D')) && group.parenthesised.empty()) return kErrSlotText;
    if (*q == '<') {
        ++q;
        const char* close = std::strchr(q, '>');
        if (!close) return kErrPatternPair;
        group.angled.assign(q, close);
        q = close + 1;
    }
    // Anything left inside the brackets makes the whole group invalid.
    if (*q) return kErrPatternPair;

    // Behind the group: a value letter (which needs braces), braces, or its end.
    const auto c = static_cast<unsigned char>(*p);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
        int index = 0;
        if (ConjugationFormIndex(static_cast<char>(c), &index) != 0) return kErrFormLetter;
        if (!CheckVacgmPair(cls, kind)) return kErrPatternPair;
        ++p;
        // A value letter must be followed directly by its brace, with no blank between them.
        if (*p != '{') return kErrPatternPair;
        group.value = static_cast<uint8_t>(index);
    }
    if (*p == '{') {
        ++p;
        r = ScanField(64, group.braced, p, "}", kScanNeedDelimiter | kScanWiden);
        if (r) return r;
        ++p;
        // Lets a reader of the group tell empty braces from no braces, since braced is empty in
        // both cases.
        group.hasBraces = true;
    }
    return 0;
}

// Expects p on the ',' or '<' before the word and leaves it behind what was read. The closing '>'
// is not consumed: for "<look[V],up[N]>" the second call stops in front of it.
int ReadLinkedWord(const char*& p, UserDicLinkedWord& word) {
    word = UserDicLinkedWord();
    ++p;  // ',' or '<'
    int r = ScanFieldAfterBlanks(256, word.word, p, "[", kScanNeedDelimiter | kScanWiden);
    if (r) return r;
    if (word.word.empty()) return kErrLinkedWord;
    ++p;  // '['
    if ((*p != 'V' && *p != 'N') || p[1] != ']') return kErrLinkedWord;
    word.letter = *p;
    p += 2;
    // Looks past blanks with a copy, so that p stays right behind the ']' when no brace follows.
    const char* after = p;
    SkipBlanks(after);
    if (*after == '{') {
        p = after + 1;
        r = ScanField(256, word.braced, p, "}", kScanNeedDelimiter | kScanWiden);
        // A -1003 from the scanner is reported as a bad linked word; its other codes are passed
        // on.
        if (r == -1003) return kErrLinkedWord;
        if (r) return r;
        ++p;
        word.hasBraces = true;
    }
    return 0;
}

}  // namespace

UserDicLineState& UserDicLineState::Instance() {
    static UserDicLineState state;
    return state;
}

// Clears the groups as well as the remembered headword, unlike ResetUserDicLineMemory, which
// leaves the groups of the last line readable.
void UserDicLineState::Reset() {
    Instance() = UserDicLineState();
}

// The reference stays valid, but its contents change with the next line parsed.
const UserDicLineGroups& LastUserDicLineGroups() {
    return UserDicLineState::Instance().groups;
}

void ResetUserDicLineMemory() {
    auto& s = UserDicLineState::Instance();
    s.headword.clear();
    s.posName.clear();
    s.secondField.clear();
    s.inflection.clear();
    s.irregularForms.clear();
}

int ScanUserDicLineKey(const char* line, std::string& out, int capacity) {
    out.clear();
    if (!line) return kErrInvalidArgument;
    std::string text = line;
    // The part before the '|' is cut out first, so a '(' or ':' in the comment cannot end the key.
    // Escapes are kept in this pass, because the second scan still has to interpret them. The
    // search respects double-byte characters, as '|' can also be a Shift-JIS trail byte.
    if (FindSjisChar(line, '|') != std::string_view::npos) {
        const char* cursor = line;
        std::string before;
        const int r = ScanFieldAfterBlanks(2049, before, cursor, "|", kScanNeedDelimiter | kScanKeepEscapes | kScanWiden);
        if (r) return r;
        text = before;
    }
    const char* cursor = text.c_str();
    return ScanFieldAfterBlanks(capacity, out, cursor, "(:\r\n", kScanNeedDelimiter | kScanWiden);
}

int CheckUserDicHeadword(const char* headword) {
    if (!headword || !*headword) return kErrHeadword;
    if ((headword[0] == '"' || headword[0] == '\'') && headword[1] == 0) return kErrHeadword;
    return 0;
}

int ParseUserDicLine(const char*& cursor, UserDicLineFields& f, bool widen, bool keepEscapes) {
    f = UserDicLineFields();
    auto& state = UserDicLineState::Instance();
    // The counts are cleared before anything can fail, so a bad line does not leave the groups of
    // the line before it in view.
    state.groups.slotCount = 0;
    state.groups.linkedCount = 0;
    const int textFlags = (keepEscapes ? kScanKeepEscapes : 0) | (widen ? kScanWiden : 0);
    const int attrFlags = kScanNeedDelimiter | kScanWiden;
    const char* p = cursor;

    SkipBlanks(p);
    // Blank and comment lines end here before the memory is touched, so a continuation line may
    // follow them.
    if (!*p || IsLineEnd(*p) || *p == '|') return kErrEmptyLine;

    // A failed headword scan is not reported here: the line then fails on its colon.
    ScanField(kUdlHeadword, f.headword, p, "(:\r\n", kScanNeedDelimiter | textFlags);

    // "(a:b,c,d)" fills all four attributes; in "(a,,d)" the inflection is empty and d still lands
    // in irregularForms.
    if (*p == '(') {
        ++p;
        int r = ScanFieldAfterBlanks(kUdlPosName, f.posName, p, ":,)", attrFlags);
        if (r) return r;
        if (*p == ':') {
            ++p;
            r = ScanField(kUdlSecondField, f.secondField, p, ",)", attrFlags);
            if (r) return r;
        }
        if (*p == ',') {
            ++p;
            r = ScanFieldAfterBlanks(kUdlInflection, f.inflection, p, ",)", attrFlags);
            if (r) return r;
            if (*p == ',') {
                ++p;
                r = ScanFieldAfterBlanks(kUdlIrregular, f.irregularForms, p, ")", attrFlags | kScanKeepEscapes);
                if (r) return r;
            }
        }
        if (*p) ++p;  // ')'
    }

    // A line with its own headword is remembered at once, before the checks below, so it counts as
    // the last headword even if it then fails. The part of speech "n" is a default for such lines
    // only.
    if (!f.headword.empty()) {
        if (f.posName.empty()) f.posName = "n";
        Remember(state.headword, f.headword, 512);
        Remember(state.posName, f.posName, 255);
        Remember(state.secondField, f.secondField, 255);
        Remember(state.inflection, f.inflection, 255);
        Remember(state.irregularForms, f.irregularForms, 512);
    } else {
        f.headword = state.headword;
        // The attributes are inherited as a set or not at all. After "run (v) :a", the line ":b"
        // means run with v, while "(n) :b" means run with n and no inherited inflection. Neither
        // changes the memory, so a further ":c" gets v again.
        if (f.posName.empty()) {
            f.posName = state.posName;
            f.secondField = state.secondField;
            f.inflection = state.inflection;
            f.irregularForms = state.irregularForms;
        }
    }

    // Also catches a continuation line with nothing to continue, whose headword is still empty.
    int r = CheckUserDicHeadword(f.headword.c_str());
    if (r) return r;
    r = CheckInflectionString(f.posName.c_str(), f.inflection.c_str(), f.irregularForms.c_str());
    if (r) return r;

    SkipBlanks(p);
    if (*p != ':') {
        f = UserDicLineFields();
        return kErrNoTranslation;
    }
    ++p;
    r = ScanFieldAfterBlanks(kUdlTranslation, f.translation, p, "[(:{|\r\n", textFlags);
    if (r) return r;
    // With a label in front, the translation is scanned again from behind the ']'.
    if (*p == '[') {
        ++p;
        r = ScanField(kUdlLabel, f.label, p, "]", attrFlags);
        if (r) return r;
        ++p;
        r = ScanFieldAfterBlanks(kUdlTranslation, f.translation, p, "(:|\r\n", textFlags);
        if (r) return r;
    }
    if (*p == '(') {
        ++p;
        r = ScanField(kUdlConjugation, f.conjugation, p, ")", attrFlags);
        if (r) return r;
        ++p;
        // Empty parentheses become one blank, so the letter check has a character to judge and the
        // field still differs from a line without parentheses.
        if (f.conjugation.empty()) f.conjugation = " ";
        r = CheckConjugationLetter(f.conjugation[0]);
        if (r) return r;
    }
    SkipBlanks(p);
    if (*p == ':') {
        ++p;
        r = ScanFieldAfterBlanks(kUdlFlags, f.flags, p, ":\r\n", kScanWiden);
        if (r) return r;
        if (*p == ':') ++p;
    }

    // Full-width spaces are two bytes, so they are removed in pairs: 81 40 81 40 82 A0 gives a
    // lead of 4 and leaves 82 A0. The bound keeps both bytes inside the text.
    size_t lead = 0;
    while (lead + 1 < f.translation.size() && IsFullWidthSpace(f.translation.c_str() + lead)) lead += 2;
    f.translation.erase(0, lead);

    r = CheckPatternLetters(f.posName.c_str(), f.flags.c_str());
    if (r) return r;

    auto& groups = state.groups;
    for (;;) {
        SkipBlanks(p);
        if (!*p || IsLineEnd(*p) || *p == '|' || *p == ',' || *p == '<') break;
        // Before the linked words only slot groups may stand here, nine at most; a tenth is an
        // error, not ignored.
        if (*p != '[' || groups.slotCount == kUdlMaxGroups) return kErrPatternPair;
        r = ReadSlotGroup(p, f.posName, groups.slots[static_cast<size_t>(groups.slotCount)]);
        if (r) return r;
        // Counted only after a complete read, so slotCount never covers a half-filled group.
        ++groups.slotCount;
    }
    for (;;) {
        SkipBlanks(p);
        // Unlike the slot loop, this one simply stops at any other character and leaves it to the
        // caller.
        if (*p != ',' && *p != '<') break;
        if (groups.linkedCount == kUdlMaxGroups) return kErrPatternPair;
        r = ReadLinkedWord(p, groups.linked[static_cast<size_t>(groups.linkedCount)]);
        if (r) return r;
        ++groups.linkedCount;
    }
    // The caller's cursor moves only on success; after an error it still stands at the start of
    // the line.
    cursor = p;
    return 0;
}

// Differs from the import variant only in keeping the escapes in headword and translation; the
// attribute fields are scanned alike in both.
int ParseUserDicLineChecked(const char*& cursor, UserDicLineFields& fields) {
    return ParseUserDicLine(cursor, fields, true, true);
}

int ParseUserDicLineForImport(const char*& cursor, UserDicLineFields& fields) {
    return ParseUserDicLine(cursor, fields, true, false);
}

}  // namespace tq
