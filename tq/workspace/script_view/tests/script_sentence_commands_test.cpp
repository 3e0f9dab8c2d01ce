// The sentence commands of scripts on a real pane: the hint, state and status letters,
// the texts of both sides by direction, numbers out of range, locks and flags.
#include <gtest/gtest.h>

#include "tq/document/sentence_index.h"
#include "tq/workspace/script_view/tests/script_view_fixture.h"

namespace tq_testing {
namespace {

// Three sentences in English to Japanese; the second has no translation, so tests can fill or
// delete it.
class SentenceCommandsTest : public ScriptViewTest {
  protected:
    void SetUp() override {
        Make(0);
        Add("The river runs.", "川が流れる。");
        Add("Birds sing.", "");
        Add("It is late.", "遅い。");
    }
};

TEST_F(SentenceCommandsTest, HintLettersAreStoredAsCodesAndReadBack) {
    struct Case {
        const char* written;
        int16_t code;
        const char* read;
    };
    // S or M with a digit from 1 to 8 is stored as the digit plus one, so "S3" is 4, and reads
    // back with S. Any other ending gives code 1, read as "S0". U ignores what follows it, and
    // other letters, small ones included, clear the hint.
    const Case cases[] = {
        {"S3", 4, "S3"}, {"M3", 4, "S3"}, {"S1", 2, "S1"}, {"S8", 9, "S8"}, {"S", 1, "S0"},
        {"M", 1, "S0"},  {"S9", 1, "S0"}, {"Sx", 1, "S0"}, {"U", 11, "U"},  {"Uxyz", 11, "U"},
        {"", 0, ""},     {"X", 0, ""},    {"s3", 0, ""},
    };
    for (const Case& c : cases) {
        std::string out = RunBody(std::string("sentkind(2, \"") + c.written +
                                  "\")\r\nsentget(2, $s, $t, $h)\r\n&o = \"[\" . $h . \"]\"");
        // The stored code is checked beside the text, since different inputs read back alike. The
        // brackets make an empty hint visible.
        EXPECT_EQ(pane.GetSentenceHint(2), c.code) << c.written;
        EXPECT_EQ(out, std::string("[") + c.read + "]") << c.written;
    }
    // The code the engine's runs store reads as its letters too.
    pane.SetSentenceHint(1, 12, 1);
    // Only code 12 reads as "M"; writing "M" with sentkind gives code 1 instead.
    EXPECT_EQ(RunBody("sentget(1, $s, $t, $h)\r\n&o = $h"), "M");
}

TEST_F(SentenceCommandsTest, StateLettersSetTheirFlagsAndKeepTheStatus) {
    // A machine translation: status 1 in bits 8-11.
    pane.SetSentenceFlags(1, tq::kFlagEnglishDefault | 0x0100, 1);
    std::string out = RunBody("sentstat(1, \"TLX\")\r\nsentget(1, $s, $t, $h, $st, $u)\r\n&o = $st . \"/\" . $u");
    // The mask keeps the status in bits 8-11 and the three state flags. T and L set the two low
    // bits, X is ignored, and status 1 is untouched: 0x0103.
    EXPECT_EQ(pane.GetSentenceFlags(1) & 0x0F0B, 0x0103);
    // States read back in a fixed order, whatever the order written; the T after the slash is the
    // status letter.
    EXPECT_EQ(out, "LT/T");
    out = RunBody("sentstat(1, \"H\")\r\nsentget(1, $s, $t, $h, $st)\r\n&o = $st");
    // The letters replace the earlier state instead of adding to it: H alone clears L and T.
    EXPECT_EQ(pane.GetSentenceFlags(1) & 0x0B, 0x08);
    EXPECT_EQ(out, "H");
}

TEST_F(SentenceCommandsTest, StatusLettersNameTheTranslationStatus) {
    // Indexed by the status number; 5 and 6 have no letter and read as empty.
    const char* letters[] = {"E", "T", "M", "P", "F", "", ""};
    for (uint16_t status = 0; status < std::size(letters); ++status) {
        pane.SetSentenceFlags(3, static_cast<uint16_t>(tq::kFlagEnglishDefault | (status << 8)), 1);
        EXPECT_EQ(RunBody("sentget(3, $s, $t, $h, $st, $u)\r\n&o = \"[\" . $u . \"]\""),
                  std::string("[") + letters[status] + "]")
            << status;
    }
}

TEST_F(SentenceCommandsTest, SidesAreTheSourceAndTheTranslationInEitherDirection) {
    // In sentset, side 1 is the translation and side 0 the source. Numbers out of range are
    // brought to the nearest sentence: 0 reads the first and 99 the third.
    std::string out = RunBody(
        "sentget(1, $s, $t)\r\n&o = $s . \"|\" . $t . \"\\n\"\r\n"
        "sentset(2, 1, \"鳥が歌う。\")\r\nsentset(2, 0, \"Birds sing!\")\r\n"
        "sentget(0, $s, $t)\r\n&o = $s . \"\\n\"\r\nsentget(99, $s, $t)\r\n&o = $s . \"\\n\"\r\n"
        "$n = sentnum()\r\n&o = $n");
    EXPECT_EQ(out, "The river runs.|川が流れる。\nThe river runs.\nIt is late.\n3");
    EXPECT_EQ(Text(2, 1), "Birds sing!");
    EXPECT_EQ(Text(2, 12), "鳥が歌う。");
}

TEST_F(SentenceCommandsTest, JapaneseToEnglishSidesAreTheJapaneseAndTheEnglish) {
    // The window outlives the pane, which tells it of its caret to the end.
    tq::FakeEditorWindow jeWindow;
    tq::CBilingualPane je{nullptr};
    jeWindow.parent = {656, 480};
    ASSERT_EQ(je.Create(&jeWindow, 0, nullptr, 4, Folder("install").c_str(), Folder("user/work").c_str(), 2), 0);
    je.document()->SetTranslationDirection(1);
    RecordingScriptServices jeServices{&je};
    jeServices.direction = 1;
    tq::ScriptViewImpl jeScripts{jeServices};
    WriteScript("je.usc",
                "sentadd(0, \"川が流れる。\", \"The river runs.\", \"S2\", \"L\")\r\n"
                "sentadd(1, \"遅い。\")\r\nsentset(2, 1, \"It is late.\")\r\n");
    ASSERT_GE(manager.RunScript("je.usc", &jeScripts, "", "", "", 1), 0);
    ASSERT_EQ(je.GetSentenceCount(), 2);
    auto text = [&](int32_t n, int16_t kind) {
        // A missing text comes back as null, which must not reach the conversion.
        const char* t = je.document()->GetText(n, kind, 1);
        return t ? platform::SjisToUtf8(t) : "<null>";
    };
    // In this direction text kind 0 is the Japanese source and kind 1 the English translation.
    EXPECT_EQ(text(1, 0), "川が流れる。");
    EXPECT_EQ(text(1, 1), "The river runs.");
    // "S2" is stored as 3, and the "L" argument of sentadd sets the lock checked below.
    EXPECT_EQ(je.GetSentenceHint(1), 3);
    EXPECT_EQ(je.GetSentenceFlags(1) & tq::kFlagLocked, tq::kFlagLocked);
    EXPECT_EQ(text(2, 0), "遅い。");
    EXPECT_EQ(text(2, 1), "It is late.");
}

TEST_F(SentenceCommandsTest, SentencesAreAddedAtTheirPlaceAndDeleted) {
    // A sentence goes in after the given number, and a negative number means the front. The five
    // sentences are then First, river, New, Birds and late, and deleting number 4 removes Birds.
    std::string out = RunBody(
        "sentadd(1, \"New one.\", \"新しい。\")\r\nsentadd(-4, \"First.\")\r\nsentdel(4)\r\n"
        "$n = sentnum()\r\n&o = $n");
    EXPECT_EQ(out, "4");
    EXPECT_EQ(Text(1, 1), "First.");
    EXPECT_EQ(Text(2, 1), "The river runs.");
    EXPECT_EQ(Text(3, 1), "New one.");
    EXPECT_EQ(Text(3, 12), "新しい。");
    EXPECT_EQ(Text(4, 1), "It is late.");
}

TEST_F(SentenceCommandsTest, LocksAndFlagsOfARange) {
    std::string out = RunBody(
        "$a = locks(3, 2, 1)\r\n$b = locks(2, 9, 1)\r\n$c = stats(1, 2, 1, \"H\")\r\n"
        "$d = stats(1, 2, 1, \"Q\")\r\n$n = sentnum()\r\n&o = $a . $b . $c . $d . $n");
    // Sentences that are no translation target leave the numbering.
    EXPECT_EQ(out, "01101");
    // Reads by entry, counting sentences that have left the numbering, so all three stay
    // reachable.
    auto flags = [&](int32_t entry) { return doc().GetSentenceFlags(entry, 0); };
    EXPECT_EQ(flags(1) & (tq::kFlagLocked | tq::kFlagNotTarget), tq::kFlagNotTarget);
    EXPECT_EQ(flags(2) & (tq::kFlagLocked | tq::kFlagNotTarget), tq::kFlagLocked | tq::kFlagNotTarget);
    EXPECT_EQ(flags(3) & (tq::kFlagLocked | tq::kFlagNotTarget), tq::kFlagLocked);
    // Entries 1 and 2 are no longer numbered, so sentence 1 is now entry 3, and that is the one
    // unlocked.
    EXPECT_EQ(RunBody("$e = locks(1, 1, 0)\r\n&o = $e"), "1");
    EXPECT_EQ(flags(3) & tq::kFlagLocked, 0);
}

TEST_F(SentenceCommandsTest, OriginalTextIsOneLineOfItsCharacters) {
    const std::string original = Sjis("  Two\r\n\tlines　全角  end ");
    ASSERT_GE(doc().SetOriginalText(2, original.c_str(), 1, 1), 0);
    EXPECT_EQ(RunBody("sentget(2, $s, $t, $h, $st, $u, $orig)\r\n&o = \"[\" . $orig . \"]\""),
              "[Two lines　全角 end ]");
}

TEST_F(SentenceCommandsTest, AViewWithoutItsPaneRunsNoScript) {
    services.hasPane = false;
    // The script fails before its first command: no output, a negative result, and still three
    // sentences.
    EXPECT_EQ(RunBody("sentadd(0, \"x\")\r\n&o = \"ran\""), "");
    EXPECT_LT(result, 0);
    EXPECT_EQ(pane.GetSentenceCount(), 3);
}

}  // namespace
}  // namespace tq_testing
