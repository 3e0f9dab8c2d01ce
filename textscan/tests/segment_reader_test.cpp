/*
 * Feeds flagged tokens to a segment reader and checks the segments it cuts: their text, flags and
 * region label. Most cases replay a hand-written token list, so the expected cut follows from the
 * flag bits and not from a language's rules; the spans in such a list must be kept in step with
 * its text by hand. A randomised case then compares the English and Japanese segmenters with a
 * plain token-at-a-time loop written here as the reference. The remaining cases cover the growth
 * of the event list, calls without input, and reset.
 */
#include "textscan/segment_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "textscan/sentence_segmenters.h"
#include "textscan/tests/seg_test_util.h"

namespace textscan {
namespace {

using testing::Seg;

// Replays a fixed list of scanner results, so the reader's grouping is tested alone.
struct Step {
    uint32_t flags;
    uint32_t offset;
    uint32_t length;
    int32_t markupKind = 0;
    int32_t region = -1;  // -1: leave the label as it is
};

class ReplayScanner : public SentenceScanner {
public:
    explicit ReplayScanner(std::vector<Step> steps) : steps_(std::move(steps)) {}
    uint32_t Scan(ScanInput*, std::FILE*) override {
        if (next_ == steps_.size()) {
            // Rewinding when 0 is answered lets a second Segment call on the same reader replay
            // the whole list from its first step.
            next_ = 0;
            return 0;
        }
        const Step& s = steps_[next_++];
        token.span = TokenSpan{s.offset, s.length};
        token.markupKind = s.markupKind;
        // The label belongs to the scanner and not to the token, so a value set by one step still
        // holds for the steps after it.
        if (s.region >= 0) regionLabel = s.region;
        return s.flags;
    }

private:
    std::vector<Step> steps_;
    size_t next_ = 0;
};

class ReplayReader : public SegmentReader {
public:
    explicit ReplayReader(std::vector<Step> steps, bool japaneseLoop = false)
        : scanner_(std::move(steps)), japaneseLoop_(japaneseLoop) {
        // The base reaches the scanner through this pointer; being a member, the scanner lives as
        // long as the reader that points to it.
        ownScanner_ = &scanner_;
    }
    int32_t Run(std::FILE* input, bool flush) override {
        // The two loops treat the same flags differently, above all paragraph breaks, so a case
        // picks its loop through the constructor.
        return japaneseLoop_ ? SegmentLoop(scanner_, input, flush)
                             : RunScanner(scanner_, input, flush);
    }
    ReplayScanner scanner_;

private:
    bool japaneseLoop_;
};

// "  Hello world.  Next" as tokens: blank, word, blank, word, stop, blank, word.
std::vector<Step> TwoSentences() {
    // Each offset is the previous offset plus the previous length, ending at 16 + 4 = 20, the size
    // of the string below.
    return {{0x4, 0, 2},  {0x10, 2, 5}, {0x4, 7, 1}, {0x10, 8, 5},
            {0x800, 13, 1}, {0x4, 14, 2}, {0x10, 16, 4}};
}
const std::string kTwoSentences = "  Hello world.  Next";

TEST(SegmentReaderTest, CutsGroupsIntoLeadBodyAndTrail) {
    ReplayReader reader(TwoSentences());
    // The stop at 13 ends the first group: its leading blank becomes a 0x80 segment and 2 to 14
    // the body. The blank at 14 is not taken as the first group's trail but leads the second
    // group, which has no stop and is cut by the flush.
    EXPECT_EQ(reader.Segment(kTwoSentences.data(), kTwoSentences.size(), true), 0);
    EXPECT_EQ(testing::Segments(reader, kTwoSentences),
              (std::vector<Seg>{{"  ", 0x80, 0}, {"Hello world.", 0, 0}, {"  ", 0x80, 0},
                                {"Next", 0, 0}}));
}

TEST(SegmentReaderTest, DropSeparatorsKeepsOnlyBodies) {
    ReplayReader reader(TwoSentences());
    reader.options = SegmentReader::kDropSeparators;
    reader.Segment(kTwoSentences.data(), kTwoSentences.size(), true);
    EXPECT_EQ(testing::Bodies(testing::Segments(reader, kTwoSentences)),
              (std::vector<std::string>{"Hello world.", "Next"}));
}

TEST(SegmentReaderTest, WithoutFlushTheOpenGroupWaitsForTheNextRun) {
    ReplayReader reader({{0x10, 0, 3}, {0x4, 3, 1}});
    const std::string text = "abc ";
    reader.Segment(text.data(), text.size(), false);
    EXPECT_EQ(reader.SegmentCount(), 0);
    // Neither token closes a group, so both are still in the event list after the run.
    EXPECT_EQ(reader.events().size(), 2u);
    reader.Segment(text.data(), text.size(), true);  // the same tokens again, then flushed
    EXPECT_TRUE(reader.events().empty());
    // The replayed offsets start at 0 again and do not follow on from the waiting ones, so the
    // check asks for some segment and not for a given text.
    EXPECT_GT(reader.SegmentCount(), 0);
}

TEST(SegmentReaderTest, BlankOnlyGroupGivesALeadSegmentOrNothing) {
    const std::string text = "   ";
    ReplayReader reader({{0x4, 0, 3}});
    reader.Segment(text.data(), text.size(), true);
    // With no word in the group, the blanks are reported as a lead without a body; dropping
    // separators then leaves nothing at all.
    EXPECT_EQ(testing::Segments(reader, text), (std::vector<Seg>{{"   ", 0x80, 0}}));
    ReplayReader dropping({{0x4, 0, 3}});
    dropping.options = SegmentReader::kDropSeparators;
    dropping.Segment(text.data(), text.size(), true);
    EXPECT_EQ(dropping.SegmentCount(), 0);
}

TEST(SegmentReaderTest, MarkupTagsAtTheEdgesOfAGroup) {
    // "<b> </b>": nothing but markup and blanks gives no segment.
    const std::string onlyTags = "<b> </b>";
    ReplayReader tags({{0x40, 0, 3, 1}, {0x4, 3, 1}, {0x40, 4, 4, 2}});
    // Separators are not dropped here, yet unlike the blank-only group above, this one gives no
    // lead segment either. In these lists markup kind 1 goes with an opening tag and 2 with a
    // closing one.
    tags.options = SegmentReader::kMarkupAware;
    tags.Segment(onlyTags.data(), onlyTags.size(), true);
    EXPECT_EQ(tags.SegmentCount(), 0);

    // "</a>Hi<b>": the closing tag leads, the opening tag trails.
    const std::string text = "</a>Hi<b>";
    ReplayReader edges({{0x40, 0, 4, 2}, {0x10, 4, 2}, {0x40, 6, 3, 1}});
    edges.options = SegmentReader::kMarkupAware;
    edges.Segment(text.data(), text.size(), true);
    EXPECT_EQ(testing::Segments(edges, text),
              (std::vector<Seg>{{"</a>", 0x80, 0}, {"Hi", 0, 0}, {"<b>", 0x80, 0}}));
    EXPECT_EQ(edges.GetSegment(0)->Offset(), 0u);
}

TEST(SegmentReaderTest, SegmentAtAddsTheBaseOffset) {
    ReplayReader plain(TwoSentences()), based(TwoSentences());
    plain.Segment(kTwoSentences.data(), kTwoSentences.size(), true);
    based.SegmentAt(1000, kTwoSentences.data(), kTwoSentences.size(), true);
    // The loop reads both readers with one index, and GetSegment answers null past the end, so
    // unequal counts must stop the test here.
    ASSERT_EQ(plain.SegmentCount(), based.SegmentCount());
    for (int32_t i = 0; i < plain.SegmentCount(); ++i) {
        // The base is added to the offset alone: the first body, at 2 in the text, is reported at
        // 1002.
        EXPECT_EQ(based.GetSegment(i)->Offset(), plain.GetSegment(i)->Offset() + 1000);
    }
}

TEST(SegmentReaderTest, ParagraphMarkGoesToTheNextSentenceUnlessReplaced) {
    // marker "1. ", word, stop (closes), word, stop with 0x400 (heading replaces 0x100)
    const std::string text = "1. Ab. Cd.";
    std::vector<Step> steps = {{0x300, 0, 3}, {0x10, 3, 2}, {0x800, 5, 1}, {0x4, 6, 1},
                               {0x300, 7, 0}, {0x10, 7, 2}, {0xC00, 9, 1}};
    // The mark at 0 waits until the stop at 5 cuts "1. Ab.", which then gets 0x100. The empty mark
    // at 7 waits in the same way, but the stop at 9 also carries 0x400, and its 0x10 is written
    // over 0x100 instead of being added to it.
    ReplayReader reader(steps);
    reader.options = SegmentReader::kDropSeparators;
    reader.Segment(text.data(), text.size(), true);
    EXPECT_EQ(testing::Segments(reader, text),
              (std::vector<Seg>{{"1. Ab.", 0x100, 0}, {"Cd.", 0x10, 0}}));
}

TEST(SegmentReaderTest, TrailingSeparatorCarriesOnlyItsFlagAndNoLabel) {
    const std::string text = "Ab  \n";
    ReplayReader reader({{0x10, 0, 2, 0, 'A'}, {0x4, 2, 2}, {0x8802, 4, 1}});
    reader.Segment(text.data(), text.size(), true);
    // Without option 0x1 the close labels the last segment emitted: the trail. The line
    // end opens the next group.
    EXPECT_EQ(testing::Segments(reader, text),
              (std::vector<Seg>{{"Ab", 0, 0}, {"  ", 0x8000, 'A'}, {"\n", 0x80, 0}}));
    // The trail record itself is built with exactly 0x80.
    SegmentRecord trail;
    // A word at 0 to 2 and a blank at 2 to 4. Calling the step directly shows the trail's flags
    // before the label of a close can overwrite them, which is why the run above ends with 0x8000
    // and this record with 0x80.
    std::vector<SegmentEvent> events = {{nullptr, 0, 2, 0x10, 0}, {nullptr, 2, 2, 0x4, 0}};
    EXPECT_EQ(reader.TakeTrailingSeparators(trail, events, 0), 1u);
    EXPECT_EQ(trail.flags, 0x80u);
    EXPECT_EQ(trail.regionLabel, 0);
}

TEST(SegmentReaderTest, EmptyClosingTokenTakesTrailingBlanksIntoTheBody) {
    const std::string text = "Ab \n";
    ReplayReader reader({{0x10, 0, 2}, {0x4, 2, 1}, {0x2, 3, 1}, {0x800, 4, 0}});
    reader.Segment(text.data(), text.size(), true);
    // The empty stop at 4 counts as the last token of the body, so the blank and the line end
    // before it lie inside the body, 0 to 4, and not at its edge. The 0x2 token alone closes
    // nothing.
    EXPECT_EQ(testing::Segments(reader, text), (std::vector<Seg>{{"Ab \n", 0, 0}}));
}

TEST(SegmentReaderTest, HardBoundaryAndRegionMarkersCarryNoToken) {
    const std::string text = "ab\\|cd";
    ReplayReader reader({{0x10, 0, 2}, {0x1800, 2, 2}, {0x1000, 4, 0, 0, 'B'}, {0x10, 4, 2}});
    // The two bytes at 2 to 4 close "ab" and belong to no segment. The step at 4 sets the label
    // 'B', yet both labels stay 0: "ab" was cut before it, and the final flush that cuts "cd"
    // writes no label.
    reader.Segment(text.data(), text.size(), true);
    EXPECT_EQ(testing::Segments(reader, text),
              (std::vector<Seg>{{"ab", 0, 0}, {"cd", 0, 0}}));
}

TEST(SegmentReaderTest, JapaneseLoopMarksOnlyNonProse) {
    const std::string text = "AB. x";
    ReplayReader reader({{0x10, 0, 2}, {0x8800, 2, 1}, {0x4, 3, 1}, {0x8300, 4, 1}}, true);
    reader.options = SegmentReader::kDropSeparators;
    // The 0x8300 token at 4 is a group of its own, cut off on both sides. It gets 0x8000, but this
    // loop gives no 0x100 for the paragraph break.
    reader.Segment(text.data(), text.size(), true);
    EXPECT_EQ(testing::Segments(reader, text),
              (std::vector<Seg>{{"AB.", 0x8000, 0}, {"x", 0x8000, 0}}));
}

// The reader's loop as written for one token at a time: each token through Scan into an
// event list, groups cut by CloseGroup. The batched loops must give the same segments.
class ListCutter : public SegmentReader {
public:
    // Nothing is scanned through this reader: it holds the segments CloseGroup makes, while the
    // loop below drives the scanner itself.
    int32_t Run(std::FILE*, bool) override { return 0; }
};

std::vector<Seg> TokenAtATime(SentenceScanner& scanner, const std::string& text, uint32_t options,
                              bool japaneseLoop) {
    using namespace scanflag;
    ListCutter cutter;
    cutter.options = options;
    std::vector<SegmentEvent> events;
    std::vector<Seg> out;
    // A close may add no segment or several, so the new ones are those past the old count. The
    // lambda does not empty the list itself: CloseGroup has to, or the next group would hold these
    // tokens again.
    auto close = [&] {
        int32_t before = cutter.SegmentCount();
        cutter.CloseGroup(events, 0, true);
        for (int32_t i = before; i < cutter.SegmentCount(); ++i) {
            const SegmentRecord* r = cutter.GetSegment(i);
            // Labels are applied later to these copies, so the cutter's own records keep the flags
            // CloseGroup gave them.
            out.push_back(Seg{text.substr(r->Offset(), r->Length()), r->flags, r->regionLabel});
        }
    };
    auto append = [&](uint32_t f) {
        int32_t kind = (f & kMarkup) ? scanner.token.markupKind : 0;
        const TokenSpan& span = scanner.token.span;
        events.push_back(SegmentEvent{nullptr, span.offset, span.length, f, kind});
    };
    // The order of append and close decides which group owns the boundary token: none for a region
    // or tokenless close, the next group for a line end or blank, the closing group for anything
    // else, such as a stop.
    auto closeAtBoundary = [&](uint32_t f) {
        if (f & (kRegion | kCloseWithoutToken)) {
            close();
        } else if (f & (kLineEnd | kBlank)) {
            close();
            append(f);
        } else {
            append(f);
            close();
        }
    };
    bool pending = false;
    auto label = [&](uint32_t f, bool clearPending) {
        // A boundary at the start of the text may come before any segment; a pending paragraph
        // mark then stays pending for a later one.
        if (out.empty()) return;
        out.back().region = scanner.regionLabel;
        if (pending) {
            out.back().flags = segflag::kParagraphStart;
            if (clearPending) pending = false;
        }
        // The assignments replace the flags, so their order is a ranking: heading wins over
        // paragraph start, and non-prose over both.
        if (f & kHeading) out.back().flags = segflag::kHeading;
        if (f & kNonProse) out.back().flags = segflag::kNonProse;
    };
    ScanInput input{static_cast<int32_t>(options & SegmentReader::kMarkupAware), text.data(),
                    static_cast<uint32_t>(text.size())};
    while (uint32_t f = scanner.Scan(&input, nullptr)) {
        bool paragraph = (f & kParagraphBreak) && (f & kLineStartBreak);
        if (japaneseLoop) {
            if (f & kBoundary) {
                closeAtBoundary(f);
                // If this close made no segment, the flag lands on the last one from an earlier
                // group.
                if ((f & kNonProse) && !out.empty()) out.back().flags = segflag::kNonProse;
            } else if (paragraph) {
                close();
                append(f);
                close();
                if ((f & kNonProse) && !out.empty()) out.back().flags = segflag::kNonProse;
            } else {
                append(f);
            }
        } else if (!EndsBatch(f)) {
            // A token that ends a batch but is neither a boundary nor a paragraph break passes
            // through all the branches and joins no group.
            append(f);
        } else if (f & kBoundary) {
            closeAtBoundary(f);
            label(f, true);
        } else if (paragraph) {
            // The old group must be closed and labelled before the token is added, since the break
            // belongs to the text after it; its mark waits for the next boundary.
            close();
            label(f, false);
            append(f);
            pending = true;
        }
        if (!((f & kBoundary) && (f & kRegion))) scanner.token = ScannedToken{};
    }
    // Does what flush does for the reader: the open group is cut, without a label.
    close();
    return out;
}

std::string RandomText(std::mt19937& random, const std::vector<std::string>& pieces) {
    std::string text;
    // Taking the generator's raw output modulo a number keeps the documents alike with each
    // standard library, which the distributions would not promise. The count runs from 0 to 399,
    // so empty documents occur too.
    size_t count = random() % 400;
    for (size_t i = 0; i < count; ++i) {
        if (random() % 50 == 0) {
            // A long group: more tokens than a batch holds, with no boundary.
            for (int k = 0; k < 300; ++k) text += "word ";
        }
        text += pieces[random() % pieces.size()];
    }
    return text;
}

TEST(SegmentReaderTest, BatchedLoopsMatchTheTokenAtATimeLoop) {
    const std::vector<std::string> english = {
        "The end.", " ", "  ", "\n", "\n\n", "Dr. Smith", "e.g. this", "SECTION 1\n\n", "1. Item\n",
        "Why?", "\"Stop!\" she said.", "\tTabbed\tline\n", "\\A{", "\\}", "\\|", "<p>", "</p>",
        "&amp;", "x", "U.S.", "    ", "...", "; and", "<b>bold</b>", "Last line"};
    const std::vector<std::string> japanese = {
        platform::Utf8ToSjis("今日は雨です。"), platform::Utf8ToSjis("「本当に？」"),
        platform::Utf8ToSjis("・項目の説明\n"), "\n", "\n\n", " ", platform::Utf8ToSjis("　"),
        "English line.\n", platform::Utf8ToSjis("（１）注"), platform::Utf8ToSjis("彼は尋ねた！")};
    AbbreviationLists lists;
    std::mt19937 random(11);
    for (int doc = 0; doc < 120; ++doc) {
        // Cycles through the values 0 to 3, so 120 documents give 30 for each option set.
        uint32_t options = static_cast<uint32_t>(doc % 4);
        std::string text = RandomText(random, english);
        // Both sides get a scanner of their own, built anew for each document, so no state passes
        // between them or on to the next document.
        EnglishScanner reference(&lists);
        CEnglishSegmenter segmenter(lists, ScannerVariant::kCurrent);
        segmenter.options = options;
        segmenter.Segment(text.data(), static_cast<uint32_t>(text.size()), true);
        ASSERT_EQ(testing::Segments(segmenter, text), TokenAtATime(reference, text, options, false))
            << "English document " << doc << " options " << options;

        std::string jtext = RandomText(random, japanese);
        JapaneseScanner jreference;
        CJapaneseSegmenter jsegmenter;
        // The Japanese side takes over the separator option alone; the reference call below must
        // use the same mask.
        jsegmenter.options = options & SegmentReader::kDropSeparators;
        jsegmenter.Segment(jtext.data(), static_cast<uint32_t>(jtext.size()), true);
        ASSERT_EQ(testing::Segments(jsegmenter, jtext),
                  TokenAtATime(jreference, jtext, options & SegmentReader::kDropSeparators, true))
            << "Japanese document " << doc;
    }
}

// One sentence of words without end, which notes before each batch how much room the
// reader has taken for the sentence's tokens so far.
class EndlessSentence : public SentenceScanner {
public:
    EndlessSentence(const SegmentReader& reader, uint32_t words) : reader_(reader), words_(words) {}
    uint32_t Scan(ScanInput*, std::FILE*) override {
        if (next_ == words_) {
            next_ = 0;
            return 0;
        }
        // Word i covers 5i to 5i + 4, which leaves a gap of one byte before the next word.
        token.span = TokenSpan{next_++ * 5, 4};
        return scanflag::kWord;
    }
    void ScanSentences(ScanInput* input, std::FILE* file, ScanBatch& batch) override {
        // Noted before the batch is filled, so an entry shows the room left by the batches before
        // it.
        rooms.push_back(reader_.events().capacity());
        SentenceScanner::ScanSentences(input, file, batch);
    }
    std::vector<size_t> rooms;

private:
    const SegmentReader& reader_;
    uint32_t words_;
    uint32_t next_ = 0;
};

class EndlessSentenceReader : public SegmentReader {
public:
    // The scanner gets a reference to a reader still being built; that works because it just
    // stores it and first reads it during a run.
    explicit EndlessSentenceReader(uint32_t words) : scanner(*this, words) { ownScanner_ = &scanner; }
    int32_t Run(std::FILE* input, bool flush) override { return RunScanner(scanner, input, flush); }
    EndlessSentence scanner;
};

// A sentence longer than a batch is kept in the reader's event list batch by batch: the
// list must grow by a factor, not by each batch, or a long sentence is copied whole once
// per batch (quadratic in its length).
TEST(SegmentReaderTest, LongSentenceListGrowsGeometrically) {
    constexpr uint32_t kWords = 100000;  // about 390 batches
    // The scanner does not look at these characters; the text has to be long enough for the last
    // span, which ends at 499,999.
    const std::string text(kWords * 5, 'w');
    EndlessSentenceReader reader(kWords);
    ASSERT_EQ(reader.Segment(text.data(), static_cast<uint32_t>(text.size()), true), 0);
    const std::vector<size_t>& rooms = reader.scanner.rooms;
    // Without many batches the growth check below would pass trivially.
    ASSERT_GT(rooms.size(), 300u);
    size_t growths = 0;
    for (size_t i = 1; i < rooms.size(); ++i) growths += rooms[i] != rooms[i - 1];
    // Doubling passes 100,000 entries within 17 steps even from a single one, while growth by
    // batch would change the capacity nearly 390 times.
    EXPECT_LT(growths, 30u);
    // One batch less than all the words, which allows for a last batch that never enters the list.
    EXPECT_GE(reader.events().capacity(), kWords - kScanBatchSize);
    EXPECT_TRUE(reader.events().empty());
    ASSERT_EQ(reader.SegmentCount(), 1);
    EXPECT_EQ(reader.GetSegment(0)->Length(), kWords * 5 - 1);
}

TEST(SegmentReaderTest, RunWithoutInputFailsAndEmptyTextDoesNotRun) {
    ReplayReader reader(TwoSentences());
    EXPECT_EQ(reader.Run(nullptr, true), -1);
    EXPECT_EQ(reader.Segment(nullptr, 5, true), 0);
    EXPECT_EQ(reader.Segment("x", 0, true), 0);
    // The replayed tokens would have given four segments, so 0 shows that the scanner's list was
    // not cut in any of the three calls.
    EXPECT_EQ(reader.SegmentCount(), 0);
    EXPECT_EQ(reader.GetSegment(0), nullptr);
    EXPECT_EQ(reader.GetSegment(-1), nullptr);
}

TEST(SegmentReaderTest, ResetClearsOptionsAndRegionButKeepsSegments) {
    ReplayReader reader(TwoSentences());
    reader.options = 3;
    reader.scanner_.regionLabel = 'C';
    // No step of this list sets a region, so the 'C' put in by hand is still there for Reset to
    // clear.
    reader.Segment(kTwoSentences.data(), kTwoSentences.size(), true);
    int32_t count = reader.SegmentCount();
    reader.Reset();
    EXPECT_EQ(reader.options, 0u);
    EXPECT_EQ(reader.scanner_.regionLabel, 0);
    EXPECT_EQ(reader.SegmentCount(), count);
    reader.ClearLists();
    EXPECT_EQ(reader.SegmentCount(), 0);
}

}  // namespace
}  // namespace textscan
