/*
 * Translates between the dialog model and the source lines of dictionary entries, and works out
 * what its controls may hold and do. BuildSimpleEntry turns the translation, the looked-up
 * headword and the chosen part of speech into source lines. ReadJapaneseLineCodes and
 * EnglishPosOfLine go the other way, from a line to its part of speech, through the same tables.
 * ForgetStaleMarker has to run before an entry is built, or an old suffix is written behind a new
 * translation. Nothing is kept between calls except in the model; texts that are too long are cut
 * there in place.
 */
#include "tq/dictionary_ui/dic_reg_form.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "tq/core/dialog_text_utils.h"
#include "tq/core/sjis_chars.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/ending_rules.h"
#include "tq/dictionary/entry_syntax.h"
#include "tq/dictionary_ui/detail/sjis_literal.h"
#include "tq/core/message_display.h"
#include "tq/dictionary_ui/detail/page_text.h"
#include "tq/dictionary_ui/detail/registration_messages.h"
#include "tq/dictionary_ui/entry_formatter.h"
#include "tq/dictionary_ui/reg_page_host.h"

namespace tq {

using detail::Sj;

namespace {

// The row number is the part of speech: currentPos and the positions the readers return are the
// index plus 1, so reordering rows changes what both mean.
struct PosRow {
    const char* name;  // UTF-8
    const char* code;
};

// Direction 0 lists the first four; the others are reached only through registered lines.
constexpr PosRow kEnglishPos[] = {{"名詞", "(n"}, {"動詞", "(v"}, {"形容詞", "(a"}, {"副詞", "(adv"},
                                  {"従属接続詞", "(conj"}, {"前置詞", "(prep"}, {"単位", "(unit"}};
// Also the bound in BuildSimpleEntry: positions 5 to 7 can be read from a line by EnglishPosOfLine
// but not built by the simple form.
constexpr int kEnglishPosShown = 4;
constexpr PosRow kJapanesePos[] = {{"名詞", "/N/"}, {"動詞", "/V/"}, {"形容(動)詞", "/A/"},
                                   {"副詞", "/D/"}, {"格助詞", "/JSKAK/"}, {"連体助詞", "/JSTAI/"}};
// Parallel to kJapanesePos: both are indexed with position - 1, so a row added to one needs its
// code at the same place in the other.
constexpr int16_t kJapanesePosCodes[] = {attr::kN, attr::kV, attr::kA, attr::kD, attr::kJSKAK, attr::kJSTAI};

// Classes of a hand-written headword line, in list order: the verbs' (1-15), then the
// adjectives' (16-20); 無活用 last, the class of every other part of speech.
struct ClassRow {
    // Written without a leading slash, because the slash before it already belongs to the
    // part-of-speech code, as in "/V/R5/".
    const char* code;
    int16_t number;
};
constexpr ClassRow kVerbClasses[] = {{"UL/", attr::kUL}, {"K5/", attr::kK5}, {"G5/", attr::kG5}, {"S5/", attr::kS5},
                                     {"T5/", attr::kT5}, {"N5/", attr::kN5}, {"B5/", attr::kB5}, {"M5/", attr::kM5},
                                     {"R5/", attr::kR5}, {"W5/", attr::kW5}, {"K1/", attr::kK1}, {"K2/", attr::kK2},
                                     {"K3/", attr::kK3}, {"S1/", attr::kS1}, {"Z1/", attr::kZ1}};
constexpr ClassRow kAdjectiveClasses[] = {
    {"A1/", attr::kA1}, {"D1/", attr::kD1}, {"DN/", attr::kDN}, {"D3/", attr::kD3}, {"OO/", attr::kOO}};

std::string Trimmed(const std::string& text) {
    CString out;
    CollapseBlanksInString(out, text);
    CString trimmed;
    AssignTrimmed(trimmed, std::string(out.GetString()));
    return std::string(trimmed.GetString());
}

}  // namespace

std::vector<std::string> RegPosNames(int direction) {
    std::vector<std::string> names;
    if (direction == 0) {
        for (int i = 0; i < kEnglishPosShown; ++i) names.push_back(Sj(kEnglishPos[i].name));
    } else {
        for (const PosRow& row : kJapanesePos) names.push_back(Sj(row.name));
    }
    return names;
}

// Only the first matching ending rule counts, since the iterator is advanced once. Its part of
// speech must be set before that step, and its class is read only after a match. A null headword
// gives 0.
int16_t GuessConjugationCode(const char* headword, int16_t posCode) {
    EndingRuleIter iter;
    EndingRuleIterInit(iter);
    EndingRuleIterSetPos(iter, posCode);
    if (!headword || !EndingRuleIterNext(headword, static_cast<int>(std::strlen(headword)), iter)) return 0;
    return EndingRuleIterGetClass(iter);
}

std::string JapaneseHeadwordLine(const std::string& headword, int16_t posCode, int16_t subCode) {
    std::string quoted;
    QuoteEntryText(headword.c_str(), quoted);
    // The name may come back null; the null tests below leave that part empty instead of appending
    // a null pointer. A verb with subCode 0 ends after its part of speech, "*走る/V/", while a noun
    // with 0 gets "/N/OO/".
    const char* pos = PosNameByIndex(posCode);
    // As the block is registered: without a class, 無活用, except for a verb, which needs one.
    const char* sub = subCode > 0 ? PosNameByIndex(subCode) : posCode == attr::kV ? nullptr : "OO";
    return "*" + quoted + "/" + (pos ? pos : "") + "/" + (sub ? std::string(sub) + "/" : std::string());
}

JapaneseLineCodes ReadJapaneseLineCodes(const std::string& headwordLine) {
    JapaneseLineCodes codes;
    size_t at = std::string::npos;
    // Table order decides, not the place in the line: "/N/" is looked for in the whole line before
    // "/V/" is tried. `at` keeps the offset of the code found, from where the class search starts.
    for (int i = 0; i < static_cast<int>(std::size(kJapanesePos)) && codes.position == 0; ++i) {
        at = headwordLine.find(kJapanesePos[i].code);
        if (at != std::string::npos) codes.position = i + 1;
    }
    if (codes.position == 0) return codes;
    codes.posCode = kJapanesePosCodes[codes.position - 1];
    // The default that stays when no class code follows, and for parts of speech that have no
    // class table.
    codes.subCode = attr::kOO;
    // The leftmost code in the line wins, whatever its row. In "*走る/V/R5/" the part of speech is
    // at byte 5, the search starts at 6 and "R5/" is found at 8. A code not found yields npos,
    // which is never below `best`, so subCode is left alone.
    auto firstOf = [&](const auto& rows) {
        size_t best = std::string::npos;
        for (const ClassRow& row : rows) {
            const size_t found = headwordLine.find(row.code, at + 1);
            if (found < best) {
                best = found;
                codes.subCode = row.number;
            }
        }
    };
    if (codes.posCode == attr::kV) firstOf(kVerbClasses);
    if (codes.posCode == attr::kA) firstOf(kAdjectiveClasses);
    return codes;
}

int EnglishPosOfLine(const std::string& line) {
    const int colon = detail::FindUnescapedIn(line, ":");
    const std::string head = colon < 0 ? line : line.substr(0, static_cast<size_t>(colon));
    // Counting down tries "(adv" (4) before "(a" (3), its own beginning; counting up,
    // "quickly(adv,*):" would be taken for an adjective.
    for (int position = static_cast<int>(std::size(kEnglishPos)); position >= 1; --position)
        if (detail::FindUnescapedIn(head, kEnglishPos[position - 1].code) >= 0) return position;
    return 0;
}

// The entry is built for lookedUp, not for the headword now in the edit. With "run" looked up,
// currentPos 2, the default codes and no marker, the content becomes "run(v,*):" followed by the
// translation. A currentPos below 1 counts as 1, the noun.
bool BuildSimpleEntry(DicRegModel& model, RegInflectionCodes* inflections) {
    const std::string translation = Trimmed(model.translation);
    if (IsBlankText(translation)) return false;
    const int pos = std::max(model.currentPos, 1) - 1;
    // Without edits: ",*", the regular inflected forms of the word (none in direction 1).
    std::string codes = model.direction == 0 ? ",*" : "";
    if (inflections) inflections->BuildInflectionCodes(codes);
    if (model.direction == 0) {
        if (pos >= kEnglishPosShown) return false;
        CString headword(Trimmed(model.lookedUp).c_str());
        // A colon or bracket belonging to the headword must not pass for syntax: EnglishPosOfLine,
        // for one, ends the head at the first unescaped colon.
        EscapeBackslashes(headword, "\\:([{<,|");
        // Nouns carry no conjugation suffix, so a marker left in the model is not written for
        // them.
        const std::string marker = pos >= 1 ? model.translationMarker : std::string();
        model.content = std::string(headword.GetString()) + kEnglishPos[pos].code + codes + "):" + translation + marker;
        return true;
    }
    if (pos >= 4) return false;  // particles need their own page
    static const char* const kEnglishPosLetters[] = {"N", "V", "A", "D"};
    model.posCode = kJapanesePosCodes[pos];
    // Words that do not conjugate, and adjectives whose ending names no class, are 無活用.
    model.subCode = model.posCode == attr::kV || model.posCode == attr::kA
                        ? GuessConjugationCode(model.lookedUp.c_str(), model.posCode)
                        : 0;
    // A verb whose ending names no class keeps 0 and the function still returns true;
    // JapaneseHeadwordLine then writes no class for it.
    if (model.subCode == 0 && model.posCode != attr::kV) model.subCode = attr::kOO;
    std::string word;
    QuoteEntryText(translation.c_str(), word);
    // "IT=…/" follows the word's part of speech as a code of its own.
    const std::string itCodes = codes.empty() ? std::string() : "/" + codes;
    // The numbers link the two lines: 1 stands for the が phrase and 2 for the を phrase. The verb
    // "eat" without codes gives "= 1 eat/V 2", subject before and object after; an adjective has
    // only slot 1 and a noun none.
    switch (model.posCode) {
        case attr::kV:
            model.patternLine = Sj("+ 1/が 2/を");
            model.translationLine = "= 1 " + word + "/V" + itCodes + " 2";
            break;
        case attr::kA:
            model.patternLine = Sj("+ 1/が");
            model.translationLine = "= 1 be " + word + "/A" + itCodes;
            break;
        default:
            model.patternLine = "+";
            model.translationLine = "= " + word + "/" + kEnglishPosLetters[pos] + itCodes;
            break;
    }
    return true;
}

size_t TranslationLimit(int direction) {
    return direction == 0 ? 100 : 240;
}

size_t InflectionLimit(int direction) {
    return TranslationLimit(direction) + 4;
}

// The headword limit is the same in both directions; only the translation's depends on the
// direction.
CutTexts CutTextLengths(DicRegModel& model) {
    CutTexts cut;
    cut.headword = CutHeadword(model.headword);
    const size_t limit = TranslationLimit(model.direction);
    if (model.translation.size() > limit) {
        CutSjisText(model.translation, limit);
        cut.translation = true;
    }
    return cut;
}

void ShowCutMessages(CutTexts cut) {
    // The cut keeps 100 bytes: the message names that limit in both directions.
    if (cut.headword) ShowInfoText("%s", Sj("全角50文字(半角100文字)を超える文字は切り捨てられます。"));
    if (cut.translation) ShowBuiltinMessage(0, detail::kTableDialog, 11);
}

bool CheckTextLengths(DicRegModel& model) {
    const CutTexts cut = CutTextLengths(model);
    ShowCutMessages(cut);
    return !cut;
}

// An index outside the edits counts as fitting. The text is cut in the model before the message
// appears, at 104 or 244 bytes.
bool CheckInflectionLength(DicRegModel& model, int index) {
    if (index < 0 || index >= static_cast<int>(model.inflections.size())) return true;
    std::string& text = model.inflections[static_cast<size_t>(index)].text;
    const size_t limit = InflectionLimit(model.direction);
    if (text.size() <= limit) return true;
    CutSjisText(text, limit);
    ShowBuiltinMessage(0, detail::kTableDialog, 12);
    return false;
}

bool HasFixedEntryCodes(const std::string& content) {
    // An offset of 0 is a match too; only a negative result means not found.
    for (const char* code : {"(conj):", "(prep):", "(unit):", ":N", ":P", "::", "["})
        if (detail::FindUnescapedIn(content, code) >= 0) return true;
    return false;
}

bool CaretInHeadwordPart(int direction, const std::string& content, long caret) {
    // Direction 1 shows the headword in its own field only: the content holds the
    // pattern and translation lines.
    if (direction != 0) return false;
    // The caret counts characters; the content is Shift-JIS bytes.
    size_t at = 0;
    // Steps over whole characters, so two double-byte characters move `at` by 4; a caret past the
    // end stops at the end of the content.
    for (long i = 0; i < caret && at < content.size(); ++i) at += detail::SjCharLength(content, at);
    const int open = detail::FindUnescapedIn(content, "(");
    // A caret right before the "(" still counts, since typing there lengthens the headword: in
    // "run(v" caret 3 is inside and 4 is not. Without a "(" the answer is false.
    return open >= 0 && at <= static_cast<size_t>(open);
}

void ForgetStaleMarker(DicRegModel& model) {
    if (model.translationMarker.empty()) return;
    // Both conditions are needed: selIndex 0 is the not-registered line, which gave no
    // translation, so an equal text there does not keep the suffix.
    if (model.translation == model.shownTranslation && model.selIndex > 0) return;
    model.translationMarker.clear();
    model.shownTranslation.clear();
}

DicRegEnables ComputeEnables(const DicRegModel& model) {
    DicRegEnables e;
    // False for an empty headword, as is lookUp, so neither the look-up nor the controls that need
    // a looked-up word are enabled then.
    const bool lookedUp = !model.headword.empty() && model.headword == model.lookedUp;
    e.lookUp = !model.headword.empty() && model.headword != model.lookedUp;
    e.content = lookedUp;
    e.posList = lookedUp && !model.editMode;
    e.deleteWord = lookedUp && model.listEnabled;
    // Edit mode enables registering whatever the translation holds, as the hand-edited content is
    // the entry.
    e.registerWord = (lookedUp && !IsBlankText(model.translation)) || model.editMode;
    e.deleteTranslation = model.selIndex >= 0;
    e.replaceTranslation = model.selIndex >= 0 && (model.editMode || !model.translation.empty());
    return e;
}

bool CutHeadword(std::string& headword) {
    constexpr size_t kLimit = 100;
    if (headword.size() <= kLimit) return false;
    // The result can be shorter than the limit: one single-byte character and 50 double-byte ones,
    // 101 bytes, leave 99.
    CutSjisText(headword, kLimit);
    return true;
}

bool HeadwordFits(int direction, const std::string& headword) {
    constexpr size_t kEnglishBytes = 100;
    constexpr int kJapaneseCharacters = 50;
    if (direction == 0) return headword.size() <= kEnglishBytes;
    // A lead byte 0x80-0x9F or 0xE0-0xFF and its trail byte count as one character.
    int characters = 0;
    // The trail byte is skipped by the inner step, so 50 double-byte characters in 100 bytes fit.
    // A lead byte at the very end counts as one character, and the loop then stops.
    for (size_t i = 0; i < headword.size(); ++i, ++characters) {
        const auto c = static_cast<unsigned char>(headword[i]);
        if (IsLenientLeadByte(c)) ++i;
    }
    return characters <= kJapaneseCharacters;
}

std::vector<std::string> ShownListRows(const DicRegModel& model) {
    // The model's rows stay as they are, so typing the looked-up headword again brings them back
    // without a new look-up.
    if (model.headword != model.lookedUp) return {};
    return model.listRows;
}

}  // namespace tq
