// The document commands of scripts on a real pane: the file-kind words of load, the
// translation file of saveas by direction, text in and out, the document's state and
// the end of the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "platform/profile.h"
#include "tq/document/bilingual_file_format.h"
#include "tq/workspace/script_view/tests/script_view_fixture.h"

namespace tq_testing {
namespace {

class DocumentCommandsTest : public ScriptViewTest {
  protected:
    void SetUp() override { Make(0); }
    // Parses the file independently of the pane, so a save is judged by its bytes. The parse is
    // checked with EXPECT because the ASSERT macros need a function that returns void.
    tq::BilingualFileContent ReadTranslationFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // The parentheses around the first argument keep this from being read as a function
        // declaration.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        tq::BilingualFileContent content;
        EXPECT_EQ(tq::ParseBilingualFile(bytes, &content), 0) << path;
        return content;
    }
    // A script that stops reports it in a message box, so any recorded box counts. Tests that run
    // several scripts clear the boxes in between.
    bool Stopped() { return !messages->boxes.empty(); }
};

TEST_F(DocumentCommandsTest, LoadOpensTheFileWithTheKindItsWordNames) {
    const std::string file = Path("in.txt");
    WriteBytes(file, "Hello.\n");
    struct Case {
        const char* word;
        int kind;
    };
    // A word is known in all capitals or all small letters. Mixed case such as "Text", an unknown
    // word and an empty one all give kind 0.
    const Case cases[] = {{"TEXT", 6}, {"text", 6}, {"HTML", 7}, {"html", 7}, {"IMAG", 18},
                          {"imag", 18}, {"PAIR", 2}, {"pair", 2}, {"SAVE", 1}, {"save", 1},
                          {"TEMP", 13}, {"temp", 13}, {"WORK", 25}, {"work", 25}, {"", 0},
                          {"Text", 0}, {"EDR", 0}};
    for (const Case& c : cases) {
        services.opened.clear();
        // The count runs on through all the cases, so each case compares with its value before the
        // run: one load resets the document once.
        const int resets = services.resets;
        EXPECT_EQ(RunBody("$r = load(\"" + file + "\", \"" + c.word + "\")\r\n&o = $r"), "1") << c.word;
        ASSERT_EQ(services.opened.size(), 1u) << c.word;
        EXPECT_EQ(services.opened[0], std::make_pair(file, c.kind)) << c.word;
        EXPECT_EQ(services.resets, resets + 1);
    }
    services.opened.clear();
    // A missing file is no script error: load returns 0, the script goes on to its output, and
    // nothing is opened.
    EXPECT_EQ(RunBody("$r = load(\"" + Path("missing.txt") + "\")\r\n&o = $r"), "0");
    EXPECT_TRUE(services.opened.empty());
}

TEST_F(DocumentCommandsTest, SgmlNeedsItsCatalogue) {
    const std::string file = Path("in.sgm");
    WriteBytes(file, "<doc>Hello.</doc>\n");
    // Unlike a missing input file, a missing catalogue stops the script instead of returning 0.
    RunBody("load(\"" + file + "\", \"SGML\", \"" + Path("missing.cat") + "\")\r\n&o = \"after\"");
    EXPECT_TRUE(services.opened.empty());
    EXPECT_TRUE(Stopped()) << "a missing catalogue stops the script";

    messages->boxes.clear();
    const std::string catalogue = Path("doc.cat");
    WriteBytes(catalogue, "PUBLIC \"-//x//DTD x//EN\" x.dtd\n");
    EXPECT_EQ(RunBody("$r = load(\"" + file + "\", \"sgml\", \"" + catalogue + "\")\r\n&o = $r"), "1");
    ASSERT_EQ(services.opened.size(), 1u);
    EXPECT_EQ(services.opened[0].second, 16);
    platform::AppProfile::Reset();
    // The catalogue path given to load is kept in the profile and is still there after the profile
    // is reset.
    EXPECT_EQ(platform::AppProfile::Current().GetProfileString("SGML", "CATFILE", "").str(), catalogue);
}

// English-to-Japanese documents are ".EDR" files, the others ".JDR", whatever the name
// the script gives.
TEST_F(DocumentCommandsTest, SaveAsWritesTheTranslationFileOfTheDirection) {
    Add("The river runs.", "川が流れる。");
    // The given extension is replaced, so "doc.txt" becomes "doc.EDR".
    EXPECT_EQ(RunBody("$r = saveas(\"" + Path("doc.txt") + "\")\r\n&o = $r"), "1");
    EXPECT_FALSE(std::filesystem::exists(Path("doc.JDR")));
    tq::BilingualFileContent content = ReadTranslationFile(Path("doc.EDR"));
    EXPECT_EQ(content.kind, "TovaruV5/ej");
    ASSERT_EQ(content.entries.size(), 1u);
    EXPECT_EQ(content.entries[0].source.text, "The river runs.");
    EXPECT_EQ(platform::SjisToUtf8(content.entries[0].target.text), "川が流れる。");

    // The file reads back into the pane as it was.
    doc().Reset(1, 1);
    ASSERT_GT(pane.ReadBilingualFile(Path("doc.EDR").c_str()), 0);
    // In this direction text kind 1 is the English source and kind 12 the Japanese translation.
    EXPECT_EQ(Text(1, 1), "The river runs.");
    EXPECT_EQ(Text(1, 12), "川が流れる。");
}

TEST_F(DocumentCommandsTest, SaveAsInJapaneseToEnglishWritesJdr) {
    // The direction is set both in the services, which the scripts ask, and in the document,
    // before the sentence is added.
    services.direction = 1;
    doc().SetTranslationDirection(1);
    Add("川が流れる。", "The river runs.");
    EXPECT_EQ(RunBody("$r = saveas(\"" + Path("doc") + "\")\r\n&o = $r"), "1");
    EXPECT_FALSE(std::filesystem::exists(Path("doc.EDR")));
    tq::BilingualFileContent content = ReadTranslationFile(Path("doc.JDR"));
    EXPECT_EQ(content.kind, "TovaruV5/je");
}

TEST_F(DocumentCommandsTest, TextOutWritesTheSidesAndTextInReadsThemBack) {
    Add("The river runs.", "川が流れる。");
    Add("It is late.", "遅い。");
    std::string out = RunBody("$a = textout(\"" + Path("orig.txt") + "\", \"ORIG\")\r\n" +
                              "$b = textout(\"" + Path("tran.txt") + "\", \"tran\")\r\n" +
                              "$c = textout(\"" + Path("pair.out") + "\", \"PAIR\")\r\n&o = $a . $b . $c");
    // One digit for each textout call, all successful. The words again work in capitals and in
    // small letters.
    EXPECT_EQ(out, "111");
    const std::string orig = platform::SjisToUtf8(ReadBytes(Path("orig.txt")));
    EXPECT_NE(orig.find("The river runs."), std::string::npos) << orig;
    EXPECT_NE(orig.find("It is late."), std::string::npos) << orig;
    // Each side is also searched for a text of the other side, since a file with both would pass
    // the checks above.
    EXPECT_EQ(orig.find("川"), std::string::npos) << orig;
    const std::string tran = platform::SjisToUtf8(ReadBytes(Path("tran.txt")));
    EXPECT_NE(tran.find("川が流れる。"), std::string::npos) << tran;
    EXPECT_EQ(tran.find("river"), std::string::npos) << tran;

    // The pairs read back as the document's sentences.
    services.ResetDocument();
    EXPECT_EQ(RunBody("$r = textin(\"" + Path("pair.out") + "\", \"PAIR\")\r\n$n = sentnum()\r\n&o = $r . \"/\" . $n"),
              "1/2");
    EXPECT_EQ(Text(2, 1), "It is late.");
    EXPECT_EQ(Text(2, 12), "遅い。");
    // Reading text in changes the document, so it must be marked as modified.
    EXPECT_TRUE(services.modifiedFlag);
}

TEST_F(DocumentCommandsTest, TextOutWithoutAPathStopsTheScript) {
    Add("The river runs.", "");
    // The output stays empty because the script ends at textout and never reaches the next line.
    EXPECT_EQ(RunBody("textout(\"\")\r\n&o = \"after\""), "");
    EXPECT_TRUE(Stopped());
}

TEST_F(DocumentCommandsTest, StateOfTheDocument) {
    std::string out = RunBody("$a = isempty()\r\n$b = isej()\r\n$c = ismodified()\r\n&o = $a . $b . $c");
    // Empty, English to Japanese, not modified.
    EXPECT_EQ(out, "110");
    Add("The river runs.", "");
    out = RunBody("modified(1)\r\n$a = isempty()\r\n$c = ismodified()\r\n&o = $a . $c\r\nmodified(0)\r\n"
                  "$d = ismodified()\r\n&o = $d");
    // Output adds up over the script: not empty and modified give "01", and the flag taken back
    // adds "0".
    EXPECT_EQ(out, "010");
    services.direction = 2;
    EXPECT_EQ(RunBody("$b = isej()\r\n&o = $b"), "0");
}

TEST_F(DocumentCommandsTest, SaveSavemodifiedAndPathGoToTheView) {
    services.cancelSave = true;
    std::string out = RunBody("$a = save()\r\n$b = savemodified()\r\n$c = pathset(\"/tmp/x.EDR\")\r\n&o = $a . $b . $c");
    // The cancelled savemodified gives the 0 in the middle. save only sends the command, so it
    // returns 1 regardless.
    EXPECT_EQ(out, "101");
    EXPECT_EQ(services.sent, (std::vector<int>{tq::kCmdFileSave}));
    EXPECT_EQ(services.pathName, "/tmp/x.EDR");
    // Without a document pathset returns 0 and leaves the earlier path in place.
    services.hasDocument = false;
    EXPECT_EQ(RunBody("$c = pathset(\"/tmp/y.EDR\")\r\n&o = $c"), "0");
    EXPECT_EQ(services.pathName, "/tmp/x.EDR");
}

TEST_F(DocumentCommandsTest, QuitEndsTheProgramInEveryMode) {
    struct Case {
        const char* mode;
        int resets;
    };
    // Only CLR, in either case, resets the document before the exit command is posted. The second
    // member is the number of resets expected.
    for (const Case& c : {Case{"", 0}, Case{"ALL", 0}, Case{"all", 0}, Case{"CLR", 1}, Case{"clr", 1}}) {
        services.posted.clear();
        services.modifiedFlag = true;
        const int resets = services.resets;
        // The empty mode stands for a call without an argument.
        const std::string call = *c.mode ? std::string("quit(\"") + c.mode + "\")" : "quit()";
        EXPECT_EQ(RunBody("$r = " + call + "\r\n&o = $r"), "1") << c.mode;
        EXPECT_EQ(services.posted, (std::vector<int>{tq::kCmdAppExit})) << c.mode;
        EXPECT_EQ(services.resets - resets, c.resets) << c.mode;
        // The modified flag survives except under CLR, where the reset clears it.
        EXPECT_EQ(services.modifiedFlag, c.resets == 0) << c.mode;
    }
    // With no frame to post the exit command to, quit returns 0.
    services.hasFrame = false;
    EXPECT_EQ(RunBody("$r = quit()\r\n&o = $r"), "0");
}

TEST_F(DocumentCommandsTest, OptionFiles) {
    const std::string file = Path("opt.INI");
    // Loading the missing file gives 0 and saving gives 1.
    EXPECT_EQ(RunBody("$a = modeload(\"" + file + "\")\r\n$b = modesave(\"" + file + "\")\r\n&o = $a . $b"), "01");
    WriteBytes(file, "[x]\n");
    EXPECT_EQ(RunBody("$a = modeload(\"" + file + "\")\r\n&o = $a"), "1");
    // The first load is listed too: the request reaches the services even when the file does not
    // exist.
    EXPECT_EQ(services.modeFiles, (std::vector<std::string>{"load " + file, "save " + file, "load " + file}));
}

// Commands the view does not serve yet stop the script as an unknown command does.
TEST_F(DocumentCommandsTest, CommandsOfOtherFamiliesAreNotServedHere) {
    // The empty output shows that the script ended at the unserved command.
    EXPECT_EQ(RunBody("alert(\"x\")\r\n&o = \"after\""), "");
    EXPECT_TRUE(Stopped());
}

}  // namespace
}  // namespace tq_testing
