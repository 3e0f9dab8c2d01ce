/*
 * Chooses up to three tag numbers for one word, from its spelling and the class the parse gave it.
 * The first test that answers wins: punctuation and digits by the first byte, then a fixed list of
 * function words, then the parse class, then a capital or an -ly ending. Unused places in the
 * array are 0, and a word that nothing matches gets three zeros. The only state is two constant
 * tables built on first use.
 */
#include "engines/grammar/part_of_speech.h"

#include <cctype>
#include <map>

#include "engines/grammar/sentence_text.h"

namespace gcs {

namespace {

// The numbers leave through PartOfSpeechCodes as they are, so renumbering a tag changes what
// callers receive.
enum Tag : uint8_t {
    kPunct = 1, kArt = 2, kDet = 3, kAdj = 5, kAdjComp = 6, kAdjSup = 7, kNounSg = 8,
    kNounPl = 10, kNounSgProp = 13, kPro = 17, kPosAdj = 19, kProObj = 22, kProNom = 24,
    kBeInf = 25, kBe1sg = 26, kBePres = 27, kBe3sg = 28, kBeSgPast = 29, kBePlPast = 30,
    kBePastPart = 31, kBePresPart = 32, kDoInf = 33, kDoPres = 34, kDo3sg = 35, kDoPast = 36,
    kHaveInf = 39, kHavePres = 40, kHave3sg = 41, kHavePast = 42, kVerbInf = 45,
    kVerbPres = 46, kVerb3sg = 47, kVerbPast = 48, kVerbPastPart = 49, kVerbPresPart = 50,
    kModal = 51, kInfTo = 52, kAdv = 53, kAdvComp = 54, kPrep = 56, kCoordConj = 57,
    kSubConj = 58, kCardinal = 59, kNot = 66, kExcl = 67,
};

// Keys are lower case, because the lookup lowers the word first. A word with several readings
// lists more than one code: "her" gives 22, 19 and 0.
const std::map<std::string, std::array<uint8_t, 3>>& FunctionWords() {
    static const std::map<std::string, std::array<uint8_t, 3>> words = {
        {"a", {kArt}}, {"an", {kArt}}, {"the", {kArt}},
        {"this", {kDet, kPro}}, {"that", {kDet, kPro, kSubConj}}, {"these", {kDet, kPro}},
        {"those", {kDet, kPro}}, {"every", {kDet}}, {"some", {kDet}}, {"any", {kDet}},
        {"i", {kProNom}}, {"he", {23}}, {"she", {23}}, {"we", {kProNom}},
        {"they", {kProNom}}, {"it", {kPro}}, {"you", {kPro}},
        {"me", {kProObj}}, {"him", {kProObj}}, {"us", {kProObj}}, {"them", {kProObj}},
        {"her", {kProObj, kPosAdj}}, {"my", {kPosAdj}}, {"your", {kPosAdj}},
        {"his", {kPosAdj}}, {"its", {kPosAdj}}, {"our", {kPosAdj}}, {"their", {kPosAdj}},
        {"be", {kBeInf}}, {"am", {kBe1sg}}, {"are", {kBePres}}, {"is", {kBe3sg}},
        {"was", {kBeSgPast}}, {"were", {kBePlPast}}, {"been", {kBePastPart}},
        {"being", {kBePresPart}}, {"do", {kDoInf, kDoPres}}, {"does", {kDo3sg}},
        {"did", {kDoPast}}, {"have", {kHaveInf, kHavePres}}, {"has", {kHave3sg}},
        {"had", {kHavePast}}, {"can", {kModal}}, {"could", {kModal}}, {"will", {kModal}},
        {"would", {kModal}}, {"shall", {kModal}}, {"should", {kModal}}, {"may", {kModal}},
        {"might", {kModal}}, {"must", {kModal}}, {"and", {kCoordConj}}, {"or", {kCoordConj}},
        {"but", {kCoordConj}}, {"because", {kSubConj}}, {"although", {kSubConj}},
        {"if", {kSubConj}}, {"when", {kSubConj}}, {"while", {kSubConj}}, {"not", {kNot}},
        {"to", {kInfTo, kPrep}}, {"of", {kPrep}}, {"in", {kPrep}}, {"on", {kPrep}},
        {"at", {kPrep}}, {"for", {kPrep}}, {"with", {kPrep}}, {"from", {kPrep}},
        {"by", {kPrep}}, {"into", {kPrep}}, {"oh", {kExcl}},
    };
    return words;
}

}  // namespace

std::array<uint8_t, 3> PartOfSpeechCodes(const std::string& word, const std::string& subscript) {
    if (word.empty()) return {};
    unsigned char first = static_cast<unsigned char>(word[0]);
    // Bytes from 0x80 up count as letters, so that a word starting with an accented letter in
    // UTF-8 is not taken for punctuation. The unsigned cast above keeps such bytes valid for the
    // ctype calls.
    if (!(std::isalnum(first) || first >= 0x80)) return {kPunct};
    if (std::isdigit(first)) return {kCardinal};
    auto known = FunctionWords().find(Lower(word));
    if (known != FunctionWords().end()) return known->second;
    static const std::map<std::string, uint8_t> bySubscript = {
        {"n", kNounSg}, {"n-u", kNounSg}, {"s", kNounSg}, {"p", kNounPl}, {"a", kAdj},
        {"a-c", kAdjComp}, {"a-s", kAdjSup}, {"e", kAdv}, {"e-c", kAdvComp}, {"r", kPrep},
        {"d", kDet}, {"v-d", kVerbPast}, {"w", kVerbPast}, {"q-d", kVerbPast},
        {"v-g", kVerbPresPart}, {"g", kVerbPresPart}, {"i", kNounSgProp}, {"l", kNounSgProp},
        {"b", kProNom}, {"x", kNounSg}, {"t", kVerbPastPart}, {"q", kVerbPres},
    };
    // The class "v" does not tell the form, so the ending does: "walked" gives 48 and 49, "walks"
    // 47, "walk" 45 and 46.
    if (subscript == "v") {
        if (word.ends_with("ed")) return {kVerbPast, kVerbPastPart};
        if (word.ends_with("s")) return {kVerb3sg};
        return {kVerbInf, kVerbPres};
    }
    auto mapped = bySubscript.find(subscript);
    if (mapped != bySubscript.end()) return {mapped->second};
    // Reached only when the parse class is empty or not in the table, so a capitalised noun of
    // class "n" stays 8.
    if (std::isupper(first)) return {kNounSgProp};
    if (word.ends_with("ly")) return {kAdv};
    return {};
}

}  // namespace gcs
