// Scripts written for the workspace, run end to end: loops over a file's lines, string
// building, nested scripts, document commands checked by the recording view, and the
// pattern filter between segment markers.
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "tq/script/pattern_filter.h"
#include "tq/script/tests/script_test_support.h"

namespace tq {
namespace {

using tq_testing::ReadBytes;
using tq_testing::RecordedScriptCall;
using tq_testing::Sjis;
using tq_testing::WriteBytes;

// Runs whole script files and judges each by what it leaves behind: output files, commands
// recorded by the view, message boxes, status texts and the number Run returns. EndToEndTest puts
// a script in place as Shift-JIS and turns results back to UTF-8, so that expectations can be
// written as plain literals. ManualTest adds the inputs of one larger script. A test writes its
// files and queues the view's answers before Run, because the script uses them up while it runs.
class EndToEndTest : public tq_testing::ScriptTest {
  protected:
    EndToEndTest() { messages->SetHasMainWindow(true); }
    // Installs a script of tests/data (UTF-8) into the scripts folder as Shift-JIS.
    void Install(const std::string& file) {
        // The same name serves as source and target, so a test passes Run the name it installed.
        auto source = tq_testing::SourceDir() / "tq/script/tests/data" / file;
        WriteBytes(ScriptsFolder() + file, Sjis(ReadBytes(source)));
    }
    std::string Work() const { return Folder("user/work") + "/"; }
    std::string Utf8(const std::string& path) { return platform::SjisToUtf8(ReadBytes(path)); }
    // Needs at least one status text, as back() of an empty vector is undefined.
    std::string LastStatus() { return platform::SjisToUtf8(messages->statusTexts.back()); }
    std::vector<std::string> Args(size_t call) {
        // A call index past the recorded ones throws from at() and fails the test.
        std::vector<std::string> args;
        for (const std::string& a : view.calls.at(call).args) args.push_back(platform::SjisToUtf8(a));
        return args;
    }
};

TEST_F(EndToEndTest, NumberTheLinesOfAFile) {
    Install("number_lines.usc");
    // Covers an empty line, a CR LF ending and 表, whose second Shift-JIS byte equals a backslash
    // and must not act as an escape.
    WriteBytes(Work() + "in.txt", Sjis("第一行\n\n二行目 表示\r\nthird\n"));
    EXPECT_GE(Run("number_lines.usc", Work() + "in.txt", Work() + "out.txt"), 0);
    // The empty line gets no number and is dropped, so the file's third line becomes 2. The
    // message reports it separately: 3 written, 1 empty.
    EXPECT_EQ(Utf8(Work() + "out.txt"), "1: 第一行\n2: 二行目 表示\n3: third\n");
    ASSERT_EQ(view.calls.size(), 1u);
    EXPECT_EQ(view.calls[0].name, "showmsg");
    EXPECT_EQ(Args(0)[0], "3 行を書き出しました（空行 1）");
    EXPECT_EQ(LastStatus(), "UlmaScript(number_lines.usc)の実行を終了しました。");
    EXPECT_TRUE(messages->boxes.empty());
}

TEST_F(EndToEndTest, MarkUntranslatedSentencesThroughTheDocumentCommands) {
    Install("mark_untranslated.usc");
    view.Answer("sentnum", 3);
    // The keys are argument positions counted from 0: sentget receives the sentence number at 0
    // and has the texts filled in at 1 and 2. Each Outputs entry serves one call, in the order
    // queued.
    view.Outputs("sentget", {{1, "Hello."}, {2, Sjis("こんにちは。")}});
    view.Outputs("sentget", {{1, "Good bye."}, {2, ""}});
    view.Outputs("sentget", {{1, "Thanks."}, {2, ""}});
    EXPECT_GE(Run("mark_untranslated.usc"), 0);
    // Sentence 1 has a translation, so its sentget is followed directly by the next one. Sentences
    // 2 and 3 have an empty second text, and each gets a sentset.
    EXPECT_EQ(view.Names(), (std::vector<std::string>{"sentnum", "sentget", "sentget", "sentset", "sentget",
                                                      "sentset", "alert"}));
    EXPECT_EQ(Args(1), (std::vector<std::string>{"1", "<out>", "<out>"}));
    EXPECT_EQ(Args(3), (std::vector<std::string>{"2", "1", "【未翻訳】Good bye."}));
    EXPECT_EQ(Args(5), (std::vector<std::string>{"3", "1", "【未翻訳】Thanks."}));
    EXPECT_EQ(Args(6)[0], "2 文に印を付けました。");
}

TEST_F(EndToEndTest, MarkingStopsWhereSentencesCannotBeRead) {
    Install("mark_untranslated.usc");
    view.Answer("sentnum", 5);
    view.Outputs("sentget", {{1, "Hello."}, {2, Sjis("こんにちは。")}});
    // The first sentget answers 1 and goes on, the second answers 0 and ends the loop, so the
    // remaining sentences of the 5 are not asked for.
    view.Answer("sentget", 1);
    view.Answer("sentget", 0);
    EXPECT_GE(Run("mark_untranslated.usc"), 0);
    EXPECT_EQ(view.Names(), (std::vector<std::string>{"sentnum", "sentget", "sentget", "showmsg"}));
    EXPECT_EQ(Args(3)[0], "未翻訳の文はありません。");
}

TEST_F(EndToEndTest, ConvertAListOfFilesThroughNestedScripts) {
    for (const char* file : {"convert_list.usc", "wrap.usc", "footer.usc"}) Install(file);
    WriteBytes(Work() + "a.txt", "one\ntwo\n");
    WriteBytes(Work() + "b.txt", Sjis("三\n"));
    // The missing file stands between two good ones, to show that the script reports it and still
    // converts what follows.
    WriteBytes(Work() + "list.txt", "a.txt\nmissing.txt\nb.txt\n");
    // The output name stays empty, since the script derives each name by adding .out. The folder
    // travels as the option and keeps its trailing slash, because names from the list are appended
    // to it.
    EXPECT_GE(Run("convert_list.usc", Work() + "list.txt", "", Work()), 0);
    EXPECT_EQ(Utf8(Work() + "a.txt.out"), "「one」\n「two」\n-- " + Work() + "a.txt\n");
    EXPECT_EQ(Utf8(Work() + "b.txt.out"), "「三」\n-- " + Work() + "b.txt\n");
    ASSERT_EQ(view.calls.size(), 1u);
    EXPECT_EQ(Args(0)[0], "2 件変換 missing.txt");
    // The nested runs must leave the shared depth balanced, or later scripts would start closer to
    // the limit.
    EXPECT_EQ(manager.g_ScriptDepth, 0);
}

class ManualTest : public EndToEndTest {
  protected:
    ManualTest() {
        Install("tidy_manual.usc");
        auto sed = tq_testing::SourceDir() / "tq/script/tests/data/tidy.sed";
        WriteBytes(Work() + "tidy.sed", Sjis(ReadBytes(sed)));
        // Each heading to protect follows a line of two hyphens. The second heading contains a
        // word the filter shortens in the body, so it shows whether protection works.
        WriteBytes(Work() + "sections.txt",
                   Sjis("--\n第1章 はじめに\n本文は省略\n--\n第2章 株式会社の設定\n"));
        WriteBytes(Work() + "manual.txt", Sjis("第1章 はじめに\n"
                                               "// 編集メモ：後で消す\n"
                                               "ソフトウェア表示の設定　について\n"
                                               "本製品は、\n"
                                               "株式会社オルヴァンタが提供します。\n"
                                               "第2章 株式会社の設定\n"
                                               "v2.10 以降で動作します。\n"
                                               "以上\n"
                                               "この行は出力されない\n"));
    }
};

TEST_F(ManualTest, HeadingsAreProtectedWhileThePatternFilterTidiesTheBody) {
    EXPECT_GE(Run("tidy_manual.usc", Work() + "manual.txt", Work() + "tidy.txt", Work()), 0);
    // The memo line goes, the full-width space becomes a plain one, a line ending in a comma is
    // joined to the next, and the version gets brackets. Nothing after 以上 is written.
    EXPECT_EQ(Utf8(Work() + "tidy.txt"), "第1章 はじめに\n"
                                         "ソフトウェア表示の設定 について\n"
                                         "本製品は、(株)オルヴァンタが提供します。\n"
                                         "第2章 株式会社の設定\n"
                                         "[v2.10] 以降で動作します。\n"
                                         "以上\n");
    EXPECT_TRUE(view.calls.empty());
    EXPECT_TRUE(messages->boxes.empty());
}

TEST_F(ManualTest, APatternScriptThatDoesNotCompileIsNamedWithItsLine) {
    WriteBytes(Work() + "tidy.sed", "s/a/b/\n/x/k\n");
    EXPECT_EQ(Run("tidy_manual.usc", Work() + "manual.txt", Work() + "tidy.txt", Work()), -1);
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(Box(0), "エラー： \"" + Work() + "tidy.sed\" の 2 行目");
    EXPECT_FALSE(std::filesystem::exists(Work() + "tidy.txt"));
}

// A pattern script whose expression backtracks without end on one line: ulsed answers
// 0 and names the script's line, as for a line that does not compile.
TEST_F(EndToEndTest, UlsedNamesTheLineOfARunawayExpression) {
    std::string line;
    for (int i = 0; i < 512; ++i) line += "あ";
    // The expression needs あ before い. The first line fails quickly, while the second has 512 あ
    // and no い, so the nested repeats can split it in a vast number of ways before giving up.
    WriteBytes(Work() + "in.txt", Sjis("い\n" + line + "\n"));
    WriteBytes(Work() + "s.sed", Sjis("s/x/y/\n\ns/(あ+)+い/X/\n"));
    const std::string w = Work();
    WriteScript("u.usc", "$a=ulsed(\"" + w + "s.sed\", \"" + w + "in.txt\", \"" + w + "o.txt\")\n");
    // The failure is only ulsed's answer, so the script itself runs to its end.
    EXPECT_EQ(Run("u.usc"), 1);
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(Box(0), "エラー： \"" + w + "s.sed\" の 3 行目");
    EXPECT_FALSE(std::filesystem::exists(w + "o.txt"));
}

// An input line the filter cannot hold whole fails ulsed, naming the input's line and
// the limit, rather than reaching the output cut.
TEST_F(EndToEndTest, UlsedNamesAnInputLinePastTheLimit) {
    SetPatternSpaceLimit(100);
    const std::string w = Work();
    // 101 bytes is one more than the limit set above.
    WriteBytes(w + "in.txt", "a\nb\n" + std::string(101, 'x') + "\n");
    WriteBytes(w + "s.sed", "s/a/b/\n");
    WriteScript("u.usc", "$a=ulsed(\"" + w + "s.sed\", \"" + w + "in.txt\", \"" + w + "o.txt\")\nalert($a)\n");
    EXPECT_EQ(Run("u.usc"), 2);
    // The limit outlives the test, so it is put back before the assertion below can return early.
    SetPatternSpaceLimit(kPatternSpaceLimit);
    EXPECT_EQ(Args(0)[0], "0");
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(Box(0), "エラー： \"" + w + "in.txt\" の 3 行目が長すぎます（100 バイトまで）");
    EXPECT_FALSE(std::filesystem::exists(w + "o.txt"));
}

TEST_F(EndToEndTest, UlsedNeedsItsFilesAndReportsAStop) {
    WriteBytes(Work() + "in.txt", "a\n");
    WriteBytes(Work() + "s.sed", "s/a/b/\n");
    const std::string w = Work();
    // The calls lack, in turn, the pattern file, the input file and the output name; the fourth is
    // complete. Joining the answers checks all of them in one text.
    WriteScript("u.usc", "$a=ulsed(\"" + w + "none.sed\", \"" + w + "in.txt\", \"" + w + "o.txt\")\n"
                         "$b=ulsed(\"" + w + "s.sed\", \"" + w + "none.txt\", \"" + w + "o.txt\")\n"
                         "$c=ulsed(\"" + w + "s.sed\", \"" + w + "in.txt\", \"\")\n"
                         "$d=ulsed(\"" + w + "s.sed\", \"" + w + "in.txt\", \"" + w + "o.txt\")\n"
                         "$m=$a.$b.$c.$d\nalert($m)\n");
    // A stop left over from before the run must not count: the fourth call still answers 1 and the
    // flag ends cleared.
    workspace.runStopFlag = 1;
    EXPECT_EQ(Run("u.usc"), 6);
    EXPECT_EQ(Args(0)[0], "0001");
    EXPECT_EQ(ReadBytes(w + "o.txt"), "b\n");
    EXPECT_EQ(workspace.runStopFlag, 0);

    // A stop of the user during the filter makes ulsed answer 0.
    SetPatternFilterCancelCallback([this] {
        workspace.runStopFlag = 1;
        return 0;
    });
    // Without this, Args(0) would still show the first run's alert.
    view.calls.clear();
    EXPECT_EQ(Run("u.usc"), 6);
    // The callback captures this fixture and must not outlive it.
    SetPatternFilterCancelCallback(nullptr);
    EXPECT_EQ(Args(0)[0], "0000");
}

}  // namespace
}  // namespace tq
