/*
 * Converts between the small codes of the dictionary library and the text they stand for, in both
 * directions. The functions keep no state between calls. The one table built at run time holds the
 * class endings in Shift-JIS, and strip and append both reach it through ConjugationClassEnding,
 * so they agree on each ending. Results go to reference parameters, and the return value tells
 * whether a code or name was found.
 */
#include "tq/dictionary/code_adapters.h"

#include <array>
#include <cstring>
#include <string_view>

#include "platform/codepage.h"
#include "tq/dictionary/pos_tags.h"
#include "tq/dictionary/rules_table.h"
#include "tq/dictionary/sjis_routines.h"
#include "tq/core/sjis_chars.h"
#include "tq/dictionary/subclass_codes.h"

namespace tq {

namespace {

constexpr int kClassCount = 30;

// The class ending of each class letter, by class index (" IKGSTNBMRWCDEXYZAOVULPQFHJ234").
const std::array<std::string, kClassCount>& ClassEndings() {
    // The lambda runs once, on the first call, and the table never changes afterwards, so the
    // c_str() pointers that ConjugationClassEnding hands out stay valid.
    static const std::array<std::string, kClassCount> endings = [] {
        const char* const utf8[kClassCount] = {
            "",   "る", "く", "ぐ", "す", "つ", "ぬ", "ぶ", "む", "る", "う", "く", "る", "くる", "する",
            "する", "ずる", "い", "の", "な", "",   "たる", "た", "だ", "す", "ぬ", "き", "",   "",   "",
        };
        std::array<std::string, kClassCount> e;
        for (int i = 0; i < kClassCount; ++i) e[static_cast<size_t>(i)] = platform::Utf8ToSjis(utf8[i]);
        return e;
    }();
    return endings;
}

}  // namespace

const char* ConjugationClassEnding(int classIndex) {
    if (classIndex < 0 || classIndex >= kClassCount) return "";
    return ClassEndings()[static_cast<size_t>(classIndex)].c_str();
}

int ConjugationEndingStrip(const char* word, int classIndex, std::string& out) {
    if (classIndex < 0 || classIndex >= kClassCount) return kErrClassLetter;
    const std::string text = word ? word : "";
    // The length is in Shift-JIS bytes, and the cut goes by this length alone without comparing
    // characters, so the class must belong to the word. For 食べる with class 1 (る) the word has 6
    // bytes and the ending 2, so the cut is at 4 and 食べ remains.
    const size_t ending = std::strlen(ConjugationClassEnding(classIndex));
    out = text;
    if (ending == 0 || ending > text.size()) return 0;
    const size_t cut = text.size() - ending;
    // Only a cut before a double-byte character; never inside one.
    if (IsSjisLeadByte(static_cast<unsigned char>(text[cut])) && !IsTrailByteAt(text.c_str(), text.c_str() + cut))
        out = text.substr(0, cut);
    return 0;
}

int ConjugationEndingAppend(const char* stem, int classIndex, std::string& out) {
    if (classIndex < 0 || classIndex >= kClassCount) return kErrFormLetter;
    out = stem ? stem : "";
    out += ConjugationClassEnding(classIndex);
    return 0;
}

int JapaneseFormOfEnglishPos(const char* word, int entryType, std::string& out, int& classIndex) {
    struct Row {
        int type;
        const char* letter;
        const char* suffix;  // UTF-8
    };
    static const Row rows[] = {
        {kTypeNoun, nullptr, ""},        {kTypeAdjective, "V", "な"},     {kTypeAdverb, nullptr, ""},
        {kTypeVerb, "X", "する"},        {kTypeIntransitive, "X", "する"}, {kTypeTransitive, "X", "する"},
        {kTypePreposition, nullptr, ""}, {kTypeConjunction, nullptr, ""}, {kTypeRelative, nullptr, ""},
        {kTypeAuxiliary, nullptr, ""},   {kTypeUnit, nullptr, ""},
    };
    for (const Row& row : rows) {
        if (row.type != entryType) continue;
        classIndex = 0;
        // This range test needs conj, prep, rel and aux to be numbered in one run, with no other
        // type between them. The suffixes of their rows are never used.
        if (entryType >= kTypeConjunction && entryType <= kTypeAuxiliary) return 0;
        out = std::string(word ? word : "") + platform::Utf8ToSjis(row.suffix);
        // In the class letter order, X is index 14 and V is index 19. Their endings する and な equal
        // the suffixes in the rows, so ConjugationEndingStrip can take off what was added here;
        // keep the two tables in step.
        if (row.letter) return ConjugationClassFromLetter(row.letter, &classIndex);
        return 0;
    }
    return kErrUnknownTag;
}

int EnglishPosNameByNumber(int entryType, std::string& tag) {
    for (int i = 0; i < PosTagCount(); ++i) {
        if (PosTagAt(i).type == entryType) {
            tag = PosTagAt(i).tag;
            return 0;
        }
    }
    return kErrUnknownTag;
}

int EnglishPosNameByLetter(char letter, std::string& tag) {
    // Letters match by exact case, and tag keeps its old value when no row fits.
    static const std::pair<const char*, char> rows[] = {{"n", 'N'},    {"v", 'V'},   {"a", 'A'},   {"adv", 'D'},
                                                         {"conj", 'C'}, {"rel", 'R'}, {"aux", 'X'}, {"prep", 'Z'}};
    for (const auto& [name, l] : rows) {
        if (l == letter) {
            tag = name;
            return 0;
        }
    }
    return kErrUnknownTag;
}

int CodeLetterFlags(const char* letters, uint32_t& flagWord, uint8_t& second) {
    uint32_t flags = 0, secondSet = 0;
    int position = 0;
    flagWord = 0;
    second = 0;
    // Parsing goes into locals, so a bad letter leaves both results at 0 instead of half filled.
    if (CodeLetterParse(letters, flags, position, secondSet)) return kErrPatternLetter;
    PackCodeLetters(flags, position, secondSet, flagWord, second);
    return 0;
}

void CodeLetterText(uint32_t flagWord, uint8_t second, std::string& out) {
    uint32_t flags = 0, secondSet = 0;
    int position = 0;
    UnpackCodeLetters(flagWord, second, flags, position, secondSet);
    CodeLetterFormat(flags, position, secondSet, out);
}

int SysNameCode(const char* name, int32_t& code) {
    // Number 0 doubles as "not found", so no listed name can use it.
    code = name ? SysNameNumber(name) : 0;
    return code != 0 ? 1 : 0;
}

int SysNameText(int32_t code, std::string& name) {
    name = SysNameOfNumber(code);
    return name.empty() ? 0 : 1;
}

}  // namespace tq
