/*
 * Answers questions about short dictionary codes from constant tables: tag to entry type, letter
 * to class number and back, and which pattern pairs and letters a tag allows. The tag checks go
 * through FindTag and read one row of kTagRows, while the letter checks search short strings.
 * GuessConjugationClass cuts the last characters off a Shift-JIS word, looks them up in ordered
 * ending tables and turns the letter it finds into a class number. Labels and endings are written
 * in UTF-8 and converted once, on first use.
 */
#include "tq/dictionary/pos_tags.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "tq/core/sjis_chars.h"
#include "tq/dictionary/sjis_routines.h"

namespace tq {

namespace {

// The index of a letter is its class number: blank is 0, 'I' is 1, 'R' is 9 and '4' is 29. Moving
// a letter would change the meaning of numbers already handed out.
constexpr char kClassLetters[] = " IKGSTNBMRWCDEXYZAOVULPQFHJ234";
// Used for membership only, so the order does not matter here; '2', '3' and '4' are absent
// although they have class numbers.
constexpr char kCheckedLetters[] = "IKGSTNBMRWCDEXYZAOVULPQFHJ ";
constexpr char kFormLetters[] = "ZMLWYBOSTKRCPFAN";

struct TagRow {
    const char* tag;
    const char* label;  // UTF-8
    int type;
    const char* pairs;    // blank-separated
    const char* letters;  // null: every letter is valid
};

constexpr TagRow kTagRows[] = {
    {"n", "【名詞】", kTypeNoun, "PN PV =N -A -N TA UN", "N"},
    {"v", "【動詞】", kTypeVerb, "SN SV SG SC PN PV ON QN CA CN CV CM DD OC OV OG OW DC DN", "NPGCBRXD"},
    {"vi", "【自動詞】", kTypeIntransitive, "SN SV SG SC PN PV CA CN CV DD", "NGBRXD"},
    {"vt", "【他動詞】", kTypeTransitive, "SN SV SG SC PN PV ON QN CA CN CV OC DD OG OW DC DN", "NPGCBRXD"},
    {"a", "【形容詞】", kTypeAdjective, "-N =A PN PV SN OC OW ON OV OG CV -V", "NGBRXD"},
    {"adv", "【副詞】", kTypeAdverb, "-V -C -N -A PN DN DC", "NSFAEVT"},
    {"rel", "【疑問詞・関係詞】", kTypeRelative, "-N DC DN", "JQS"},
    {"conj", "【接続詞】", kTypeConjunction, "VV -V /V CA DD CN -C -N /N", "G%/%#$"},
    {"prep", "【前置詞・その他】", kTypePreposition, "-N -V ON OV", ""},
    {"aux", "【助動詞】", kTypeAuxiliary, "SN -V", nullptr},
    {"unit", "【単位】", kTypeUnit, "=A =N", ""},
};
constexpr int kTagCount = static_cast<int>(std::size(kTagRows));

// The PosTag rows keep pointers into the label strings, so the labels are static too and are
// complete before the first c_str() is taken; a growing vector could move them.
const std::vector<PosTag>& Tags() {
    static const std::vector<std::string> labels = [] {
        std::vector<std::string> v;
        for (const auto& row : kTagRows) v.push_back(platform::Utf8ToSjis(row.label));
        return v;
    }();
    static const std::vector<PosTag> tags = [] {
        std::vector<PosTag> v;
        for (int i = 0; i < kTagCount; ++i)
            v.push_back({kTagRows[i].tag, labels[static_cast<size_t>(i)].c_str(), kTagRows[i].type});
        return v;
    }();
    return tags;
}

const TagRow* FindTag(const char* tag) {
    if (!tag) return nullptr;
    for (const auto& row : kTagRows) {
        if (std::strcmp(row.tag, tag) == 0) return &row;
    }
    return nullptr;
}

// Endings of the conjugation-class guess, five tables searched in turn.
struct EndingTable {
    int characters;  // how many trailing characters of the word are compared
    std::vector<std::pair<std::string, char>> rows;
};

// Splits a blank-separated list into rows that share one letter. Repeated blanks yield no empty
// ending.
std::vector<std::pair<std::string, char>> Rows(const char* utf8Words, char letter) {
    std::vector<std::pair<std::string, char>> rows;
    std::string words(utf8Words);
    size_t start = 0;
    while (start < words.size()) {
        size_t end = words.find(' ', start);
        if (end == std::string::npos) end = words.size();
        if (end > start) rows.emplace_back(platform::Utf8ToSjis(words.substr(start, end - start)), letter);
        start = end + 1;
    }
    return rows;
}

// Keeps the order of its arguments, which matters because the first equal ending wins.
template <class... Parts>
std::vector<std::pair<std::string, char>> Join(Parts... parts) {
    std::vector<std::pair<std::string, char>> all;
    (all.insert(all.end(), parts.begin(), parts.end()), ...);
    return all;
}

// Longer and more special endings stand before general ones. はいる is found among the
// three-character rows as 'R', before the two-character row いる could make it 'I'.
const std::array<EndingTable, 5>& GuessTables() {
    static const std::array<EndingTable, 5> tables = {{
        {3, Join(Rows("できる", 'I'),
                 Rows("はいる おくる くくる ちくる つくる づくる つくる ぱくる まくる めくる ゃくる かする こする "
                      "さする すする なする ゆする けずる ぐずる ゆずる はいる まいる みいる めいる かぎる くぎる "
                      "しぎる たぎる ちぎる ねぎる よぎる いじる かじる こじる どじる なじる ねじる まじる やじる "
                      "もじる やじる よじる けちる とちる いびる くびる げびる せびる ちびる びびる しける かげる "
                      "しげる あせる ほてる ひでる うねる くねる ひねる ゃべる だべる はべる ぬめる",
                      'R'))},
        {2, Join(Rows("行く いく", 'C'), Rows("来る", 'D'), Rows("くる", 'E'), Rows("する", 'X'), Rows("する", 'Y'),
                 Rows("ずる", 'Z'),
                 Rows("いる きる ぎる じる ちる ぢる にる ひる びる みる りる 見る 着る 似る 煮る 視る 居る 干る える "
                      "ける げる せる ぜる てる でる ねる へる べる ぺる める れる 得る 寝る 出る",
                      'I'))},
        {1, Join(Rows("る", 'R'), Rows("く", 'K'), Rows("ぐ", 'G'), Rows("す", 'S'), Rows("つ", 'T'), Rows("ぬ", 'N'),
                 Rows("ぶ", 'B'), Rows("む", 'M'), Rows("う", 'W'))},
        {2, Join(Rows("いる", 'I'), Rows("する", 'X'), Rows("れる", 'I'), Rows("べき", 'J'), Rows("べし", 'J'),
                 Rows("たる", 'L'))},
        {1, Join(Rows("る", 'R'), Rows("い", 'A'), Rows("の", 'O'), Rows("な", 'V'), Rows("的", 'U'), Rows("た", 'P'),
                 Rows("だ", 'Q'), Rows("す", 'F'), Rows("ぬ", 'H'))},
    }};
    return tables;
}

// The last n double-byte characters of the word, when it has them.
std::string Tail(const std::string& word, int characters) {
    // Every ending in the tables is double-byte, so 3 characters are 6 bytes.
    const size_t bytes = static_cast<size_t>(characters) * 2;
    if (word.size() < bytes) return {};
    const size_t start = word.size() - bytes;
    if (!IsSjisLeadByte(static_cast<unsigned char>(word[start]))) return {};
    // The tail must start on a character boundary.
    size_t i = 0;
    while (i < start) i += IsSjisLeadByte(static_cast<unsigned char>(word[i])) ? 2 : 1;
    // A trail byte can have the value of a lead byte, so looking at word[start] alone is not
    // enough. Walking from the front steps over start when it lies inside a character.
    if (i != start) return {};
    return word.substr(start);
}

}  // namespace

int PosTagCount() {
    return kTagCount;
}

// An index outside the table makes at() throw std::out_of_range; a negative one becomes a huge
// size_t first.
const PosTag& PosTagAt(int row) {
    return Tags().at(static_cast<size_t>(row));
}

// Reads only the first byte of the text. An empty text is an error, while a blank is class 0; on
// failure *number is left as it was.
int ConjugationClassFromLetter(const char* text, int* number) {
    if (!text || !*text) return kErrClassLetter;
    const char c = static_cast<char>(AsciiToUpper(static_cast<unsigned char>(*text)));
    const char* found = FindByte(kClassLetters, c);
    if (!found) return kErrClassLetter;
    if (number) *number = static_cast<int>(found - kClassLetters);
    return 0;
}

int ConjugationLetterFromClass(int number, char* letter) {
    // sizeof counts the terminating zero, hence the - 1: valid numbers are 0 to 29.
    if (number < 0 || number >= static_cast<int>(sizeof kClassLetters) - 1) return kErrClassLetter;
    if (letter) *letter = kClassLetters[number];
    return 0;
}

int CheckConjugationLetter(char letter) {
    const char c = static_cast<char>(AsciiToUpper(static_cast<unsigned char>(letter)));
    if (!FindByte(kCheckedLetters, c)) return kErrClassLetter;
    return 0;
}

int EntryTypeByPosTag(const char* tag, int* type) {
    const TagRow* row = FindTag(tag);
    if (!row) return kErrUnknownTag;
    if (type) *type = row->type;
    return 0;
}

char ConjugationFormLetter(int index) {
    if (index < 0 || index > 15) return 0;
    return kFormLetters[index];
}

// Compares the letter as given, without upper-casing, unlike the class-letter functions.
int ConjugationFormIndex(char letter, int* index) {
    for (int i = 0; i < 16; ++i) {
        if (kFormLetters[i] == letter) {
            if (index) *index = i;
            return 0;
        }
    }
    return -1;
}

int CheckVacgmPair(char first, char second) {
    // A zero byte means a missing letter and is answered before the searches, so it cannot be
    // taken for a string's terminator.
    if (first == 0 || second == 0) return 0;
    return FindByte("-=T", first) == nullptr && FindByte("VACGM", second) != nullptr ? 1 : 0;
}

int CheckPatternPair(const char* tag, char first, char second) {
    const TagRow* row = FindTag(tag);
    if (!row) return kErrUnknownTag;
    if (!row->pairs || !*row->pairs) return 0;
    // A pair and its blank take 3 bytes. In "=A =N" the second pair starts at 3 and is followed by
    // the terminator, where the loop must stop because another step would jump past it.
    for (const char* p = row->pairs; p[0] && p[1]; p += 3) {
        if (p[0] == first && p[1] == second) return 0;
        if (!p[2]) break;
    }
    return kErrPatternPair;
}

int CheckPatternLetters(const char* tag, const char* letters) {
    const TagRow* row = FindTag(tag);
    if (!row) return kErrUnknownTag;
    // A null letter list in the row, as for "aux", accepts any letters; a null argument passes as
    // well.
    if (!row->letters || !letters) return 0;
    for (const char* p = letters; *p; ++p) {
        if (!FindByte(row->letters, *p)) return kErrPatternLetter;
    }
    return 0;
}

int GuessConjugationClass(const char* word, int entryType, int* number) {
    const bool adjective = entryType == kTypeAdjective;
    // Relies on the verb types 9, 10 and 11 being consecutive.
    const bool verb = entryType >= kTypeVerb && entryType <= kTypeTransitive;
    // Cleared first, so a verb without a known ending, or another entry type, answers 0 with class
    // 0.
    if (number) *number = 0;
    if (!word || (!adjective && !verb)) return 0;
    const std::string text(word);
    // The first table with an equal ending decides. 食べる has no three-character row, then べる gives
    // 'I', which is class 1.
    for (const EndingTable& table : GuessTables()) {
        const std::string tail = Tail(text, table.characters);
        if (tail.empty()) continue;
        for (const auto& [ending, letter] : table.rows) {
            if (ending == tail) {
                const char l[2] = {letter, 0};
                return ConjugationClassFromLetter(l, number);
            }
        }
    }
    // An adjective that no ending matches falls back to 'U', class 20.
    return adjective ? ConjugationClassFromLetter("U", number) : 0;
}

}  // namespace tq
