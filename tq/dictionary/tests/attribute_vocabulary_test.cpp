/*
 * Checks the tables of attribute kinds and codes and the look-ups over them. Codes are numbered
 * from 1 through all kinds, and a kind owns one unbroken run of them, given by its first code and
 * a count. A name leads to a kind and a code, and a code leads back to its row and its kind. The
 * name look-ups also depend on a mode and leave an error behind, both kept outside the calls.
 */
#include "tq/dictionary/attribute_vocabulary.h"

#include <gtest/gtest.h>

#include "tq/dictionary/tests/entry_test_support.h"

namespace tq {
namespace {
using namespace testing_support;

class AttributeVocabularyTest : public EntryTest {};

// Walks the kinds with `next` as the code where the coming run has to start, so a gap or an
// overlap fails at the kind that causes it. POS starts at 4 with 20 codes, so the kind after it
// must start at 24. A kind without codes, such as UNIT at 190, leaves `next` unchanged.
TEST_F(AttributeVocabularyTest, KindsCoverEveryCodeOnceInOrder) {
    ASSERT_EQ(AttrCodeRowCount(), 847);
    int next = 1;
    for (int k = 1; k <= attr::kLastKind; ++k) {
        const AttrKindRow* kind = AttrKindEntry(k);
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->firstCode, next) << kind->codeName;
        for (int c = kind->firstCode; c < kind->firstCode + kind->codeCount; ++c) EXPECT_EQ(AttrKindOf(c), k) << c;
        next = kind->firstCode + kind->codeCount;
    }
    // The last code is therefore 846, one less than the row count.
    EXPECT_EQ(next, 847);
    EXPECT_EQ(AttrKindEntry(0), nullptr);
    EXPECT_EQ(AttrKindEntry(54), nullptr);
}

// Pins literal values, since a shift of whole runs would still pass the walk above. The runs also
// fit each other: ZEN is 687 plus 79 codes, and KOU begins at 766.
TEST_F(AttributeVocabularyTest, KindSizesAndNamedCodesAreThoseOfTheTables) {
    struct Case {
        int kind;
        const char* name;
        int first, count;
    } kinds[] = {{kKindPos, "POS", 4, 20},      {kKindIt, "IT", 26, 30},      {kKindFeat, "FEAT", 77, 111},
                 {kKindCase, "CASE", 213, 224}, {kKindRinfo, "RINFO", 437, 67}, {kKindEpos, "EPOS", 508, 15},
                 {kKindGinfo, "GINFO", 547, 62}, {kKindJspec, "JSPEC", 638, 44}, {kKindZen, "ZEN", 687, 79},
                 {kKindKou, "KOU", 766, 80},    {kKindUnit, "UNIT", 190, 0},   {kKindUnknown, "UNKNOWN", 847, 0}};
    for (const auto& c : kinds) {
        const AttrKindRow* kind = AttrKindEntry(c.kind);
        EXPECT_EQ(kind->codeName, c.name);
        EXPECT_EQ(kind->firstCode, c.first) << c.name;
        EXPECT_EQ(kind->codeCount, c.count) << c.name;
    }
    struct Code {
        int code;
        const char* name;
        const char* jp;
    } codes[] = {{4, "N", "名詞"},         {23, "S", "文"},          {26, "OO", "無活用"},
                 {55, "RR", "ある型"},      {187, "MOD", ""},         {214, "", "が"},
                 {436, "", "助動詞無視"},   {455, "", "過去呼応"},    {503, "PURPOSE", ""},
                 {531, "AN", "ＡＮをとる"}, {608, "rel_clause", ""},  {622, "CAT_UNKNOWN", "CAT_未知語"},
                 {681, "", "無効"},         {845, "KOU_SEND", ""},    {846, "SRCFILE", ""}};
    for (const auto& c : codes) {
        const AttrCodeRow* row = AttrCodeEntry(c.code);
        ASSERT_NE(row, nullptr) << c.code;
        EXPECT_EQ(row->codeName, c.name) << c.code;
        // An empty name here is compared too: the row must have none.
        EXPECT_EQ(row->jpName, Sjis(c.jp)) << c.code;
    }
    EXPECT_EQ(AttrCodeEntry(attr::kN)->engineValue, 16);
    // Engine values are a separate numbering: 2559 lies far beyond the last code.
    EXPECT_EQ(AttrCodeEntry(attr::kJSTAI)->engineValue, 2559);
    EXPECT_EQ(AttrCodeEntry(attr::kCaseGa)->engineValue, 257);
    EXPECT_EQ(AttrCodeEntry(attr::kE_N)->engineFlag, 0);
}

// The kind is the return value and the code comes back through the pointer. Several names may give
// one code: AX finds 26, whose code name is OO.
TEST_F(AttributeVocabularyTest, FindsCodesByJapaneseNameCodeNameAndAlias) {
    struct Case {
        const char* name;
        int kind;
        int code;
    } cases[] = {
        {"N", kKindPos, 4},         {"名詞", kKindPos, 4},      {"D2", kKindIt, 45},   {"AX", kKindIt, 26},
        {"が", kKindCase, 214},     {"E_PI", kKindEpos, 515},   {"INDEFINITE", kKindIndefinite, 525},
        {"BUNTAIL", kKindDloc, 546}, {"譲歩呼応", kKindRinfo, 454}, {"DEFINITE", kKindDefinite, 529},
    };
    for (const auto& c : cases) {
        // Reset for each case, so a look-up that writes nothing can't pass on the previous result.
        int16_t code = 0;
        EXPECT_EQ(DictEntryFindCode(Sjis(c.name).c_str(), &code), c.kind) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
    }
}

TEST_F(AttributeVocabularyTest, RestrictedNamesNeedExtendedMode) {
    int16_t code = 0;
    EXPECT_EQ(DictEntryFindCode("JWORD", &code), 0);
    EXPECT_EQ(DictEntryLastError(), kEntryErrUnknownCode);
    EXPECT_EQ(DictEntryFindCode("pattern_begin", &code), 0);
    // Returns the mode that was in force before, hence 0 here and 1 when it is switched back
    // below.
    EXPECT_EQ(SetNameMode(1), 0);
    EXPECT_EQ(DictEntryFindCode("JWORD", &code), kKindJword);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(DictEntryFindCode("pattern_begin", &code), kKindPattern);
    EXPECT_EQ(code, attr::kPatternBegin);
    EXPECT_EQ(SetNameMode(0), 1);
    EXPECT_EQ(DictEntryFindCode("", &code), 0);
    EXPECT_EQ(DictEntryFindCode(nullptr, &code), 0);
}

TEST_F(AttributeVocabularyTest, NamesKindsAndEnglishPartsOfSpeech) {
    EXPECT_STREQ(PosNameByIndex(5), "V");
    EXPECT_EQ(PosNameByIndex(0), nullptr);
    EXPECT_EQ(PosNameByIndex(847), nullptr);
    // A kind is found by name even when it has no codes.
    EXPECT_EQ(DictEntryFindValue("UNIT")->kind, kKindUnit);
    EXPECT_EQ(DictEntryFindValue(Sjis("での訳語").c_str())->kind, kKindDe);
    EXPECT_EQ(DictEntryFindValue("NOPE"), nullptr);
    EXPECT_EQ(DictEntryLastError(), kEntryErrUnknownCode);
    EXPECT_EQ(EnglishPosOf(attr::kN), attr::kE_N);
    EXPECT_EQ(EnglishPosOf(attr::kD), attr::kE_D);
    // 0 means no English counterpart; it can't be mistaken for a code, as they start at 1.
    EXPECT_EQ(EnglishPosOf(attr::kAD), 0);
}

}  // namespace
}  // namespace tq
