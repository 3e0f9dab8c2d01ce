#include "engines/server/engine_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>

#include "engines/server/analysis_record_writer.h"
#include "platform/codepage.h"
#include "platform/le_bytes.h"
#include "platform/testing/temp_dir.h"
#include "tq/core/analysis_record.h"
#include "tq/dictionary/dictionary_store.h"
#include "tq/dictionary/entry_image.h"
#include "tq/dictionary/key_file.h"
#include "tq/dictionary/tests/commit_log_support.h"
#include "tq/dictionary/user_dictionary.h"
#include "tq/dictionary/tests/jdc_test_support.h"

namespace engines {
namespace {

namespace pa = platform::automation;
using Args = std::vector<pa::DispArg>;

pa::DispArg T(const std::string& utf8) {
    return pa::Bstr(pa::BstrFromUtf16(platform::Utf8ToUtf16(utf8)));
}
pa::DispArg Out(size_t n = 0) {
    return pa::Bstr(pa::BstrFromUtf16(std::u16string(n, u'\0')));
}
std::string Bytes(const pa::DispArg& a) {
    const auto& b = std::get<pa::BstrBytes>(a);
    return std::string(b.begin(), b.end());
}
int32_t Int(const pa::DispArg& a) {
    return std::get<int32_t>(a);
}

const EdictDictionary& Fixture() {
    static EdictDictionary d = [] {
        EdictDictionary dictionary;
        EXPECT_TRUE(dictionary.Load(tq_testing::SourceDir() /
                                    "engines/server/tests/data/edict_fixture.euc"));
        return dictionary;
    }();
    return d;
}

class EngineServiceTest : public ::testing::Test {
  protected:
    explicit EngineServiceTest(bool ej = true) { Start(ej); }

    void Start(bool ej) {
        service_.reset();
        EngineService::Hooks hooks;
        hooks.post = [this](const std::string& client, const pa::PostedMessage& m) {
            std::lock_guard lock(mutex_);
            posts_.push_back({client, m});
            posted_.notify_all();
            return true;
        };
        hooks.quit = [this] { ++quits_; };
        hooks.idle = [this] { ++idles_; };
        service_ = std::make_unique<EngineService>(Fixture(), ej, hooks, tq_testing::SourceDir() / "tq/dictionary/data");
    }
    int32_t Call(int32_t dispid, Args& args, const std::string& sender = ":1.1") {
        return service_->Handle(pa::CallInfo{sender}, dispid, args);
    }
    int32_t Init(const std::string& sender = ":1.1") {
        Args args = {T(home_.path().string()), pa::I4(5000), pa::I4(0)};
        EXPECT_EQ(Call(kInit, args, sender), 0);
        return Int(args[2]);
    }
    std::string Translate(int32_t id, const std::string& sjis, int32_t capacity = 2048,
                          int32_t* rc = nullptr) {
        Args args = {pa::I4(id),
                     pa::I4(0),
                     pa::Bstr(pa::BstrFromUtf16(platform::SjisToUtf16(sjis))),
                     Out(),
                     pa::I4(capacity),
                     Out(),
                     pa::Bstr({0, 0}),
                     pa::Bstr({0, 0}),
                     pa::I4(0)};
        int32_t result = Call(kTranslateSimple, args);
        if (rc) *rc = result;
        return result < 0 ? "" : Bytes(args[5]);
    }
    bool WaitForPosts(size_t n) {
        std::unique_lock lock(mutex_);
        return posted_.wait_for(lock, std::chrono::seconds(10), [&] { return posts_.size() >= n; });
    }

    tq_testing::TempDir home_;
    std::mutex mutex_;
    std::condition_variable posted_;
    std::vector<std::pair<std::string, pa::PostedMessage>> posts_;
    int quits_ = 0;
    int idles_ = 0;
    std::unique_ptr<EngineService> service_;
};

TEST_F(EngineServiceTest, CallsOfTheWrongShapeAreDispatchFaults) {
    Args none;
    EXPECT_THROW(Call(99, none), pa::DispatchFault);
    Args tooFew = {pa::I4(1)};
    EXPECT_THROW(Call(kTranslateSimple, tooFew), pa::DispatchFault);
    Args wrongType = {T("x")};
    EXPECT_THROW(Call(kLock, wrongType), pa::DispatchFault);
    try {
        Call(99, none);
    } catch (const pa::DispatchFault& f) {
        EXPECT_STREQ(f.errorName(), pa::kErrorUnknownMember);
    }
}

TEST_F(EngineServiceTest, UnknownClientsAndClientsAfterEndGetAnError) {
    int32_t id = Init();
    Args end = {pa::I4(id)};
    ASSERT_EQ(Call(kEnd, end), 0);
    struct Case {
        int32_t dispid;
        Args args;
    } cases[] = {
        {kLock, {pa::I4(id)}},
        {kGetResult, {pa::I4(id), pa::I4(100), Out()}},
        {kGetInfo, {pa::I4(id), pa::I4(100), Out(), Out(), Out()}},
        {kGetEntry, {pa::I4(id), T("cat"), pa::I4(100), Out()}},
        {kSetMode, {pa::I4(12345), T("x")}},
        {kEnd, {pa::I4(id)}},
    };
    for (auto& c : cases) EXPECT_EQ(Call(c.dispid, c.args), -1004) << c.dispid;
    Args noHome = {T(""), pa::I4(0), pa::I4(0)};
    EXPECT_EQ(Call(kInit, noHome), -1001);
}

TEST_F(EngineServiceTest, BadInputGivesErrorResults) {
    int32_t id = Init();
    int32_t rc = 0;
    Translate(id, std::string(3000, 'a'), 2048, &rc);
    EXPECT_EQ(rc, -1003);
    // More words than a record holds are taken in runs.
    std::string manyWords;
    for (int i = 0; i < 200; ++i) manyWords += "cat ";
    Translate(id, manyWords, 2048, &rc);
    EXPECT_EQ(rc, 0);
    // A translation that cannot be made to fit the capacity.
    Translate(id, "cat dog", 3, &rc);
    EXPECT_EQ(rc, -1002);
    Args version = {pa::I4(3), Out()};
    EXPECT_EQ(Call(kGetVersion, version), -1002);
    EXPECT_EQ(Int(version[0]), 0);
    Args negative = {pa::I4(-5), Out()};
    EXPECT_EQ(Call(kGetVersion, negative), -1001);
    // A text that is no UTF-16 (odd length).
    Args odd = {pa::I4(id), pa::Bstr({'a', 'b', 'c'})};
    EXPECT_EQ(Call(kSetMode, odd), -1001);
    Args word = {pa::I4(id), pa::I4(99), pa::I4(0), pa::I4(100), Out(), pa::I4(0)};
    EXPECT_EQ(Call(kGetWordAlternatives, word), -1001);
    Args position = {pa::I4(id), pa::I4(0), pa::I4(-7), pa::I4(0), pa::I4(44), Out()};
    EXPECT_EQ(Call(kGetEquiv, position), -1012);
    Args search = {pa::I4(id), T("cat"), pa::I4(99), pa::I4(0), Out()};
    EXPECT_EQ(Call(kFindUnknownWord, search), -1001);
}

// Replies carry what the client needs back and nothing it sent: texts, records and
// arrays the server only read come back empty; a result as long as it is.
TEST_F(EngineServiceTest, RepliesCarryOnlyWhatTheServerWrote) {
    int32_t id = Init();
    Args translate = {pa::I4(id),
                      pa::I4(0),
                      T("big cat"),
                      T("pre"),
                      pa::I4(2048),
                      Out(),
                      pa::Bstr({1, 0, 1, 0, 2, 0, 3, 0}),
                      pa::Bstr({0, 0}),
                      pa::I4(0)};
    ASSERT_EQ(Call(kTranslateSimple, translate), 0);
    EXPECT_TRUE(std::get<pa::BstrBytes>(translate[2]).empty());
    EXPECT_TRUE(std::get<pa::BstrBytes>(translate[3]).empty());
    EXPECT_TRUE(std::get<pa::BstrBytes>(translate[6]).empty());
    EXPECT_EQ(platform::SjisToUtf8(Bytes(translate[5])), "大きい猫");
    EXPECT_EQ(Bytes(translate[7]).size(), 8u);  // the result marks come back

    Args info = {pa::I4(id), pa::I4(64000), Out(), pa::Bstr({0, 0}), pa::Bstr({0, 0})};
    ASSERT_EQ(Call(kGetInfo, info), 0);
    const pa::BstrBytes record = std::get<pa::BstrBytes>(info[2]);
    EXPECT_EQ(record.size(), static_cast<size_t>(Int(info[1])));
    Args set = {pa::I4(id),       T("big cat"),
                T("大きい猫"),    pa::I4(static_cast<int32_t>(record.size())),
                pa::Bstr(record), pa::Bstr({0, 0}),
                pa::Bstr({0, 0})};
    ASSERT_EQ(Call(kSetInfo, set), 0);
    for (size_t k : {1, 2, 4, 5}) EXPECT_TRUE(std::get<pa::BstrBytes>(set[k]).empty()) << k;

    Args equiv = {pa::I4(id), pa::I4(0), pa::I4(4), pa::I4(0), pa::I4(44), Out()};
    ASSERT_EQ(Call(kGetEquiv, equiv), 1);
    EXPECT_EQ(Bytes(equiv[5]).size(), 12u);
}

// A context belongs to the connection that opened it: calls naming another's context
// are refused and change nothing; Shutdown ends only the caller's own contexts.
TEST_F(EngineServiceTest, ContextsServeOnlyTheConnectionThatOpenedThem) {
    int32_t a = Init(":1.1"), b = Init(":1.2");
    Args lockA = {pa::I4(a)};
    ASSERT_EQ(Call(kLock, lockA, ":1.1"), 0);
    struct Case {
        int32_t dispid;
        Args args;
    } cases[] = {
        {kUnlock, {pa::I4(a)}},
        {kLock, {pa::I4(a)}},
        {kEnd, {pa::I4(a)}},
        {kShutdown, {pa::I4(a)}},
        {kSetClientWindow, {pa::I4(a), pa::I4(7)}},
        {kRegisterEntry, {pa::I4(a), T("cat"), pa::Bstr({1}), pa::I4(0)}},
        {kDeleteEntry, {pa::I4(a), T("cat")}},
        {kSetMode, {pa::I4(a), T("x")}},
        {kGetResult, {pa::I4(a), pa::I4(100), Out()}},
        {kInterrupt, {pa::I4(a)}},
    };
    for (auto& c : cases) EXPECT_EQ(Call(c.dispid, c.args, ":1.2"), -1011) << c.dispid;
    EXPECT_EQ(quits_, 0);
    // The owner's context is as it was: still its lock, still there.
    Args lockB = {pa::I4(b)};
    EXPECT_EQ(Call(kLock, lockB, ":1.2"), -104);
    Args get = {pa::I4(a), T("cat"), pa::I4(100), Out()};
    EXPECT_EQ(Call(kGetEntry, get, ":1.1"), -4016);

    // Shutdown ends the caller's contexts only; the server goes with the last one.
    Args shutB = {pa::I4(b)};
    EXPECT_EQ(Call(kShutdown, shutB, ":1.2"), 0);
    EXPECT_EQ(quits_, 0);
    EXPECT_EQ(Call(kLock, lockB, ":1.2"), -1004);
    EXPECT_EQ(Call(kUnlock, lockA, ":1.1"), 0);
    int32_t a2 = Init(":1.1");
    Args shutA = {pa::I4(a2)};
    EXPECT_EQ(Call(kShutdown, shutA, ":1.1"), 0);
    EXPECT_EQ(quits_, 1);
    EXPECT_FALSE(service_->HasClients());
}

TEST_F(EngineServiceTest, ReservationIsHeldUntilUnlockEndOrTheClientLeaves) {
    int32_t a = Init(":1.1"), b = Init(":1.2");
    Args lockA = {pa::I4(a)}, lockB = {pa::I4(b)};
    EXPECT_EQ(Call(kLock, lockA, ":1.1"), 0);
    EXPECT_EQ(Call(kLock, lockA, ":1.1"), 0);
    EXPECT_EQ(Call(kLock, lockB, ":1.2"), -104);
    service_->PeerGone(":1.1");
    EXPECT_EQ(idles_, 0);
    EXPECT_TRUE(service_->HasClients());
    EXPECT_EQ(Call(kLock, lockB, ":1.2"), 0);
    EXPECT_EQ(Call(kLock, lockA, ":1.1"), -1004);
    service_->PeerGone(":1.2");
    EXPECT_EQ(idles_, 1);
    EXPECT_FALSE(service_->HasClients());
    EXPECT_EQ(quits_, 0);
}

TEST_F(EngineServiceTest, AsynchronousTranslationPostsToTheOwnersWindowAndCanBeInterrupted) {
    int32_t id = Init();
    Args window = {pa::I4(id), pa::I4(42)};
    ASSERT_EQ(Call(kSetClientWindow, window), 0);
    Args args = {pa::I4(id), pa::I4(0),        T("big cat"),     Out(),        pa::I4(2048),
                 T("dumy"),  pa::Bstr({0, 0}), pa::Bstr({0, 0}), pa::I4(32788)};
    ASSERT_EQ(Call(kTranslateSimple, args), 0);
    EXPECT_EQ(platform::automation::Utf16FromBstr(std::get<pa::BstrBytes>(args[5])), u"dumy");
    ASSERT_TRUE(WaitForPosts(1));
    EXPECT_EQ(posts_[0].first, ":1.1");
    EXPECT_EQ(posts_[0].second.window, 42);
    EXPECT_EQ(posts_[0].second.wparam, 32788);
    Args result = {pa::I4(id), pa::I4(2048), Out()};
    ASSERT_EQ(Call(kGetResult, result), 0);
    EXPECT_EQ(platform::SjisToUtf8(Bytes(result[2])), "大きい猫");
    // Once fetched, the result is no longer pending.
    Args interrupt = {pa::I4(id)};
    EXPECT_EQ(Call(kInterrupt, interrupt), 0);
    EXPECT_EQ(Call(kGetResult, result), 0);

    ASSERT_EQ(Call(kTranslateSimple, args), 0);
    EXPECT_EQ(Call(kInterrupt, interrupt), 0);
    EXPECT_EQ(Call(kGetResult, result), -3001);
    ASSERT_TRUE(WaitForPosts(2));
    Args busy;
    EXPECT_EQ(Call(kIsBusy, busy), 0);
}

// Option K of the EJ mode (カタカナを「・」でつなぐ) joins neighbouring katakana words with
// "・", in the answer given at once and in the one a translation on the worker posts.
TEST_F(EngineServiceTest, OptionKJoinsKatakanaWordsWithANakaguro) {
    int32_t id = Init();
    Args window = {pa::I4(id), pa::I4(42)};
    ASSERT_EQ(Call(kSetClientWindow, window), 0);
    struct Case {
        const char* mode;
        const char* source;
        const char* expected;
    };
    const Case cases[] = {{"WPCD", "Daniel Brooks", "ダニエルブルックス"},
                          {"WPCDK", "Daniel Brooks", "ダニエル・ブルックス"},
                          {"WPCDK", "Daniel cat", "ダニエル猫"},
                          {"WPCDK", "cat Daniel Brooks", "猫ダニエル・ブルックス"}};
    size_t posts = 0;
    for (const Case& c : cases) {
        Args mode = {pa::I4(id), T(c.mode)};
        ASSERT_EQ(Call(kSetMode, mode), 0);
        EXPECT_EQ(platform::SjisToUtf8(Translate(id, c.source)), c.expected) << c.mode << " " << c.source;
        Args queued = {pa::I4(id), pa::I4(0),        T(c.source),      Out(),        pa::I4(2048),
                       T("dumy"),  pa::Bstr({0, 0}), pa::Bstr({0, 0}), pa::I4(32788)};
        ASSERT_EQ(Call(kTranslateSimple, queued), 0);
        ASSERT_TRUE(WaitForPosts(++posts));
        Args result = {pa::I4(id), pa::I4(2048), Out()};
        ASSERT_EQ(Call(kGetResult, result), 0);
        EXPECT_EQ(platform::SjisToUtf8(Bytes(result[2])), c.expected) << c.mode << " " << c.source;
    }
}

// A stored sentence comes back as it was kept: its translation, with the words chosen
// and where they stand, not the engine's translation of the source.
class SetInfoTest : public EngineServiceTest {
  protected:
    std::vector<uint8_t> Record(int32_t id) {
        Args args = {pa::I4(id), pa::I4(64000), Out(), pa::Bstr({0, 0}), pa::Bstr({0, 0})};
        EXPECT_EQ(Call(kGetInfo, args), 0);
        const auto& bytes = std::get<pa::BstrBytes>(args[2]);
        return std::vector<uint8_t>(bytes.begin(), bytes.begin() + Int(args[1]));
    }
    std::string Current(int32_t id) {
        Args args = {pa::I4(id), pa::I4(2048), Out()};
        EXPECT_EQ(Call(kGetTranInfo, args), 0);
        return Bytes(args[2]);
    }
    void Change(int32_t id, int32_t word, int32_t choice) {
        Args args = {pa::I4(id), pa::I4(word), pa::I4(choice)};
        ASSERT_EQ(Call(kChangeWordTranslation, args), 0);
    }
    int32_t SetInfo(int32_t id, const std::string& source, const std::string& translation,
                    const std::vector<uint8_t>& record, int32_t length = -1) {
        Args args = {pa::I4(id),
                     pa::Bstr(pa::BstrFromUtf16(platform::SjisToUtf16(source))),
                     pa::Bstr(pa::BstrFromUtf16(platform::SjisToUtf16(translation))),
                     pa::I4(length < 0 ? static_cast<int32_t>(record.size()) : length),
                     pa::Bstr(pa::BstrBytes(record.begin(), record.end())),
                     pa::Bstr({0, 0}),
                     pa::Bstr({0, 0})};
        return Call(kSetInfo, args);
    }
    // The translation span of the word at a source position.
    std::pair<int, int> TranslationSpan(int32_t id, int32_t position) {
        Args args = {pa::I4(id), pa::I4(0), pa::I4(position), pa::I4(0), pa::I4(44), Out()};
        if (Call(kGetEquiv, args) < 0) return {-1, -1};
        platform::ByteReader r(std::get<pa::BstrBytes>(args[5]));
        r.Skip(8);
        int start = r.I16();
        return {start, r.I16()};
    }
};

TEST_F(SetInfoTest, AChangedWordIsRestoredWithItsPlaceInTheTranslation) {
    int32_t id = Init();
    const std::string source = "This is a pen.";
    ASSERT_EQ(platform::SjisToUtf8(Translate(id, source)), "これですペン.");
    Change(id, 3, 1);  // pen: 筆
    const std::string kept = Current(id);
    ASSERT_EQ(platform::SjisToUtf8(kept), "これです筆.");
    const auto record = Record(id);
    Translate(id, "big cat");  // another sentence is current meanwhile

    ASSERT_EQ(SetInfo(id, source, kept, record), 0);
    EXPECT_EQ(Current(id), kept);
    EXPECT_EQ(TranslationSpan(id, 11), std::make_pair(8, 2));  // 筆, not a span inside it
    EXPECT_EQ(Record(id), record);
}

TEST_F(SetInfoTest, TwoEditsOfOneSentenceBothStay) {
    Start(false);
    int32_t id = Init();
    const std::string source = platform::Utf8ToSjis("大きい猫は本を持つ。");
    ASSERT_EQ(Translate(id, source), "big cat book hold.");
    Change(id, 0, 1);  // 大きい: large
    std::string kept = Current(id);
    auto record = Record(id);
    Translate(id, platform::Utf8ToSjis("犬"));
    // The second edit starts from the stored sentence.
    ASSERT_EQ(SetInfo(id, source, kept, record), 0);
    Change(id, 5, 1);  // 持つ: carry
    EXPECT_EQ(Current(id), "large cat book carry.");
}

TEST_F(SetInfoTest, ARecordThatDoesNotFitTheSentenceIsRefused) {
    int32_t id = Init();
    const std::string source = "This is a pen.";
    const std::string kept = Translate(id, source);
    const auto record = Record(id);
    EXPECT_EQ(SetInfo(id, "This is a cat.", kept, record), -4003);
    EXPECT_EQ(SetInfo(id, source, kept + "x", record), -4002);
    EXPECT_EQ(SetInfo(id, source, kept, record, 0), -4003);
    EXPECT_EQ(SetInfo(id, source, kept, record, static_cast<int32_t>(record.size()) + 1), -4003);
    // Every cut of the record, and a record of the other direction, is refused.
    for (size_t n = 1; n < record.size(); ++n)
        EXPECT_EQ(SetInfo(id, source, kept, record, static_cast<int32_t>(n)), -4003) << n;
    Translation t;
    WordTranslator(Fixture(), true).Translate(source, {}, t);
    EXPECT_EQ(SetInfo(id, source, kept, WritePackedList(t)), -4003);
    // A refused restore leaves the current sentence as it was.
    EXPECT_EQ(Current(id), kept);
}

void ExpectRecordsDecodeToTheWords(const Translation& t, bool ej) {
    std::vector<uint8_t> tree;
    if (ej) {
        ASSERT_EQ(tq::DecodeTranResNodes(WriteTreeRecord(t), tree), 0);
    } else {
        auto record = WritePackedList(t);
        tree.assign(tq::kAnalysisTreeCapacity, 0);
        ASSERT_EQ(tq::TranResDecoder(record.data(), record.size(), tree.data(),
                                     tq::kAnalysisTreeCapacity),
                  0);
    }
    tq::AnalysisTreeView view;
    ASSERT_TRUE(tq::ReadAnalysisTree(tree, view));
    EXPECT_EQ(view.sourceText, t.source);
    EXPECT_EQ(view.translation, t.text);
    ASSERT_EQ(view.nodes[0].children.size(), t.pieces.size());
    for (size_t k = 0; k < t.pieces.size(); ++k) {
        const auto& leaf = view.nodes[view.nodes[0].children[k]];
        EXPECT_EQ(leaf.sourceSpans.at(0).start, t.pieces[k].srcStart);
        EXPECT_EQ(leaf.sourceSpans.at(0).length, t.pieces[k].srcLen);
        EXPECT_EQ(leaf.translationSpans.at(0).start, t.pieces[k].dstStart);
        EXPECT_EQ(leaf.translationSpans.at(0).length, t.pieces[k].dstLen);
    }
}

TEST(AnalysisRecordWriter, RecordsOfBothFormsDecodeToTheWordAlignment) {
    WordTranslator ej(Fixture(), true), je(Fixture(), false);
    const char* english[] = {"This is a pen.", "", "Big red dog, big cat!",
                             "unknown words pass through 123"};
    for (const char* s : english) {
        Translation t;
        ASSERT_TRUE(ej.Translate(s, {}, t));
        ExpectRecordsDecodeToTheWords(t, true);
    }
    const char* japanese[] = {"私はペンを持つ。", "日本語の本", "ABC 猫"};
    for (const char* s : japanese) {
        Translation t;
        ASSERT_TRUE(je.Translate(platform::Utf8ToSjis(s), {}, t));
        ExpectRecordsDecodeToTheWords(t, false);
    }
    Translation longest;
    std::string words;
    for (size_t i = 0; i < kMaxPieces; ++i) words += "cat ";
    ASSERT_TRUE(ej.Translate(words, {}, longest));
    ExpectRecordsDecodeToTheWords(longest, true);
    ExpectRecordsDecodeToTheWords(longest, false);
}

TEST(WordTranslator, LongestJapaneseMatchAndEnglishStems) {
    WordTranslator je(Fixture(), false), ej(Fixture(), true);
    Translation t;
    ASSERT_TRUE(je.Translate(platform::Utf8ToSjis("日本語"), {}, t));
    ASSERT_EQ(t.pieces.size(), 1u);
    EXPECT_EQ(t.text, "Japanese language");
    ASSERT_TRUE(ej.Translate("Cats reading books", {}, t));
    EXPECT_EQ(platform::SjisToUtf8(t.text), "猫読む本");
    std::atomic<bool> stop{true};
    EXPECT_FALSE(ej.Translate("cat", {}, t, &stop));
}

// Entries are registered in the writable user dictionary of the client's list, as the
// dictionary code stores them: they come before the system dictionary when translating,
// are read back and browsed from the file, outlive the server and can be deleted.
TEST_F(EngineServiceTest, EntriesGoIntoTheWritableUserDictionaryAndChangeTranslations) {
    using tq::testing_support::Sjis;
    const std::string h = home_.path().string() + "/";
    struct Direction {
        bool ej;
        std::string word;      // a word of the sentence the system dictionary lacks
        std::string sentence;  // Shift-JIS
        std::vector<uint8_t> entry;
        std::string translated;  // what the user's entry makes of the word
    };
    const std::string je = Sjis("ゾルプ");
    const std::string lines =
        "zorp (n,0) :" + Sjis("謎") + "\r\ncat (n,0) :" + Sjis("ねこちゃん") + "\r\n";
    std::vector<Direction> directions = {
        {true, "zorp", "big zorp cat", std::vector<uint8_t>(lines.begin(), lines.end()),
         Sjis("謎")},
        {false, je, Sjis("大きい") + je,
         tq::DictEntrySaveImage(*tq::testing_support::EntryOf("*ゾルプ/N/\n+ \n= zorp/N\n")),
         "zorp"},
    };
    for (const Direction& d : directions) {
        SCOPED_TRACE(d.ej ? "EJ" : "JE");
        Start(d.ej);
        int32_t id = Init();
        auto call = [&](int32_t dispid, Args args) { return Call(dispid, args); };
        auto reg = [&](const std::vector<uint8_t>& bytes) {
            return call(kRegisterEntry, {pa::I4(id), T(platform::SjisToUtf8(d.word)), pa::Bstr(bytes), pa::I4(-1)});
        };
        if (d.ej) {
            // Lines are checked as registration takes them, and nothing is stored.
            EXPECT_EQ(call(kCheckEntry, {pa::I4(id), T("zorp (n,0) :謎")}), 0);
            EXPECT_LT(call(kCheckEntry, {pa::I4(id), T("zorp (n:+zzzz) :謎")}), 0);
        }
        // Without a writable dictionary in the list there is nowhere to register.
        EXPECT_EQ(reg(d.entry), -2000);
        const std::string mine = h + (d.ej ? "mine" : "minej");
        ASSERT_EQ(call(kWriteDictName, {pa::I4(id), T(mine), T("mine")}), 0);
        const std::string list = "\tS01\tW0A" + mine;
        ASSERT_EQ(call(kSetDictName, {pa::I4(id), T(list), pa::I4(0)}), 0);
        const std::string before = Translate(id, d.sentence);
        EXPECT_EQ(before.find(d.translated), std::string::npos) << before;
        ASSERT_GT(reg(d.entry), -1) ;
        const std::string after = Translate(id, d.sentence);
        EXPECT_NE(after.find(d.translated), std::string::npos) << platform::SjisToUtf8Lossy(after);
        if (d.ej) {
            // The user's word comes before the system dictionary's.
            EXPECT_NE(after.find(Sjis("ねこちゃん")), std::string::npos)
                << platform::SjisToUtf8Lossy(after);
            EXPECT_EQ(after.find(Sjis("猫")), std::string::npos)
                << platform::SjisToUtf8Lossy(after);
        }
        Args get = {pa::I4(id), T(platform::SjisToUtf8(d.word)), pa::I4(48000), Out()};
        ASSERT_EQ(Call(kGetEntry, get), 0);
        if (d.ej) {
            EXPECT_NE(Bytes(get[3]).find("zorp (n"), std::string::npos) << Bytes(get[3]);
        } else {
            auto entry = tq::DictEntryCreate();
            const std::string image = Bytes(get[3]);
            ASSERT_EQ(tq::DictEntryLoadImage(*entry, std::span<const uint8_t>(
                                                         reinterpret_cast<const uint8_t*>(image.data()), image.size())),
                      0);
            EXPECT_EQ(tq::DictEntryText(*entry, entry->headword), je);
        }
        Args small = {pa::I4(id), T(platform::SjisToUtf8(d.word)), pa::I4(2), Out()};
        EXPECT_EQ(Call(kGetEntry, small), -1002);
        Args browse = {pa::I4(id), T(platform::SjisToUtf8(d.word)), pa::I4(48000), Out()};
        ASSERT_EQ(Call(kBrowseDict, browse), 0);
        EXPECT_NE(Bytes(browse[3]).find("zorp"), std::string::npos);

        // A new server process, as it were: the word is in the file.
        Start(d.ej);
        id = Init();
        ASSERT_EQ(call(kSetDictName, {pa::I4(id), T(list), pa::I4(0)}), 0);
        EXPECT_EQ(Translate(id, d.sentence), after);
        // A list without the dictionary translates without its words.
        ASSERT_EQ(call(kSetDictName, {pa::I4(id), T("\tS01"), pa::I4(0)}), 0);
        EXPECT_EQ(Translate(id, d.sentence), before);
        ASSERT_EQ(call(kSetDictName, {pa::I4(id), T(list), pa::I4(0)}), 0);
        EXPECT_EQ(call(kDeleteEntry, {pa::I4(id), T(platform::SjisToUtf8(d.word))}), 0);
        EXPECT_EQ(call(kDeleteEntry, {pa::I4(id), T(platform::SjisToUtf8(d.word))}), -4016);
        Args gone = {pa::I4(id), T(platform::SjisToUtf8(d.word)), pa::I4(48000), Out()};
        EXPECT_EQ(Call(kGetEntry, gone), -4016);
        if (!d.ej) {
            EXPECT_EQ(Translate(id, d.sentence), before);
        }
        // What the dictionary code cannot read is refused and leaves the file as it was.
        EXPECT_LT(reg(d.ej ? std::vector<uint8_t>{'x'} : std::vector<uint8_t>{1, 2, 3}), 0);
    }
}

// Names of user dictionaries as the clients pass them: list paths without extension. A
// name written for a dictionary that does not exist makes a new one, which the same
// server then calls a user dictionary and opens in a list.
TEST_F(EngineServiceTest, DictionaryNamesFollowListPathsAndMakeNewDictionaries) {
    namespace fs = std::filesystem;
    const std::string h = home_.path().string() + "/";
    for (bool ej : {true, false}) {
        Start(ej);
        int32_t id = Init();
        const std::string ext = ej ? ".UDC" : ".JDC";
        auto write = [&](const std::string& path, const std::string& name) {
            Args args = {pa::I4(id), T(path), T(name)};
            return Call(kWriteDictName, args);
        };
        auto read = [&](const std::string& path, std::string* name = nullptr) {
            Args args = {pa::I4(id), T(path), pa::I4(1024), Out()};
            int32_t rc = Call(kReadDictName, args);
            if (name) *name = platform::SjisToUtf8(Bytes(args[3]));
            return rc;
        };
        const std::string mine = h + (ej ? "mine" : "minej");
        EXPECT_EQ(read(mine), -2000);
        ASSERT_EQ(write(mine, "私の辞書"), 0);
        EXPECT_TRUE(fs::is_regular_file(mine + ext));
        std::string name;
        ASSERT_EQ(read(mine, &name), 0);
        EXPECT_EQ(name, "私の辞書");
        // Renamed in place; the path with its extension names the same dictionary.
        ASSERT_EQ(write(mine + ext, "改名"), 0);
        ASSERT_EQ(read(mine, &name), 0);
        EXPECT_EQ(name, "改名");
        Args check = {pa::I4(id), T(mine + ext)};
        EXPECT_EQ(Call(kCheckDictFile, check), 2);
        Args list = {pa::I4(id), T("\tS01\tW0A" + mine), pa::I4(0)};
        EXPECT_EQ(Call(kSetDictName, list), 0);
        Args tooSmall = {pa::I4(id), T(mine), pa::I4(3), Out()};
        EXPECT_EQ(Call(kReadDictName, tooSmall), -1002);
        // A dictionary removed with its files comes back new, without the old name.
        fs::remove(mine + ext);
        ASSERT_EQ(write(mine, ""), 0);
        ASSERT_EQ(read(mine, &name), 0);
        EXPECT_EQ(name, "");
    }

    Start(true);
    int32_t id = Init();
    auto write = [&](const std::string& path, const std::string& name) {
        Args args = {pa::I4(id), T(path), T(name)};
        return Call(kWriteDictName, args);
    };
    // A file already there in lower case is the one named.
    std::ofstream(h + "lower.udc");
    ASSERT_EQ(write(h + "lower", "lower"), 0);
    EXPECT_FALSE(fs::exists(h + "lower.UDC"));
    std::ofstream(h + "empty.udc");
    Args empty = {pa::I4(id), T(h + "empty"), pa::I4(1024), Out()};
    EXPECT_EQ(Call(kReadDictName, empty), 0);
    EXPECT_EQ(Bytes(empty[3]), "");
    // Files of another layout keep their bytes; read-only technical ones their names.
    std::ofstream(h + "foreign.udc") << "somebody else's data";
    EXPECT_EQ(write(h + "foreign", "x"), -2017);
    std::ifstream foreign(h + "foreign.udc");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(foreign), {}), "somebody else's data");
    ASSERT_EQ(write(h + "tech", "tech"), 0);
    fs::permissions(h + "tech.UDC",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(write(h + "tech", "new"), -2004);
    EXPECT_EQ(write(h + "no/folder/dict", "x"), -2000);
    EXPECT_EQ(write(h + "bad", "two\nlines"), -1001);
    EXPECT_EQ(write(h + "long", std::string(1024, 'n')), -1001);
    EXPECT_EQ(write("", "x"), -1001);
    EXPECT_FALSE(fs::exists(h + "bad.UDC"));
    // No temporary file is left behind.
    for (const auto& e : fs::directory_iterator(home_.path()))
        EXPECT_EQ(e.path().string().find(".UDC."), std::string::npos) << e.path();
}

// A dictionary's name is read again once its files have changed, whoever changed them and
// however little: a name of the same length written a moment later by another handle or
// another process is seen at the next call; a writer that dies before its commit leaves
// the name of the last whole commit; a log that cannot be used is told as at any open.
TEST_F(EngineServiceTest, DictionaryNamesAreReadAgainAfterEveryCommitOfAnyWriter) {
    using tq::testing_support::RunInChild;
    const std::string h = home_.path().string() + "/";
    for (bool ej : {true, false}) {
        SCOPED_TRACE(ej ? "EJ" : "JE");
        Start(ej);
        const int32_t id = Init();
        const std::string dictionary = h + (ej ? "named" : "namedj");
        const std::string file = dictionary + (ej ? ".UDC" : ".JDC");
        auto read = [&](std::string* name = nullptr) {
            Args args = {pa::I4(id), T(dictionary), pa::I4(1024), Out()};
            const int32_t rc = Call(kReadDictName, args);
            if (name) *name = Bytes(args[3]);
            return rc;
        };
        // Another writer than the server: a handle of this process, or a process of its own.
        auto nameElsewhere = [&](const std::string& name) {
            if (!ej) return tq::JdcSetTitle(file.c_str(), name.c_str());
            const int handle = tq::UserDictionaryOpen(1, file.c_str());
            if (handle < 0) return handle;
            const int r = tq::UserDictionarySetDescription(handle, name.c_str());
            return tq::UserDictionaryClose(handle) != 0 ? -1 : r;
        };
        // Until then a change could not be told from the files' times: no name is kept.
        auto settled = [&] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < until) {
                if (!(ej ? tq::UserDictionaryCommitStamp(file.c_str()) : tq::JdcCommitStamp(file.c_str())).empty())
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            return false;
        };
        Args write = {pa::I4(id), T(dictionary), T("first")};
        ASSERT_EQ(Call(kWriteDictName, write), 0);
        std::string name;
        ASSERT_TRUE(settled());
        ASSERT_EQ(read(&name), 0);
        EXPECT_EQ(name, "first");
        ASSERT_EQ(read(&name), 0);
        EXPECT_EQ(name, "first");
        ASSERT_EQ(nameElsewhere("other"), 0);
        ASSERT_EQ(read(&name), 0);
        EXPECT_EQ(name, "other");

        ASSERT_TRUE(settled());
        ASSERT_EQ(read(&name), 0);
        EXPECT_EQ(name, "other");
        EXPECT_EQ(RunInChild([&] { return nameElsewhere("third") == 0 ? 0 : 1; }), 0);
        ASSERT_EQ(read(&name), 0);
        EXPECT_EQ(name, "third");

        // The server's own write is read back at once, too.
        ASSERT_TRUE(settled());
        ASSERT_EQ(read(&name), 0);
        Args again = {pa::I4(id), T(dictionary), T("fifth")};
        ASSERT_EQ(Call(kWriteDictName, again), 0);
        ASSERT_EQ(read(&name), 0);
        EXPECT_EQ(name, "fifth");
        if (!ej) continue;

        // A writer killed inside its transaction, its new name written but not committed.
        ASSERT_TRUE(settled());
        ASSERT_EQ(read(&name), 0);
        EXPECT_EQ(RunInChild([&] {
                      const int handle = tq::UserDictionaryOpen(1, file.c_str());
                      if (handle < 0 || tq::KeyFileBeginUpdate(handle) != 0) return 1;
                      if (tq::UserDictionarySetDescription(handle, "sixth") != 0) return 2;
                      for (int i = 0; i < 200; ++i) {
                          const std::string line = "filler" + std::to_string(i) + " (n,0) :x";
                          if (tq::UserDictionaryAddRecord(handle, line.c_str()) != 0) return 3;
                      }
                      ::_exit(0);
                  }),
                  0);
        ASSERT_EQ(read(&name), 0);
        EXPECT_EQ(name, "fifth");
        // A log that is no log of the dictionary's: told once, then the files as found.
        ASSERT_TRUE(settled());
        ASSERT_EQ(read(&name), 0);
        tq::testing_support::PutFileBytes(file + "-journal", "no log of this dictionary's");
        EXPECT_EQ(read(), tq::kDictErrNotRestored);
        ASSERT_EQ(read(&name), 0);
        EXPECT_EQ(name, "fifth");
    }
}

// Dictionary files of both servers: what each answers for the files it may be asked about.
TEST_F(EngineServiceTest, DictionaryFilesAreToldApartByTheirParts) {
    namespace fs = std::filesystem;
    auto touch = [&](const std::string& name) {
        std::ofstream(home_ / name) << "x";
        return (home_ / name).string();
    };
    fs::create_directories(home_ / "folder.udc");
    fs::create_directories(home_ / "folder.jdc");
    touch("user.udc");
    touch("CAPS.UDC");
    touch("tech.udc");
    fs::permissions(home_ / "tech.udc",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    touch("old.udc");
    touch("old.dir");
    touch("new.udc");
    touch("new.dir");
    touch("new.key");
    touch("learn.ldc");
    touch("words.jdc");
    touch("oldje.jdc");
    touch("oldje.dir");
    touch("note.txt");
    const std::string basic =
        (tq_testing::SourceDir() / "engines/server/tests/data/edict_fixture.euc").string();

    struct Case {
        bool ej;
        std::string file;
        int32_t kind;
    } cases[] = {
        {true, basic, 1},
        {false, basic, 1},
        {true, (home_ / "user.udc").string(), 2},
        {true, (home_ / "CAPS.UDC").string(), 2},
        {true, (home_ / "new.udc").string(), 2},
        {true, (home_ / "tech.udc").string(), 3},
        {true, (home_ / "old.udc").string(), 5},
        {true, (home_ / "learn.ldc").string(), 0},
        {true, (home_ / "words.jdc").string(), 0},
        {true, (home_ / "note.txt").string(), 0},
        {true, (home_ / "none.udc").string(), -2000},
        {true, (home_ / "folder.udc").string(), -2000},
        {false, (home_ / "words.jdc").string(), 2},
        {false, (home_ / "oldje.jdc").string(), 5},
        {false, (home_ / "user.udc").string(), 0},
        {false, (home_ / "folder.jdc").string(), -2000},
    };
    for (bool ej : {true, false}) {
        Start(ej);
        int32_t id = Init();
        for (const auto& c : cases) {
            if (c.ej != ej) continue;
            Args args = {pa::I4(id), T(c.file)};
            EXPECT_EQ(Call(kCheckDictFile, args), c.kind) << c.file << (ej ? " EJ" : " JE");
        }
        Args empty = {pa::I4(id), T("")};
        EXPECT_EQ(Call(kCheckDictFile, empty), -1001);
    }
}

// tq checks the dictionaries of its lists while it starts, as the server is still reading
// its system dictionary: the check answers at once, the basic dictionary known by its file.
TEST_F(EngineServiceTest, DictionaryCheckDoesNotWaitForTheSystemDictionary) {
    const EdictDictionary stillReading;
    int waits = 0;
    EngineService::Hooks hooks;
    hooks.waitForDictionary = [&waits] { ++waits; };
    EngineService service(stillReading, true, hooks, tq_testing::SourceDir() / "tq/dictionary/data");
    const std::filesystem::path basic =
        tq_testing::SourceDir() / "engines/server/tests/data/edict_fixture.euc";
    service.SetBasicDictionaryFile(basic);
    std::ofstream(home_ / "user.udc") << "x";

    Args init = {T(home_.path().string()), pa::I4(5000), pa::I4(0)};
    ASSERT_EQ(service.Handle(pa::CallInfo{":1.1"}, kInit, init), 0);
    const int32_t id = Int(init[2]);
    const struct {
        std::filesystem::path file;
        int32_t kind;
    } kFiles[] = {{basic, 1}, {home_ / "user.udc", 2}};
    for (const auto& f : kFiles) {
        Args args = {pa::I4(id), T(f.file.string())};
        EXPECT_EQ(service.Handle(pa::CallInfo{":1.1"}, kCheckDictFile, args), f.kind) << f.file;
    }
    EXPECT_EQ(waits, 0);
}

// Only calls that wait for nothing may be served on a connection's thread: a sentence's
// translation once the dictionary has been read, unless the client's own translation is
// still under way; never a call that writes, waits or ends the server.
TEST_F(EngineServiceTest, OnlyCallsThatWaitForNothingAreBrief) {
    std::mutex m;
    std::condition_variable cv;
    bool read = false, released = false;
    const auto test = std::this_thread::get_id();
    EngineService::Hooks hooks;
    hooks.post = [&](const std::string&, const pa::PostedMessage&) {
        std::lock_guard lock(m);
        posts_.push_back({});
        cv.notify_all();
        return true;
    };
    // The worker's translation waits here until released.
    hooks.waitForDictionary = [&] {
        std::unique_lock lock(m);
        if (std::this_thread::get_id() != test) cv.wait(lock, [&] { return released; });
    };
    hooks.dictionaryRead = [&] {
        std::lock_guard lock(m);
        return read;
    };
    EngineService service(Fixture(), true, hooks, tq_testing::SourceDir() / "tq/dictionary/data");
    auto call = [&service](int32_t dispid, Args& args) {
        return service.Handle(pa::CallInfo{":1.1"}, dispid, args);
    };
    Args init = {T(home_.path().string()), pa::I4(5000), pa::I4(0)};
    ASSERT_EQ(call(kInit, init), 0);
    const int32_t id = Int(init[2]), other = [&] {
        Args second = {T(home_.path().string()), pa::I4(5000), pa::I4(0)};
        EXPECT_EQ(call(kInit, second), 0);
        return Int(second[2]);
    }();
    auto translate = [&](int32_t client, int32_t command) {
        return Args{pa::I4(client), pa::I4(0),        T("big cat"),     Out(),        pa::I4(2048),
                    Out(),          pa::Bstr({0, 0}), pa::Bstr({0, 0}), pa::I4(command)};
    };
    const int32_t kBriefOnes[] = {kTranslateSimple, kGetInterpretations, kSetInfo, kFindUnknownWord};
    const Args mine = translate(id, 0), others = translate(other, 0);
    for (int32_t dispid : kBriefOnes) EXPECT_FALSE(service.IsBrief(dispid, mine)) << "unread " << dispid;
    {
        std::lock_guard lock(m);
        read = true;
    }
    for (int32_t dispid : kBriefOnes) EXPECT_TRUE(service.IsBrief(dispid, mine)) << dispid;
    for (int32_t dispid : {kInit, kShutdown, kRegisterEntry, kGetResult, kReferDict, kSetDictName})
        EXPECT_FALSE(service.IsBrief(dispid, mine)) << dispid;

    Args async = translate(id, 32788);
    ASSERT_EQ(call(kTranslateSimple, async), 0);
    for (int32_t dispid : kBriefOnes) {
        EXPECT_FALSE(service.IsBrief(dispid, mine)) << "under way " << dispid;
        EXPECT_TRUE(service.IsBrief(dispid, others)) << "other client " << dispid;
    }
    {
        std::lock_guard lock(m);
        released = true;
        cv.notify_all();
    }
    {
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return !posts_.empty(); }));
    }
    EXPECT_TRUE(service.IsBrief(kTranslateSimple, mine));
    Args sync = mine;
    EXPECT_EQ(call(kTranslateSimple, sync), 0);
    EXPECT_EQ(platform::SjisToUtf8(Bytes(sync[5])), "大きい猫");
}

// The list of dictionaries in use: every item is opened, the first that cannot be is
// named by its number, learning dictionary first; empty items keep their numbers.
TEST_F(EngineServiceTest, DictionaryListsAnswerTheFirstItemThatCannotBeOpened) {
    namespace fs = std::filesystem;
    const std::string h = home_.path().string() + "/";
    // Dictionaries as the servers make them; a file of other bytes is none.
    for (bool ej : {true, false}) {
        Start(ej);
        int32_t id = Init();
        for (const char* name : {"user", "tech", "CAPS", "je"}) {
            if (ej == (std::string(name) == "je")) continue;
            Args args = {pa::I4(id), T(h + name), T(name)};
            ASSERT_EQ(Call(kWriteDictName, args), 0) << name;
        }
    }
    fs::permissions(h + "tech.UDC", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    std::ofstream(h + "broken.udc") << "x";
    std::ofstream(h + "broken.jdc") << "x";
    std::ofstream(h + "stale.ldc") << "x";
    fs::create_directories(h + "folder.udc");
    fs::create_directories(h + "learnfolder.ldc");

    struct Case {
        bool ej;
        std::string list;
        int32_t result;
    } cases[] = {
        {true, "", 0},
        {true, "\tS01", 0},
        {true, "\tL02" + h + "learn\tS01\tW0A" + h + "user\tO0B" + h + "tech\tU0C" + h + "CAPS", 0},
        {true, "\tL02" + h + "stale\tS01", 0},
        {true, "\tW0A" + h + "user\tS01", 0},
        // Learning dictionaries are started afresh, but only in a folder that exists.
        {true, "\tL02" + h + "gone/learn\tS01\tW0A" + h + "user", -4020},
        {true, "\tL02" + h + "learnfolder\tS01", -4020},
        {true, "\tL02" + h + "learn\tS01\tU0B" + h + "missing", -4022},
        {true, "\tS01\tU0B" + h + "missing", -4021},
        {true, "\tS01\tW0A" + h + "user\tO0B" + h + "folder", -4022},
        {true, "\tS01\tU0B" + h + "user\tU0C" + h + "missing\tU0D" + h + "gone", -4022},
        {true, "\t\tS01\t\tU0B" + h + "missing", -4023},
        {true, "\tS01\tU0B" + h + "je", -4021},
        {true, "\tS01\tW0A" + h + "user\tU0B" + h + "broken", -4022},
        {true, "\tS01\tW0A" + h + "tech", -4021},
        {false, "\tS01\tU0B" + h + "broken", -4021},
        {false, "\tS01\tU0B" + h + "je", 0},
        {false, "\tS01\tU0B" + h + "user", -4021},
        {false, "\tL02" + h + "learn\tW0A" + h + "je\tS01", 0},
    };
    for (bool ej : {true, false}) {
        Start(ej);
        int32_t id = Init();
        for (const auto& c : cases) {
            if (c.ej != ej) continue;
            Args args = {pa::I4(id), T(c.list), pa::I4(0)};
            EXPECT_EQ(Call(kSetDictName, args), c.result) << c.list << (ej ? " EJ" : " JE");
        }
    }
}

// Choices learned with a learning dictionary in the list go into its file; a reset that
// names no word (as tq's Japanese-to-English change makes it) forgets the word whose
// candidates were listed last, and the others stay learned.
TEST_F(EngineServiceTest, AResetWithoutAWordForgetsOnlyTheWordListedLast) {
    Start(false);
    const int32_t id = Init();
    Args list = {pa::I4(id), T("\tL02" + (home_ / "learn").string() + "\tS01"), pa::I4(0)};
    ASSERT_EQ(Call(kSetDictName, list), 0);
    const std::string sentence = platform::Utf8ToSjis("筆を持つ");
    ASSERT_EQ(Translate(id, sentence), "writing brush hold");
    auto listWord = [&](int32_t word) {
        Args args = {pa::I4(id), pa::I4(word), pa::I4(0), pa::I4(10240), Out(), pa::I4(0)};
        return Call(kGetWordAlternatives, args);
    };
    Args learn = {pa::I4(id), pa::I4(1)};
    ASSERT_EQ(Call(kSetLearn, learn), 0);
    for (int32_t word : {0, 2}) {
        ASSERT_GE(listWord(word), 2);
        Args change = {pa::I4(id), pa::I4(word), pa::I4(1)};
        ASSERT_EQ(Call(kChangeWordTranslation, change), 0);
    }
    ASSERT_EQ(Translate(id, sentence), "pen carry");
    ASSERT_GE(listWord(0), 2);
    Args reset = {pa::I4(id), pa::Bstr({})};
    ASSERT_EQ(Call(kResetLearning, reset), 0);
    EXPECT_EQ(Translate(id, sentence), "writing brush carry");
    EXPECT_EQ(LearningDictionary(home_ / "learn.ldc").Words(),
              (LearnedWords{{platform::Utf8ToSjis("持つ"), "carry"}}));
}

TEST_F(EngineServiceTest, BadDictionaryListsGiveAnError) {
    const std::string h = home_.path().string() + "/";
    std::ofstream(h + "user.udc") << "x";
    int32_t id = Init();
    std::string twentyOne;
    for (int i = 0; i < 21; ++i) twentyOne += "\tS01";
    const std::string bad[] = {
        "S01",                       // no tab before the first item
        "\tX01",                     // unknown kind
        "\tS0",                      // short id
        "\tS01extra",                // the basic dictionary has no path
        "\tW0A",                     // user dictionary without path
        "\tU0",                      // short id and no path
        "\tS01\tL02" + h + "learn",  // learning dictionary not first
        "\tL03" + h + "learn\tS01",  // learning id other than 02
        "\tL02",                     // learning dictionary without path
        twentyOne,                   // more items than results can number
    };
    for (const auto& list : bad) {
        Args args = {pa::I4(id), T(list), pa::I4(0)};
        EXPECT_EQ(Call(kSetDictName, args), -1001) << list;
    }
    Args odd = {pa::I4(id), pa::Bstr({'a', 'b', 'c'}), pa::I4(0)};
    EXPECT_EQ(Call(kSetDictName, odd), -1001);
    std::string twenty;
    for (int i = 0; i < 20; ++i) twenty += "\tS01";
    Args full = {pa::I4(id), T(twenty + "\t"), pa::I4(0)};
    EXPECT_EQ(Call(kSetDictName, full), -1001);
    Args twentyItems = {pa::I4(id), T(twenty), pa::I4(0)};
    EXPECT_EQ(Call(kSetDictName, twentyItems), 0);

    // Every cut of a good list is answered with a result, never a fault.
    const std::string good = "\tL02" + h + "learn\tS01\tW0A" + h + "user\tU0B" + h + "user";
    for (size_t n = 0; n <= good.size(); ++n) {
        Args args = {pa::I4(id), T(good.substr(0, n)), pa::I4(1)};
        int32_t rc = Call(kSetDictName, args);
        EXPECT_TRUE(rc == 0 || rc == -1001 || (rc <= -4020 && rc >= -4039)) << n << ": " << rc;
    }
}

// Every registration line names its own headword. The parser's memory of the previous
// line is process-wide: a line without a headword must neither land under a word that
// another client registered nor merge into the record that holds a dictionary's name.
TEST_F(EngineServiceTest, RegistrationLinesNeedAHeadwordOfTheirOwnWithinTheLimit) {
    using tq::testing_support::Sjis;
    const std::string h = home_.path().string() + "/";
    const std::string first = ":1.1", second = ":1.2";
    const int32_t mine = Init(first), theirs = Init(second);
    auto own = [&](int32_t id, const std::string& sender, const std::string& name) {
        Args write = {pa::I4(id), T(h + name), T(name)};
        ASSERT_EQ(Call(kWriteDictName, write, sender), 0);
        Args list = {pa::I4(id), T("\tS01\tW0A" + h + name), pa::I4(0)};
        ASSERT_EQ(Call(kSetDictName, list, sender), 0);
    };
    own(mine, first, "mine");
    own(theirs, second, "theirs");
    auto reg = [&](int32_t id, const std::string& sender, const std::string& headword, const std::string& lines) {
        Args args = {pa::I4(id), T(headword), pa::Bstr(pa::BstrBytes(lines.begin(), lines.end())), pa::I4(-1)};
        return Call(kRegisterEntry, args, sender);
    };
    auto get = [&](int32_t id, const std::string& sender, const std::string& headword) {
        Args args = {pa::I4(id), T(headword), pa::I4(48000), Out()};
        return Call(kGetEntry, args, sender);
    };
    auto check = [&](int32_t id, const std::string& sender, const std::string& line) {
        Args args = {pa::I4(id), pa::Bstr(pa::BstrFromUtf16(platform::SjisToUtf16(line)))};
        return Call(kCheckEntry, args, sender);
    };
    ASSERT_EQ(reg(mine, first, "apple", "apple (n,0) :" + Sjis("りんご") + "\r\n"), 0);

    const std::string longest(100, 'w');
    struct Case {
        const char* what;
        std::string lines;
        int32_t result;
    } cases[] = {
        {"blank headword", " (n,0) :" + Sjis("林檎"), -10014},
        {"full-width blank headword", Sjis("　:林檎"), -10014},
        {"no headword", ":" + Sjis("林檎"), -10014},
        {"second line without headword", "pear (n,0) :" + Sjis("梨") + "\r\n:" + Sjis("洋梨"),
         -10014},
        {"headword over 100 bytes", longest + "w (n,0) :" + Sjis("語"), -4007},
        {"second line's headword over 100 bytes",
         "pear (n,0) :" + Sjis("梨") + "\r\n" + longest + "ww :" + Sjis("語"), -4007},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reg(theirs, second, "pear", c.lines), c.result) << c.what;
        // Checked as registration takes them.
        const std::string last = c.lines.substr(c.lines.rfind('\n') == std::string::npos ? 0 : c.lines.rfind('\n') + 1);
        EXPECT_EQ(check(theirs, second, last), c.result) << c.what;
    }
    // Neither the other client's word nor half of an entry reached the dictionary.
    for (const char* word : {"apple", "pear"}) EXPECT_EQ(get(theirs, second, word), -4016) << word;
    EXPECT_EQ(get(mine, first, "apple"), 0);

    // Right after the dictionary is named, a line without headword is no part of its name.
    Args rename = {pa::I4(theirs), T(h + "theirs"), T("renamed")};
    ASSERT_EQ(Call(kWriteDictName, rename, second), 0);
    EXPECT_EQ(reg(theirs, second, "x", " :" + Sjis("林檎")), -10014);
    Args name = {pa::I4(theirs), T(h + "theirs"), pa::I4(1024), Out()};
    ASSERT_EQ(Call(kReadDictName, name, second), 0);
    EXPECT_EQ(Bytes(name[3]), "renamed");

    // The longest headword the interface passes is stored, found and deleted.
    ASSERT_EQ(reg(theirs, second, longest, longest + " (n,0) :" + Sjis("語")), 0);
    EXPECT_EQ(get(theirs, second, longest), 0);
    Args browse = {pa::I4(theirs), T(longest), pa::I4(48000), Out()};
    EXPECT_EQ(Call(kBrowseDict, browse, second), 0);
    Args remove = {pa::I4(theirs), T(longest)};
    EXPECT_EQ(Call(kDeleteEntry, remove, second), 0);
    EXPECT_EQ(get(theirs, second, longest), -4016);
}

// A user dictionary whose files were cut short is refused when a list names it, as an
// item that cannot be opened; registration does not go on into it, and its files stay
// as they were. Words of a sound dictionary are all there.
TEST_F(EngineServiceTest, DictionariesCutShortAreRefusedWhenListed) {
    namespace fs = std::filesystem;
    using tq::testing_support::Sjis;
    const std::string h = home_.path().string() + "/";
    struct Direction {
        bool ej;
        const char* value;  // the file that is cut
        std::function<std::vector<uint8_t>(int)> entry;
        std::function<std::string(int)> headword;
    };
    const std::vector<Direction> directions = {
        {true, ".UDC",
         [](int i) {
             const std::string line =
                 "word" + std::to_string(i) + " (n,0) :" + Sjis("訳語") + "\r\n";
             return std::vector<uint8_t>(line.begin(), line.end());
         },
         [](int i) { return "word" + std::to_string(i); }},
        {false, ".JDC",
         [](int i) {
             const std::string n = std::to_string(i);
             return tq::DictEntrySaveImage(*tq::testing_support::EntryOf("*語" + n + "/N/\n+ \n= word" + n + "/N\n"));
         },
         [](int i) { return "語" + std::to_string(i); }},
    };
    for (const Direction& d : directions) {
        SCOPED_TRACE(d.ej ? "EJ" : "JE");
        const std::string dictionary = h + (d.ej ? "cut" : "cutj");
        const std::string list = "\tS01\tW0A" + dictionary;
        constexpr int kWords = 200;
        Start(d.ej);
        int32_t id = Init();
        Args write = {pa::I4(id), T(dictionary), T("cut")};
        ASSERT_EQ(Call(kWriteDictName, write), 0);
        auto use = [&](int32_t client) {
            Args args = {pa::I4(client), T(list), pa::I4(0)};
            return Call(kSetDictName, args);
        };
        ASSERT_EQ(use(id), 0);
        auto reg = [&](int32_t client, int i) {
            Args args = {pa::I4(client), T(d.headword(i)), pa::Bstr(d.entry(i)), pa::I4(-1)};
            return Call(kRegisterEntry, args);
        };
        for (int i = 0; i < kWords; ++i) ASSERT_EQ(reg(id, i), 0) << i;
        // A new server process, as it were, finds every word.
        Start(d.ej);
        id = Init();
        ASSERT_EQ(use(id), 0);
        Args last = {pa::I4(id), T(d.headword(kWords - 1)), pa::I4(48000), Out()};
        EXPECT_EQ(Call(kGetEntry, last), 0);

        Start(d.ej);
        id = Init();
        const fs::path value = dictionary + d.value;
        fs::resize_file(value, fs::file_size(value) * 2 / 3);
        std::ifstream in(value, std::ios::binary);
        const std::string before(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(use(id), -4021);
        EXPECT_EQ(reg(id, kWords), -2000);
        std::ifstream again(value, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), before);
    }
}

// A dictionary whose commit log cannot be used (bytes that are no log at all; a FIFO,
// which must not hold the server up): the list is taken and in force, the client is told
// once that the dictionary could not be restored, the log is moved aside, and the
// dictionary serves as it was found.
TEST_F(EngineServiceTest, ADictionaryWithADamagedLogIsToldOnceAndServesAsItWasFound) {
    namespace fs = std::filesystem;
    using tq::testing_support::Sjis;
    const std::string h = home_.path().string() + "/";
    for (bool ej : {true, false}) {
        SCOPED_TRACE(ej ? "EJ" : "JE");
        const std::string dictionary = h + (ej ? "logged" : "loggedj");
        const std::string log = dictionary + (ej ? ".UDC-journal" : ".JDC-journal");
        const std::string list = "\tS01\tW0A" + dictionary;
        auto use = [&](int32_t client) {
            Args args = {pa::I4(client), T(list), pa::I4(0)};
            return Call(kSetDictName, args);
        };
        auto reg = [&](int32_t client, const std::string& word) {
            std::vector<uint8_t> entry;
            if (ej) {
                const std::string line = word + " (n,0) :" + Sjis("訳語") + "\r\n";
                entry.assign(line.begin(), line.end());
            } else {
                entry = tq::DictEntrySaveImage(*tq::testing_support::EntryOf("*" + word + "/N/\n+ \n= word/N\n"));
            }
            Args args = {pa::I4(client), T(word), pa::Bstr(entry), pa::I4(-1)};
            return Call(kRegisterEntry, args);
        };
        auto get = [&](int32_t client, const std::string& word) {
            Args args = {pa::I4(client), T(word), pa::I4(48000), Out()};
            return Call(kGetEntry, args);
        };
        const std::string first = ej ? "first" : "一", second = ej ? "second" : "二";
        Start(ej);
        int32_t id = Init();
        Args write = {pa::I4(id), T(dictionary), T("logged")};
        ASSERT_EQ(Call(kWriteDictName, write), 0);
        ASSERT_EQ(use(id), 0);
        ASSERT_EQ(reg(id, first), 0);
        Start(ej);
        if (ej) {
            std::ofstream(log, std::ios::binary) << "no log of this server's";
        } else {
            ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
        }
        id = Init();
        EXPECT_EQ(use(id), -30011);
        EXPECT_FALSE(fs::exists(log));
        EXPECT_EQ(get(id, first), 0);
        EXPECT_EQ(reg(id, second), 0);
        EXPECT_EQ(get(id, second), 0);
        EXPECT_EQ(use(id), 0);
        size_t aside = 0;
        for (const auto& e : fs::directory_iterator(home_.path()))
            aside += e.path().filename().string().rfind(fs::path(log).filename().string() + ".damaged-", 0) == 0;
        EXPECT_EQ(aside, 1u);
    }
}

// The translation run breaks sentences at 1,024 characters: every piece it may send is
// taken, and the answer fits the buffers the client gives, in both directions, whether
// it is fetched at once or after the completion notice, with a record the client decodes.
TEST_F(EngineServiceTest, EveryPieceOfALongSentenceIsTranslatedIntoTheClientsBuffers) {
    using tq::testing_support::Sjis;
    std::string english;
    while (english.size() < 1024 - 10) english += "the big cat reads a book, ";
    english.resize(1024);
    std::string japanese;
    while (japanese.size() < 2048) japanese += Sjis("日本語の本");
    japanese.resize(2048);
    std::string unknown;  // characters no dictionary knows, each a word of its own
    while (unknown.size() < 2048) unknown += Sjis("彁");
    struct Case {
        bool ej;
        const char* what;
        std::string sentence;
    } cases[] = {
        {true, "1,024 English characters", english},
        {false, "1,024 Japanese characters", japanese},
        {false, "1,024 unknown characters", unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.ej);
        const int32_t id = Init();
        int32_t rc = -1;
        const std::string text = Translate(id, c.sentence, 2048, &rc);
        ASSERT_EQ(rc, 0);
        EXPECT_FALSE(text.empty());
        EXPECT_LE(text.size(), 2048u);
        // The record fits the clients' record buffers too.
        Args info = {pa::I4(id), pa::I4(c.ej ? 64000 : 10240), Out(), pa::Bstr({0, 0}), pa::Bstr({0, 0})};
        ASSERT_EQ(Call(kGetInfo, info), 0);
        const auto& record = std::get<pa::BstrBytes>(info[2]);
        if (c.ej) {
            std::vector<uint8_t> tree;
            EXPECT_EQ(tq::DecodeTranResNodes(std::span<const uint8_t>(record.data(), static_cast<size_t>(Int(info[1]))), tree), 0);
        }
        // A smaller buffer is filled as far as it goes, never overrun.
        const std::string small = Translate(id, c.sentence, 1500, &rc);
        if (rc == 0) {
            EXPECT_LE(small.size(), 1500u);
        }

        Args async = {pa::I4(id), pa::I4(0), pa::Bstr(pa::BstrFromUtf16(platform::SjisToUtf16(c.sentence))),
                      Out(), pa::I4(2048), T("dumy"), pa::Bstr({0, 0}), pa::Bstr({0, 0}), pa::I4(32788)};
        ASSERT_EQ(Call(kTranslateSimple, async), 0);
        Args result = {pa::I4(id), pa::I4(2048), Out()};
        ASSERT_EQ(Call(kGetResult, result), 0);
        EXPECT_EQ(Bytes(result[2]), text);
    }
}

// Texts are refused by their size before anything is converted, so an oversized call
// costs the server nothing: a 10 MB BSTR that is not even UTF-16 (odd length) is too
// long, never merely invalid. Entries are capped at the sizes the clients use.
TEST_F(EngineServiceTest, OversizedTextsAndEntriesAreRefusedBySize) {
    int32_t id = Init();
    // Odd lengths: no UTF-16 text at all. Beyond every limit, and one of 10 MB.
    const pa::DispArg huge = pa::Bstr(pa::BstrBytes(10 * 1024 * 1024 + 1, 'a'));
    const pa::DispArg large = pa::Bstr(pa::BstrBytes(200 * 1024 + 1, 'a'));
    const pa::DispArg sentence = T("big cat");
    struct Case {
        const char* what;
        int32_t dispid;
        Args args;
        int32_t expected;
    } cases[] = {
        {"sentence",
         kTranslateSimple,
         {pa::I4(id), pa::I4(0), huge, Out(), pa::I4(2048), Out(), Out(), Out(), pa::I4(0)},
         -1003},
        {"stored sentence",
         kSetInfo,
         {pa::I4(id), large, sentence, pa::I4(1), pa::Bstr({0}), Out(), Out()},
         -4000},
        {"stored translation",
         kSetInfo,
         {pa::I4(id), sentence, large, pa::I4(1), pa::Bstr({0}), Out(), Out()},
         -4000},
        {"stored record",
         kSetInfo,
         {pa::I4(id), sentence, sentence, pa::I4(1), pa::Bstr(pa::BstrBytes(64001, 0)), Out(),
          Out()},
         -4003},
        {"interpretations",
         kGetInterpretations,
         {pa::I4(id), pa::I4(10), pa::I4(0), large, pa::I4(0), pa::I4(2048), Out(), Out()},
         -4000},
        {"unknown words", kFindUnknownWord, {pa::I4(id), large, pa::I4(0), pa::I4(0), Out()}, -4000},
        {"headword", kGetEntry, {pa::I4(id), large, pa::I4(48000), Out()}, -4007},
        {"deleted headword", kDeleteEntry, {pa::I4(id), large}, -4007},
        {"registered headword",
         kRegisterEntry,
         {pa::I4(id), T(std::string(101, 'w')), pa::Bstr({1}), pa::I4(0)},
         -4007},
        {"entry image",
         kRegisterEntry,
         {pa::I4(id), T("cat"), pa::Bstr(pa::BstrBytes(48001, 1)), pa::I4(0)},
         -1002},
        {"entry line", kCheckEntry, {pa::I4(id), large}, -4007},
        {"learned word", kResetLearning, {pa::I4(id), large}, -4007},
        {"mode", kSetMode, {pa::I4(id), large}, -1001},
        {"dictionary list", kSetDictName, {pa::I4(id), large, pa::I4(0)}, -1001},
        {"dictionary path", kWriteDictName, {pa::I4(id), large, T("x")}, -1001},
        {"home folder", kInit, {large, pa::I4(0), pa::I4(0)}, -1001},
    };
    for (auto& c : cases) EXPECT_EQ(Call(c.dispid, c.args), c.expected) << c.what;

    // What the caps refused left nothing behind; the largest sizes themselves are taken.
    Args get = {pa::I4(id), T("cat"), pa::I4(48000), Out()};
    EXPECT_EQ(Call(kGetEntry, get), -4016);
    // (Taken by size; with no writable dictionary listed there is nowhere to put it.)
    Args largest = {pa::I4(id), T(std::string(100, 'w')), pa::Bstr(pa::BstrBytes(48000, 1)),
                    pa::I4(0)};
    EXPECT_EQ(Call(kRegisterEntry, largest), -2000);
    int32_t rc = 0;
    Translate(id, std::string(2047, 'a'), 2048, &rc);
    EXPECT_EQ(rc, 0);
}

// The search range is taken in 64 bits: a start plus the largest length reaches the end
// of the text instead of wrapping into a negative end that finds nothing.
TEST_F(EngineServiceTest, UnknownWordSearchWithAHugeLengthRunsToTheEnd) {
    int32_t id = Init();
    for (int32_t from : {0, 4, 7}) {
        Args args = {pa::I4(id), T("big zyx cat qwv."), pa::I4(from), pa::I4(INT32_MAX), Out()};
        ASSERT_EQ(Call(kFindUnknownWord, args), 1) << from;
        EXPECT_EQ(Bytes(args[4]), from == 7 ? "qwv" : "zyx") << from;
    }
    Args none = {pa::I4(id), T("big cat."), pa::I4(3), pa::I4(INT32_MAX - 1), Out()};
    EXPECT_EQ(Call(kFindUnknownWord, none), 0);
}

TEST_F(EngineServiceTest, UnknownWordsAreFoundFromTheGivenStart) {
    int32_t id = Init();
    Args args = {pa::I4(id), T("big zyx cat qwv."), pa::I4(0), pa::I4(0), Out()};
    ASSERT_EQ(Call(kFindUnknownWord, args), 1);
    EXPECT_EQ(Int(args[2]), 4);
    EXPECT_EQ(Int(args[3]), 3);
    EXPECT_EQ(Bytes(args[4]), "zyx");
    Args next = {pa::I4(id), T("big zyx cat qwv."), pa::I4(7), pa::I4(0), Out()};
    ASSERT_EQ(Call(kFindUnknownWord, next), 1);
    EXPECT_EQ(Bytes(next[4]), "qwv");
    Args none = {pa::I4(id), T("big zyx cat qwv."), pa::I4(15), pa::I4(0), Out()};
    EXPECT_EQ(Call(kFindUnknownWord, none), 0);
}

}  // namespace
}  // namespace engines

namespace engines {
namespace {

TEST(EdictDictionary, GlossesAreFoundWithoutRemarksAndKanaWordsAreWrittenInKana) {
    std::string euc;
    ASSERT_TRUE(platform::TryConvert("UTF-8", "EUC-JP",
                                     "犬 [いぬ] /(n) (1) dog (Canis familiaris)/(n) (2) spy/(P)/\n"
                                     "は /(int) yes/\n"
                                     "は /(prt) topic marker particle/(P)/\n"
                                     "此の [この] /(adj-pn) (uk) this/(P)/\n"
                                     "broken line without glosses\n",
                                     euc));
    EdictDictionary d;
    d.LoadFromEucJp(euc);
    ASSERT_EQ(d.size(), 4u);
    auto dog = d.EntriesForEnglish("Dog", 10);
    ASSERT_EQ(dog.size(), 1u);
    EXPECT_EQ(platform::SjisToUtf8(d.entry(dog[0]).Written()), "犬");
    auto self = d.EntriesForEnglish("this", 10);
    ASSERT_EQ(self.size(), 1u);
    EXPECT_EQ(platform::SjisToUtf8(d.entry(self[0]).Written()), "この");

    WordTranslator je(d, false);
    Translation t;
    ASSERT_TRUE(je.Translate(platform::Utf8ToSjis("犬は"), {}, t));
    // The common entry of a headword wins: は is the particle, which has no English.
    EXPECT_EQ(t.text, "dog");
    ASSERT_EQ(t.pieces.size(), 2u);
    EXPECT_EQ(t.pieces[1].dstLen, 0);
}

}  // namespace
}  // namespace engines

namespace engines {
namespace {

TEST_F(EngineServiceTest, InflectionsAreTheWordAndItsFormsCounted) {
    const int32_t id = Init();
    struct Case {
        const char* kind;
        const char* word;
        std::string forms;  // NUL-separated
        int32_t count;
    };
    using namespace std::string_literals;
    for (const Case& c : {Case{"V", "scold", "scold\0scolded\0scolded\0scolds\0scolding\0"s, 5},
                          Case{"V", "carry", "carry\0carried\0carried\0carries\0carrying\0"s, 5},
                          Case{"A", "big", "big\0bigger\0biggest\0"s, 3},
                          Case{"N", "box", "box\0boxes\0"s, 2}}) {
        SCOPED_TRACE(c.word);
        Args args = {pa::I4(id), T(c.kind), T(c.word), pa::I4(1024), Out()};
        EXPECT_EQ(Call(kGetInflections, args), c.count);
        EXPECT_EQ(Bytes(args[4]), c.forms);
    }
}

}  // namespace
}  // namespace engines
