#include "tq/dictionary_ui/dic_reg_form.h"

#include <algorithm>
#include <cstring>

#include "tq/core/dialog_text_utils.h"
#include "tq/core/sjis_chars.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/ending_rules.h"
#include "tq/dictionary/entry_syntax.h"
#include "tq/dictionary_ui/detail/sjis_literal.h"
#include "tq/dictionary_ui/entry_formatter.h"

namespace tq {

using detail::Sj;

namespace {

struct PosRow {
    const char* name;  // UTF-8
    const char* code;
};

// Direction 0 lists the first four; the others are reached only through registered lines.
constexpr PosRow kEnglishPos[] = {{"名詞", "(n"}, {"動詞", "(v"}, {"形容詞", "(a"}, {"副詞", "(adv"},
                                  {"従属接続詞", "(conj"}, {"前置詞", "(prep"}, {"単位", "(unit"}};
constexpr int kEnglishPosShown = 4;
constexpr PosRow kJapanesePos[] = {{"名詞", "/N/"}, {"動詞", "/V/"}, {"形容(動)詞", "/A/"},
                                   {"副詞", "/D/"}, {"格助詞", "/JSKAK/"}, {"連体助詞", "/JSTAI/"}};
constexpr int16_t kJapanesePosCodes[] = {attr::kN, attr::kV, attr::kA, attr::kD, attr::kJSKAK, attr::kJSTAI};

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

int16_t GuessConjugationCode(const char* headword, int16_t posCode) {
    EndingRuleIter iter;
    EndingRuleIterInit(iter);
    EndingRuleIterSetPos(iter, posCode);
    if (!headword || !EndingRuleIterNext(headword, static_cast<int>(std::strlen(headword)), iter)) return 0;
    return EndingRuleIterGetClass(iter);
}

bool BuildSimpleEntry(DicRegModel& model) {
    const std::string translation = Trimmed(model.translation);
    if (IsBlankText(translation)) return false;
    const int pos = std::max(model.currentPos, 1) - 1;
    if (model.direction == 0) {
        if (pos >= kEnglishPosShown) return false;
        CString headword(Trimmed(model.lookedUp).c_str());
        EscapeBackslashes(headword, "\\:([{<,|");
        // ",*": the regular inflected forms of the word.
        model.content = std::string(headword.GetString()) + kEnglishPos[pos].code + ",*):" + translation;
        return true;
    }
    if (pos >= 4) return false;  // particles need their own page
    static const char* const kEnglishPosLetters[] = {"N", "V", "A", "D"};
    model.posCode = kJapanesePosCodes[pos];
    model.subCode = model.posCode == attr::kV || model.posCode == attr::kA
                        ? GuessConjugationCode(model.lookedUp.c_str(), model.posCode)
                        : 0;
    std::string word;
    QuoteEntryText(translation.c_str(), word);
    switch (model.posCode) {
        case attr::kV:
            model.patternLine = Sj("+ 1/が 2/を");
            model.translationLine = "= 1 " + word + "/V 2";
            break;
        case attr::kA:
            model.patternLine = Sj("+ 1/が");
            model.translationLine = "= 1 be " + word + "/A";
            break;
        default:
            model.patternLine = "+";
            model.translationLine = "= " + word + "/" + kEnglishPosLetters[pos];
            break;
    }
    return true;
}

DicRegEnables ComputeEnables(const DicRegModel& model) {
    DicRegEnables e;
    const bool lookedUp = !model.headword.empty() && model.headword == model.lookedUp;
    e.lookUp = !model.headword.empty() && model.headword != model.lookedUp;
    e.content = lookedUp;
    e.posList = lookedUp && !model.editMode;
    e.deleteWord = lookedUp && model.listEnabled;
    e.registerWord = (lookedUp && !IsBlankText(model.translation)) || model.editMode;
    e.deleteTranslation = model.selIndex >= 0;
    e.replaceTranslation = model.selIndex >= 0 && (model.editMode || !model.translation.empty());
    return e;
}

bool CutHeadword(std::string& headword) {
    constexpr size_t kLimit = 100;
    if (headword.size() <= kLimit) return false;
    CutSjisText(headword, kLimit);
    return true;
}

bool HeadwordFits(int direction, const std::string& headword) {
    constexpr size_t kEnglishBytes = 100;
    constexpr int kJapaneseCharacters = 50;
    if (direction == 0) return headword.size() <= kEnglishBytes;
    // A lead byte 0x80-0x9F or 0xE0-0xFF and its trail byte count as one character.
    int characters = 0;
    for (size_t i = 0; i < headword.size(); ++i, ++characters) {
        const auto c = static_cast<unsigned char>(headword[i]);
        if ((c >= 0x80 && c <= 0x9F) || c >= 0xE0) ++i;
    }
    return characters <= kJapaneseCharacters;
}

std::vector<std::string> ShownListRows(const DicRegModel& model) {
    if (model.headword != model.lookedUp) return {};
    return model.listRows;
}

}  // namespace tq
