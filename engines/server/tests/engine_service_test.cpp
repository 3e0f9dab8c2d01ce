#include "engines/server/engine_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>

#include "engines/server/analysis_record_writer.h"
#include "platform/codepage.h"
#include "platform/testing/temp_dir.h"
#include "tq/core/analysis_record.h"

namespace engines {
namespace {

namespace pa = platform::automation;
using Args = std::vector<pa::DispArg>;

pa::DispArg T(const std::string& utf8) { return pa::Bstr(pa::BstrFromUtf16(platform::Utf8ToUtf16(utf8))); }
pa::DispArg Out(size_t n = 0) { return pa::Bstr(pa::BstrFromUtf16(std::u16string(n, u'\0'))); }
std::string Bytes(const pa::DispArg& a) {
    const auto& b = std::get<pa::BstrBytes>(a);
    return std::string(b.begin(), b.end());
}
int32_t Int(const pa::DispArg& a) { return std::get<int32_t>(a); }

const EdictDictionary& Fixture() {
    static EdictDictionary d = [] {
        EdictDictionary dictionary;
        EXPECT_TRUE(dictionary.Load(tq_testing::SourceDir() / "engines/server/tests/data/edict_fixture.euc"));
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
        service_ = std::make_unique<EngineService>(Fixture(), ej, hooks);
    }
    int32_t Call(int32_t dispid, Args& args, const std::string& sender = ":1.1") {
        return service_->Handle(pa::CallInfo{sender}, dispid, args);
    }
    int32_t Init(const std::string& sender = ":1.1") {
        Args args = {T(home_.path().string()), pa::I4(5000), pa::I4(0)};
        EXPECT_EQ(Call(kInit, args, sender), 0);
        return Int(args[2]);
    }
    std::string Translate(int32_t id, const std::string& sjis, int32_t capacity = 2048, int32_t* rc = nullptr) {
        Args args = {pa::I4(id), pa::I4(0), pa::Bstr(pa::BstrFromUtf16(platform::SjisToUtf16(sjis))), Out(),
                     pa::I4(capacity), Out(), pa::Bstr({0, 0}), pa::Bstr({0, 0}), pa::I4(0)};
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
    std::string manyWords;
    for (int i = 0; i < 200; ++i) manyWords += "cat ";
    Translate(id, manyWords, 2048, &rc);
    EXPECT_EQ(rc, -1003);
    // A translation longer than the capacity.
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

TEST_F(EngineServiceTest, ReservationIsHeldUntilUnlockEndOrTheClientLeaves) {
    int32_t a = Init(":1.1"), b = Init(":1.2");
    Args lockA = {pa::I4(a)}, lockB = {pa::I4(b)};
    EXPECT_EQ(Call(kLock, lockA), 0);
    EXPECT_EQ(Call(kLock, lockA), 0);
    EXPECT_EQ(Call(kLock, lockB), -104);
    service_->PeerGone(":1.1");
    EXPECT_EQ(quits_, 0);
    EXPECT_EQ(Call(kLock, lockB), 0);
    EXPECT_EQ(Call(kLock, lockA), -1004);
    service_->PeerGone(":1.2");
    EXPECT_EQ(quits_, 1);
}

TEST_F(EngineServiceTest, AsynchronousTranslationPostsToTheWindowOwnerAndCanBeInterrupted) {
    int32_t id = Init(":1.5");
    Args window = {pa::I4(id), pa::I4(42)};
    ASSERT_EQ(Call(kSetClientWindow, window, ":1.6"), 0);
    Args args = {pa::I4(id), pa::I4(0), T("big cat"), Out(), pa::I4(2048), T("dumy"),
                 pa::Bstr({0, 0}), pa::Bstr({0, 0}), pa::I4(32788)};
    ASSERT_EQ(Call(kTranslateSimple, args), 0);
    EXPECT_EQ(platform::automation::Utf16FromBstr(std::get<pa::BstrBytes>(args[5])), u"dumy");
    ASSERT_TRUE(WaitForPosts(1));
    EXPECT_EQ(posts_[0].first, ":1.6");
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

void ExpectRecordsDecodeToTheWords(const Translation& t, bool ej) {
    std::vector<uint8_t> tree;
    if (ej) {
        ASSERT_EQ(tq::DecodeTranResNodes(WriteTreeRecord(t), tree), 0);
    } else {
        auto record = WritePackedList(t);
        tree.assign(tq::kAnalysisTreeCapacity, 0);
        ASSERT_EQ(tq::TranResDecoder(record.data(), record.size(), tree.data(), tq::kAnalysisTreeCapacity), 0);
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
    const char* english[] = {"This is a pen.", "", "Big red dog, big cat!", "unknown words pass through 123"};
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

TEST_F(EngineServiceTest, EntriesAndDictionaryNamesAreKeptOnDisk) {
    int32_t id = Init();
    Args reg = {pa::I4(id), T("cat"), pa::Bstr({1, 2, 3}), pa::I4(-1)};
    ASSERT_EQ(Call(kRegisterEntry, reg), 0);
    Start(true);  // a new server process, as it were
    id = Init();
    Args get = {pa::I4(id), T("cat"), pa::I4(48000), Out()};
    ASSERT_EQ(Call(kGetEntry, get), 0);
    EXPECT_EQ(Bytes(get[3]), std::string("\1\2\3"));
    Args small = {pa::I4(id), T("cat"), pa::I4(2), Out()};
    EXPECT_EQ(Call(kGetEntry, small), -1002);

    auto dict = home_ / "user.udc";
    std::ofstream(dict) << "x";
    Args check = {pa::I4(id), T(dict.string())};
    EXPECT_EQ(Call(kCheckDictFile, check), 1);
    Args missing = {pa::I4(id), T((home_ / "none.udc").string())};
    EXPECT_EQ(Call(kCheckDictFile, missing), 5);
    Args write = {pa::I4(id), T(dict.string()), T("私の辞書")};
    ASSERT_EQ(Call(kWriteDictName, write), 0);
    Args read = {pa::I4(id), T(dict.string()), pa::I4(1024), Out()};
    ASSERT_EQ(Call(kReadDictName, read), 0);
    EXPECT_EQ(platform::SjisToUtf8(Bytes(read[3])), "私の辞書");
    Args tooSmall = {pa::I4(id), T(dict.string()), pa::I4(3), Out()};
    EXPECT_EQ(Call(kReadDictName, tooSmall), -1002);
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
