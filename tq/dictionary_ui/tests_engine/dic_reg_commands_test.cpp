// The registration commands over the stand-in servers: a word registered through them
// changes the next translation, and deleting it brings the old one back.
#include "tq/dictionary_ui/dic_reg_commands.h"

#include <gtest/gtest.h>

#include "lookup_engine_fixture.h"
#include "tq/core/transrv.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary_ui/dict_entry_cursor.h"
#include "tq/dictionary_ui/reg_line_buffer.h"
#include "tq/dictionary_ui/registration_entry.h"

namespace tq {
namespace {

using platform::MessageAnswer;
using tq_testing::Sjis;
using tq_testing::Utf8;

class DicRegCommandsTest : public tq_testing::LookupEngineFixture {
  protected:
    void SetUp() override {
        LookupEngineFixture::SetUp();
        SetRegistrationCursor(&cursor_);
        TheRegLineBuffer().Clear();
    }
    void TearDown() override {
        SetRegistrationCursor(nullptr);
        TheRegLineBuffer().Clear();
        TheRegLineBuffer().SetEngine(nullptr);
        LookupEngineFixture::TearDown();
    }
    std::vector<std::string> Rows(const DicRegModel& model) {
        std::vector<std::string> rows;
        for (const std::string& row : model.listRows) rows.push_back(Utf8(row));
        return rows;
    }
    // An English headword registered through the commands and written, as a dialog
    // closed on it leaves it.
    void RegisterEnglish(const std::string& headword, const std::string& line) {
        DicRegModel model;
        model.headword = headword;
        DicRegCommands commands(model, ej_.get(), je_.get());
        ASSERT_EQ(commands.LookUp(), 0);
        model.content = line;
        ASSERT_EQ(commands.RegisterTranslation(1), 1);
        ASSERT_EQ(commands.CommitPending(), 1);
    }
    std::vector<std::string> Boxes() {
        std::vector<std::string> boxes;
        for (const auto& box : messages_->boxes) boxes.push_back(Utf8(box.text));
        return boxes;
    }

    CDictEntryCursor cursor_;
};

TEST_F(DicRegCommandsTest, AJapaneseWordIsRegisteredReplacedAndDeletedThroughTheEngine) {
    const std::string sentence = Sjis("私はりんごを食べる");
    const std::string before = Translate(*je_, sentence);
    DicRegModel model;
    model.direction = 1;
    model.headword = Sjis("食べる");
    DicRegCommands commands(model, ej_.get(), je_.get());

    EXPECT_EQ(commands.LookUp(), 0);
    EXPECT_EQ(Rows(model), std::vector<std::string>{"見出し語 食べる はユーザ辞書に登録されていません"});
    EXPECT_EQ(model.selIndex, 0);
    EXPECT_FALSE(model.listEnabled);

    model.posCode = attr::kV;
    model.subCode = attr::kUL;
    model.translation = "devour";
    model.patternLine = Sjis("+ 1/HUM/が 2/を");
    model.translationLine = "= 1 devour/V 2";
    ASSERT_EQ(commands.RegisterTranslation(1), 1) << (Boxes().empty() ? "" : Boxes().back());
    EXPECT_NE(Translate(*je_, sentence).find("devour"), std::string::npos);
    EXPECT_TRUE(model.listEnabled);
    EXPECT_EQ(model.translation, "");

    // A second translation under the same pattern goes in front of the first.
    model.translation = "gobble";
    model.translationLine = "=1 gobble/V 2";
    ASSERT_EQ(commands.RegisterTranslation(1), 1);
    EXPECT_EQ(Rows(model), (std::vector<std::string>{"【動:一段】食べる", " ～を 食べる", " gobble ～", " devour ～"}));
    EXPECT_EQ(cursor_.GetRecord().blockCount, 1);
    ASSERT_EQ(cursor_.SelectBlockByPos(attr::kV), 1);
    cursor_.SelectPattern(0);
    EXPECT_EQ(cursor_.GetPatternCount(), 1);
    EXPECT_EQ(cursor_.GetTranslationCount(), 2);

    // Replacing the shown translation asks first.
    commands.ShowListItem(3);
    EXPECT_EQ(Utf8(model.translationLine), "= 1 gobble/V 2");
    EXPECT_EQ(Utf8(model.patternLine), "+ 1/HUM/が 2/を");
    model.translation = "consume";
    model.translationLine = "= 1 consume/V 2";
    messages_->ScriptAnswers({MessageAnswer::Yes});
    ASSERT_EQ(commands.RegisterTranslation(2), 1) << (Boxes().empty() ? "" : Boxes().back());
    EXPECT_NE(Translate(*je_, sentence).find("consume"), std::string::npos);

    // Deleting the translations one by one deletes the headword with the last.
    for (int left : {1, 0}) {
        commands.ShowListItem(3);
        model.selIndex = 3;
        messages_->ScriptAnswers({MessageAnswer::Yes});
        ASSERT_EQ(commands.DeleteRegistered(3), 1);
        EXPECT_EQ(cursor_.GetRecord().blockCount, left);
    }
    std::vector<uint8_t> entry(48000);
    int32_t length = 48000;
    EXPECT_EQ(je_->GetEntry(Sjis("食べる").c_str(), &length, entry.data()), -4016);
    EXPECT_EQ(Translate(*je_, sentence), before);
    EXPECT_EQ(commands.LookUp(), 0);
}

TEST_F(DicRegCommandsTest, JapaneseRegistrationsAreRefusedWithTheirMessages) {
    DicRegModel model;
    model.direction = 1;
    model.headword = Sjis("走る");
    DicRegCommands commands(model, ej_.get(), je_.get());
    commands.LookUp();
    model.posCode = attr::kV;
    model.subCode = attr::kR5;
    model.patternLine = Sjis("+ 1/が");
    struct Case {
        const char* translation;
        const char* translationLine;
        const char* message;
    };
    for (Case c : {Case{"", "= 1 run/V", "訳語が入力されていません。"},
                   Case{"a|b", "= 1 run/V", "| (縦棒) は訳語として辞書に登録できません。"},
                   Case{"run", "= 1 run/XYZ", nullptr}}) {
        SCOPED_TRACE(c.translationLine);
        messages_->boxes.clear();
        model.translation = c.translation;
        model.translationLine = c.translationLine;
        EXPECT_EQ(commands.RegisterTranslation(1), -1);
        ASSERT_FALSE(messages_->boxes.empty());
        if (c.message) EXPECT_EQ(Boxes().front(), c.message);
    }
    model.subCode = 0;
    model.translation = "run";
    model.translationLine = "= 1 run/V";
    messages_->boxes.clear();
    EXPECT_EQ(commands.RegisterTranslation(1), -1);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"動詞の活用型が指定されていません。"});
}

TEST_F(DicRegCommandsTest, AnEnglishWordIsWrittenWhenTheDialogClosesAndDeletedAtOnce) {
    const std::string sentence = "the zorp reads a book";
    const std::string before = Translate(*ej_, sentence);
    DicRegModel model;
    model.direction = 0;
    model.headword = "zorp";
    DicRegCommands commands(model, ej_.get(), je_.get());
    EXPECT_EQ(commands.LookUp(), 0);
    EXPECT_EQ(Rows(model), std::vector<std::string>{"見出し語 zorp はユーザ辞書に登録されていません"});

    model.content = "zorp (n,0) :" + Sjis("謎");
    ASSERT_EQ(commands.RegisterTranslation(1), 1) << (Boxes().empty() ? "" : Boxes().back());
    EXPECT_TRUE(model.listChanged);
    EXPECT_EQ(Translate(*ej_, sentence), before);
    // The same line again is refused.
    EXPECT_EQ(commands.RegisterTranslation(1), -1);
    EXPECT_EQ(Boxes().back(), "既に同じ訳が登録されています。");

    ASSERT_EQ(commands.CommitPending(), 1);
    EXPECT_NE(Translate(*ej_, sentence).find("謎"), std::string::npos);

    model.headword = "zorp";
    model.current.clear();
    ASSERT_EQ(commands.LookUp(), 1);
    ASSERT_EQ(model.listRows.size(), 1u);
    commands.ShowListItem(1);
    EXPECT_EQ(Utf8(model.content).find("zorp"), 0u);
    EXPECT_NE(Utf8(model.content).find("謎"), std::string::npos);

    messages_->ScriptAnswers({MessageAnswer::Yes});
    ASSERT_EQ(commands.DeleteRegistered(4), 1);
    EXPECT_EQ(Translate(*ej_, sentence), before);
}

// Within one command a registration asks the engine nothing twice: the entry a look-up
// read is what the look-up shows, and what the client wrote is what the look-up after it
// shows. An English list's store reads its backup afresh: the user works between the load
// and the store. The dictionary ends the same as with the reads.
TEST_F(DicRegCommandsTest, ARegistrationReadsEachEntryOnceAndNotWhatItWrote) {
    struct Case {
        int direction;
        int64_t lookUp, registration, nextLookUp;
    } cases[] = {
        // English: the entry; the line checked and shown; the backup, the list stored,
        // the next entry.
        {0, 1, 2, 3},
        // Japanese: the entry; the entry written, shown from the image written.
        {1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        DicRegModel model;
        model.direction = c.direction;
        DicRegCommands commands(model, ej_.get(), je_.get());
        Transrv& engine = c.direction ? *je_ : *ej_;
        auto fill = [&](const std::string& word) {
            if (c.direction == 0) {
                model.content = word + " (n,0) :" + Sjis("謎");
                return;
            }
            model.posCode = attr::kN;
            model.subCode = 0;
            model.translation = "riddle";
            model.patternLine = "+";
            model.translationLine = "= riddle/N";
        };
        const std::string first = c.direction ? Sjis("謎語") : "zorpa";
        const std::string second = c.direction ? Sjis("謎言") : "zorpb";
        int64_t calls = engine.CallCount();
        model.headword = first;
        EXPECT_EQ(commands.LookUp(), 0);
        EXPECT_EQ(engine.CallCount() - calls, c.lookUp);
        fill(first);
        calls = engine.CallCount();
        ASSERT_EQ(commands.RegisterTranslation(1), 1) << (Boxes().empty() ? "" : Boxes().back());
        EXPECT_EQ(engine.CallCount() - calls, c.registration);
        calls = engine.CallCount();
        model.headword = second;
        commands.LookUp();
        EXPECT_EQ(engine.CallCount() - calls, c.nextLookUp);
        ASSERT_EQ(commands.CommitPending(), 1);
        // Both ways end with the word in the dictionary, as read back afresh.
        std::vector<uint8_t> entry(48000);
        int32_t length = static_cast<int32_t>(entry.size());
        ASSERT_GE(engine.GetEntry(first.c_str(), &length, entry.data()), 0);
        EXPECT_GT(length, 0);
        if (c.direction == 1) {
            model.headword = first;
            model.current.clear();
            EXPECT_GT(commands.LookUp(), 0);
            EXPECT_NE(std::find(model.listRows.begin(), model.listRows.end(), std::string(" riddle")),
                      model.listRows.end())
                << ::testing::PrintToString(Rows(model));
        }
    }
}

// What a Japanese command shows after its write comes from what the client wrote, not
// from a read: after every command it must be what a fresh look-up through the engine
// shows, also when another program wrote the headword between the look-up and the
// command (the command's write replaces it), and when the last translation went.
TEST_F(DicRegCommandsTest, AJapaneseCommandShowsWhatTheEngineNowHolds) {
    const std::string word = Sjis("食べる");
    DicRegModel model;
    model.direction = 1;
    model.headword = word;
    DicRegCommands commands(model, ej_.get(), je_.get());
    auto engineRows = [&] {
        CDictEntryCursor fresh;
        SetRegistrationCursor(&fresh);
        DicRegModel read;
        read.direction = 1;
        read.headword = word;
        DicRegCommands reader(read, ej_.get(), je_.get());
        reader.LookUp();
        SetRegistrationCursor(&cursor_);
        return Rows(read);
    };
    auto fill = [&](const char* translation) {
        model.posCode = attr::kV;
        model.subCode = attr::kUL;
        model.translation = translation;
        model.patternLine = Sjis("+ 1/HUM/が 2/を");
        model.translationLine = std::string("= 1 ") + translation + "/V 2";
    };
    ASSERT_EQ(commands.LookUp(), 0);
    EXPECT_EQ(Rows(model), engineRows());
    // Another program registers the word while the dialog shows it as not registered.
    RegisterJapanese("食べる", "*食べる/N/\n+\n= glutton/N\n");
    fill("devour");
    ASSERT_EQ(commands.RegisterTranslation(1), 1) << (Boxes().empty() ? "" : Boxes().back());
    EXPECT_EQ(Rows(model), engineRows());
    const std::vector<std::string> shown = Rows(model);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), " glutton"), 0) << "the write replaced it";
    fill("gobble");
    ASSERT_EQ(commands.RegisterTranslation(1), 1);
    EXPECT_EQ(Rows(model), engineRows());
    EXPECT_EQ(Rows(model).size(), 4u) << ::testing::PrintToString(Rows(model));
    for (size_t left : {4u, 1u}) {
        commands.ShowListItem(3);
        model.selIndex = 3;
        messages_->ScriptAnswers({MessageAnswer::Yes});
        ASSERT_EQ(commands.DeleteRegistered(3), 1);
        EXPECT_EQ(Rows(model), engineRows());
        EXPECT_EQ(Rows(model).size(), left == 4u ? 3u : 1u) << ::testing::PrintToString(Rows(model));
    }
    EXPECT_EQ(Rows(model), std::vector<std::string>{"見出し語 食べる はユーザ辞書に登録されていません"});
}

// The engine writes "headword (pos...):..." with a blank before the "(": the registered
// word itself is not an inflected form of anything.
TEST(InflectedFormTest, OnlyAnotherHeadwordMakesTheTypedWordAnInflectedForm) {
    struct Case {
        const char* line;  // the first registered line, as the engine writes it
        const char* typed;
        int answer;        // 1 the word itself, 0 an inflected form of `base`
        const char* base;
    };
    const Case cases[] = {
        {"apple (n):x", "apple", 1, ""},
        {"apple(n,*):x", "apple", 1, ""},
        {"look after (v):x", "look after", 1, ""},
        {"a\\:b (n):x", "a:b", 1, ""},
        {"a\\(b (n):x", "a(b", 1, ""},
        {"go (v,9900,went,gone):x", "went", 0, "go"},
        {"a\\:b (n):x", "ab", 0, "a:b"},
    };
    DicRegModel model;
    DicRegCommands commands(model, nullptr, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(TheRegLineBuffer().Split(std::string(c.line) + "\n"), 1);
        std::string base;
        EXPECT_EQ(commands.CheckInflectedForm(base, c.typed), c.answer);
        EXPECT_EQ(base, c.base);
    }
    TheRegLineBuffer().Clear();
}

TEST_F(DicRegCommandsTest, ARegisteredWordOpensOnItsOwnEntryAndCanBeDeleted) {
    ASSERT_NO_FATAL_FAILURE(RegisterEnglish("zorp", "zorp(n,*):" + Sjis("謎")));

    // The next registration of the word, as the dialog opens on it.
    DicRegModel next;
    next.headword = "zorp";
    DicRegCommands again(next, ej_.get(), je_.get());
    messages_->boxes.clear();
    EXPECT_EQ(again.LookUp(), 1);
    EXPECT_EQ(Boxes(), std::vector<std::string>{}) << "no question whether it is an inflected form";
    EXPECT_FALSE(next.inflectedLookup);
    EXPECT_EQ(next.headword, "zorp");
    ASSERT_EQ(Rows(next).size(), 1u);
    EXPECT_NE(Rows(next)[0].find("謎"), std::string::npos) << Rows(next)[0];
    EXPECT_TRUE(next.listEnabled);
    again.ShowListItem(1);
    EXPECT_EQ(Utf8(next.content).rfind("zorp", 0), 0u);
    messages_->ScriptAnswers({MessageAnswer::Yes});
    ASSERT_EQ(again.DeleteRegistered(4), 1);
    std::vector<uint8_t> entry(48000);
    int32_t length = 48000;
    EXPECT_EQ(ej_->GetEntry("zorp", &length, entry.data()), -4016);
}

// A word not registered itself that is a regular form of a registered headword asks
// for the base (Yes shows the base's lines, No keeps the form for deletion only); an
// unregistered word whose would-be base is not registered, or that no rule makes from
// it, asks nothing.
TEST_F(DicRegCommandsTest, ARegularFormOfARegisteredHeadwordAsksForItsBase) {
    ASSERT_NO_FATAL_FAILURE(RegisterEnglish("router", "router(n,*):" + Sjis("経路")));
    struct Case {
        const char* typed;
        std::vector<MessageAnswer> answers;
        const char* headword;  // after the look-up
        bool asked;
        bool inflected;
        size_t rows;
    };
    const Case cases[] = {
        {"routers", {MessageAnswer::Yes}, "router", true, false, 1},
        {"routers", {MessageAnswer::No}, "routers", true, true, 1},
        {"router", {}, "router", false, false, 1},
        {"zorps", {}, "zorps", false, false, 1},   // "zorp" is not registered
        {"routerx", {}, "routerx", false, false, 1},
        {"rout", {}, "rout", false, false, 1},     // "router" is no form of "rout"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        DicRegModel model;
        model.headword = c.typed;
        DicRegCommands commands(model, ej_.get(), je_.get());
        messages_->boxes.clear();
        for (MessageAnswer answer : c.answers) messages_->ScriptAnswers({answer});
        commands.LookUp();
        const std::vector<std::string> asked{"見出し語が変化形で指定されています\n原形(router)になおして参照しますか？"};
        EXPECT_EQ(Boxes(), c.asked ? asked : std::vector<std::string>{});
        EXPECT_EQ(model.headword, c.headword);
        EXPECT_EQ(model.lookedUp, c.headword);
        EXPECT_EQ(model.inflectedLookup, c.inflected);
        ASSERT_EQ(Rows(model).size(), c.rows);
        if (std::string(c.headword) == "router")
            EXPECT_NE(Rows(model)[0].find("経路"), std::string::npos) << Rows(model)[0];
        else
            EXPECT_EQ(Rows(model)[0], std::string("見出し語 ") + c.typed + " はユーザ辞書に登録されていません");
        commands.CommitPending();
    }
}

// A headword too long to be registered is refused with its message and never cut: the
// word looked up before stays.
TEST_F(DicRegCommandsTest, AHeadwordTooLongIsRefusedNotCut) {
    struct Case {
        int direction;
        std::string before;
        std::string tooLong;
        std::string longest;  // still looked up, as `lookedUp`
        std::string lookedUp;
        const char* message;
    };
    std::string kanji51, kanji50;
    for (int i = 0; i < 50; ++i) kanji50 += Sjis("語");
    kanji51 = kanji50 + Sjis("語");
    const Case cases[] = {
        // Blanks at the ends are not part of the headword.
        {0, "zorp", std::string(300, 'a'), " " + std::string(100, 'a') + "  ", std::string(100, 'a'),
         "100文字を超える見出し語は登録できません"},
        {1, Sjis("ゾルプ"), kanji51, kanji50, kanji50, "50文字を超える見出し語は登録できません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        DicRegModel model;
        model.direction = c.direction;
        model.headword = c.before;
        DicRegCommands commands(model, ej_.get(), je_.get());
        commands.LookUp();
        messages_->boxes.clear();
        model.headword = c.tooLong;
        commands.LookUp();
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.message});
        EXPECT_EQ(model.headword, c.before);
        EXPECT_EQ(model.lookedUp, c.before);
        messages_->boxes.clear();
        model.headword = c.longest;
        commands.LookUp();
        EXPECT_EQ(Boxes(), std::vector<std::string>{});
        EXPECT_EQ(model.lookedUp, c.lookedUp);
    }
}

TEST_F(DicRegCommandsTest, OptionsFilesGetASafeNameInTheirFolder) {
    DicRegModel model;
    DicRegCommands commands(model, ej_.get(), je_.get());
    commands.SetOptionsFolder(dir_.path() / "options");
    struct Case {
        std::string headword;
        std::string file;
    };
    for (const Case& c : {Case{"apple", "apple.opt"}, Case{"../../etc/passwd", "______etc_passwd.opt"},
                          Case{"a/b\\c", "a_b_c.opt"}, Case{"", "_.opt"},
                          Case{std::string(40, 'x'), std::string(27, 'x') + ".opt"},
                          Case{std::string(26, 'x') + Sjis("謎"), std::string(26, 'x') + ".opt"}}) {
        const std::filesystem::path path = commands.OptionsFileFor(c.headword);
        EXPECT_EQ(path.parent_path(), dir_.path() / "options");
        EXPECT_EQ(path.filename().string(), c.file);
    }
}

}  // namespace
}  // namespace tq
