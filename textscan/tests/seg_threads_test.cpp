/*
 * Runs English and Japanese segmenters in several threads at once and expects the same segments as
 * a run on a single thread. Any state shared between scanner objects that one scan disturbs in
 * another would show up as a difference. The two text builders repeat varied paragraphs so that a
 * scan is long enough to overlap with others.
 */
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/temp_dir.h"
#include "textscan/sentence_segmenters.h"
#include "textscan/tests/seg_test_util.h"

namespace textscan {
namespace {

using testing::Seg;

std::string EnglishText() {
    std::string text;
    for (int i = 0; i < 400; ++i) {
        text += "Paragraph " + std::to_string(i) + " begins here. Dr. Smith met Mr. Jones on Jan. 5.\n";
        text += "1. A list item of the paragraph\n\tA tabbed\tline here\n\n";
    }
    return text;
}

std::string JapaneseText() {
    std::string text;
    for (int i = 0; i < 400; ++i) {
        text += "今日は晴れです。「明日は？」と聞いた。\n・項目です\nEnglish line here.\n\n";
    }
    return testing::Sjis(text);
}

TEST(SegmentationThreadsTest, ConcurrentScansGiveTheSequentialResults) {
    auto data = tq_testing::BinaryDir() / "ej" / "data";
    std::string nonEnd = (data / kNonEndAbbrevFile).string();
    std::string general = (data / kGeneralAbbrevFile).string();
    const std::string english = EnglishText();
    const std::string japanese = JapaneseText();

    auto runEnglish = [&](std::vector<Seg>& out) {
        // Every run builds its own segmenter from the list files, so construction takes place in
        // the threads as well as scanning.
        CEnglishSegmenter segmenter(nonEnd.c_str(), general.c_str());
        out = testing::SegmentText(segmenter, english, 0);
    };
    auto runJapanese = [&](std::vector<Seg>& out) {
        CJapaneseSegmenter segmenter;
        out = testing::SegmentText(segmenter, japanese, 0);
    };

    std::vector<Seg> englishAlone, japaneseAlone;
    runEnglish(englishAlone);
    runJapanese(japaneseAlone);
    // Guards against a comparison of empty or nearly empty lists, which would succeed without
    // showing anything.
    ASSERT_GT(englishAlone.size(), 1000u);
    ASSERT_GT(japaneseAlone.size(), 1000u);

    constexpr int kRounds = 5;
    // Sized in advance, and each thread writes to its own vector, so the results need no lock.
    std::vector<std::vector<Seg>> english1(kRounds), english2(kRounds), japanese1(kRounds);
    // The count must equal the number of threads: with a higher one they would wait for ever.
    std::latch start(3);
    std::thread a([&] {
        start.arrive_and_wait();
        for (auto& r : english1) runEnglish(r);
    });
    std::thread b([&] {
        start.arrive_and_wait();
        for (auto& r : english2) runEnglish(r);
    });
    std::thread c([&] {
        start.arrive_and_wait();
        for (auto& r : japanese1) runJapanese(r);
    });
    a.join();
    b.join();
    c.join();
    for (int i = 0; i < kRounds; ++i) {
        EXPECT_EQ(english1[i], englishAlone) << "round " << i;
        EXPECT_EQ(english2[i], englishAlone) << "round " << i;
        EXPECT_EQ(japanese1[i], japaneseAlone) << "round " << i;
    }
}

}  // namespace
}  // namespace textscan
