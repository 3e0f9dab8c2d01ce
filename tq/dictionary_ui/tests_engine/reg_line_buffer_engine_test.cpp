// The line buffer against the English-to-Japanese stand-in server: lines are checked by
// the engine before they are taken, and the entry is replaced whole.
#include "tq/dictionary_ui/reg_line_buffer.h"

#include <gtest/gtest.h>

#include "lookup_engine_fixture.h"

namespace tq {
namespace {

using tq_testing::Sjis;
using tq_testing::Utf8;

class RegLineBufferEngineTest : public tq_testing::LookupEngineFixture {
  protected:
    void SetUp() override {
        LookupEngineFixture::SetUp();
        buffer_.SetEngine(ej_.get());
    }
    RegLineBuffer buffer_;
};

TEST_F(RegLineBufferEngineTest, LinesAreCheckedAndTheEntryIsReplacedWhole) {
    // A headword not registered yet: the backup and the deletion find nothing.
    EXPECT_EQ(buffer_.Load("zorp"), -4016);
    ASSERT_EQ(buffer_.Append(("zorp (n) :" + Sjis("謎")).c_str()), 0);
    ASSERT_EQ(buffer_.Insert(0, ("zorp (v) :" + Sjis("謎る")).c_str()), 0);
    EXPECT_EQ(buffer_.Contains(("zorp(n):" + Sjis("謎")).c_str()), 1);
    EXPECT_LT(buffer_.Append("(n) :"), 0);
    EXPECT_EQ(buffer_.Count(), 2);
    ASSERT_EQ(buffer_.Store("zorp"), 0);
    EXPECT_FALSE(buffer_.RestoreFailed());

    RegLineBuffer again;
    again.SetEngine(ej_.get());
    ASSERT_EQ(again.Load("zorp"), 2);
    std::string display;
    EXPECT_GE(again.GetDisplay(1, display), 0);
    EXPECT_NE(Utf8(display).find("謎"), std::string::npos);
    ASSERT_EQ(again.Remove(0), 0);
    EXPECT_EQ(again.Remove(5), -1001);
    ASSERT_EQ(again.Store("zorp"), 0);
    EXPECT_EQ(buffer_.Load("zorp"), 1);
    EXPECT_EQ(buffer_.DeleteEntry("zorp"), 0);
}

// The user edits the lines between the load and the store; meanwhile another program may
// register or delete the same headword through the engine. The store still replaces
// whatever the entry holds then: the dictionary ends with exactly the buffer's lines.
TEST_F(RegLineBufferEngineTest, TheStoreReplacesWhatAnotherWriterLeftSinceTheLoad) {
    const std::string theirs = "zorq(v):" + Sjis("他") + "::\n";
    const std::string ours = "zorq (n) :" + Sjis("謎");
    struct Case {
        const char* name;
        bool registeredBefore;
        bool otherRegisters;  // else the other writer deletes the headword
    } cases[] = {
        {"registered by another after an empty load", false, true},
        {"deleted by another after a load that found it", true, false},
        {"replaced by another after a load that found it", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ej_->DeleteEntry("zorq");
        int32_t status = 0;
        auto write = [&](const std::string& text) {
            return ej_->RegisterEntry("zorq", reinterpret_cast<const uint8_t*>(text.data()),
                                      static_cast<int32_t>(text.size()), &status);
        };
        if (c.registeredBefore) {
            ASSERT_GE(write("zorq(a):" + Sjis("古") + "::\n"), 0);
        }
        buffer_.Clear();
        EXPECT_EQ(buffer_.Load("zorq"), c.registeredBefore ? 1 : -4016);
        if (c.registeredBefore) {
            ASSERT_EQ(buffer_.Remove(0), 0);
        }
        ASSERT_EQ(buffer_.Append(ours.c_str()), 0);
        // Another program's writes, through the same engine.
        if (c.otherRegisters) {
            if (c.registeredBefore) ej_->DeleteEntry("zorq");
            ASSERT_GE(write(theirs), 0);
        } else {
            ASSERT_EQ(ej_->DeleteEntry("zorq"), 0);
        }
        ASSERT_EQ(buffer_.Store("zorq"), 0);
        RegLineBuffer fresh;
        fresh.SetEngine(ej_.get());
        ASSERT_EQ(fresh.Load("zorq"), 1);
        std::string line;
        ASSERT_EQ(fresh.Get(0, line), 0);
        EXPECT_EQ(Utf8(line), "zorq (n):謎\n");
    }
}

// Loads and backups read into one buffer kept from read to read: a read after a longer
// one takes only its own bytes, and a store that fails puts back exactly what the entry
// held, never what an earlier read left behind it.
TEST_F(RegLineBufferEngineTest, EachReadTakesOnlyItsOwnBytes) {
    const std::string longer = "zorl (n):" + Sjis("謎") + std::string(200, 'a') + "\nzorl (v):" + Sjis("謎る") +
                               std::string(200, 'b') + "\nzorl (a):" + Sjis("謎い") + "\n";
    const std::string shorter = "zors (n):" + Sjis("謎") + "\n";
    int32_t status = 0;
    for (const auto& [word, text] : {std::pair{"zorl", longer}, std::pair{"zors", shorter}})
        ASSERT_GE(ej_->RegisterEntry(word, reinterpret_cast<const uint8_t*>(text.data()),
                                     static_cast<int32_t>(text.size()), &status), 0);
    ASSERT_EQ(buffer_.Load("zorl"), 3);
    const std::string longerShown = buffer_.Text();
    ASSERT_EQ(buffer_.Load("zors"), 1);
    const std::string shorterShown = buffer_.Text();
    EXPECT_EQ(Utf8(shorterShown), "zors (n):謎\n");
    ASSERT_EQ(buffer_.Load("zorl"), 3);
    EXPECT_EQ(buffer_.Text(), longerShown);

    // A line without a headword passes the split but not the engine: the store fails
    // after the deletion and the backup read just before it goes back.
    ASSERT_EQ(buffer_.Load("zorl"), 3);
    ASSERT_EQ(buffer_.Split("(n):" + Sjis("謎") + "\n"), 1);
    EXPECT_LT(buffer_.Store("zors"), 0);
    EXPECT_FALSE(buffer_.RestoreFailed());
    RegLineBuffer fresh;
    fresh.SetEngine(ej_.get());
    ASSERT_EQ(fresh.Load("zors"), 1);
    EXPECT_EQ(fresh.Text(), shorterShown);
    ASSERT_EQ(fresh.Load("zorl"), 3);
    EXPECT_EQ(fresh.Text(), longerShown);
}

// The list is shown again after every change; the engine is asked for the display of a
// line text once, and what the buffer shows is what the engine answers for each line.
TEST_F(RegLineBufferEngineTest, EachLineTextsDisplayIsAskedOnce) {
    auto engineDisplay = [&](int index) {
        std::string line;
        EXPECT_EQ(buffer_.Get(index, line), 0);
        std::string text(1024, '\0');
        int32_t length = 1024;
        EXPECT_GE(ej_->GetEntryInfo(line.c_str(), &length, text.data()), 0);
        return std::string(text.c_str());
    };
    // Shows the whole list: the displays, and the engine calls it took.
    auto show = [&](int64_t calls) {
        const int64_t before = ej_->CallCount();
        std::vector<std::string> shown;
        for (int i = 0; i < buffer_.Count(); ++i) {
            std::string display;
            EXPECT_GE(buffer_.GetDisplay(i, display), 0);
            shown.push_back(display);
        }
        EXPECT_EQ(ej_->CallCount() - before, calls);
        for (int i = 0; i < buffer_.Count(); ++i) EXPECT_EQ(shown[static_cast<size_t>(i)], engineDisplay(i)) << i;
        return shown;
    };
    ASSERT_EQ(buffer_.Append(("zorp (n) :" + Sjis("謎")).c_str()), 0);
    ASSERT_EQ(buffer_.Append(("zorp (v) :" + Sjis("謎る")).c_str()), 0);
    show(2);
    show(0);
    ASSERT_EQ(buffer_.Insert(0, ("zorp (a) :" + Sjis("謎い")).c_str()), 0);
    show(1);
    ASSERT_EQ(buffer_.Replace(1, ("zorp (n) :" + Sjis("謎謎")).c_str()), 0);
    EXPECT_NE(Utf8(show(1)[1]).find("謎謎"), std::string::npos);
    ASSERT_EQ(buffer_.Remove(0), 0);
    show(0);
    // Another size is another question.
    std::string display;
    const int64_t before = ej_->CallCount();
    EXPECT_GE(buffer_.GetDisplay(0, display, 512), 0);
    EXPECT_EQ(ej_->CallCount() - before, 1);
    // A list read again from the dictionary asks again.
    ASSERT_EQ(buffer_.Store("zorp"), 0);
    ASSERT_EQ(buffer_.Load("zorp"), 2);
    show(2);
}

TEST_F(RegLineBufferEngineTest, TheHundredAndTwentyNinthLineIsRefused) {
    for (int i = 0; i < 128; ++i) ASSERT_EQ(buffer_.Append(("w (n) :x" + std::to_string(i)).c_str()), 0) << i;
    EXPECT_EQ(buffer_.Append("w (n) :y"), -1002);
    EXPECT_EQ(buffer_.Insert(0, "w (n) :y"), -1002);
    EXPECT_EQ(buffer_.Count(), 128);
}

}  // namespace
}  // namespace tq
