// Entry text → record → image → record → text, for every kind of entry.
#include <gtest/gtest.h>

#include <sstream>

#include "tq/dictionary/dict_transfer.h"
#include "tq/dictionary/entry_image.h"
#include "tq/dictionary/entry_source_writer.h"
#include "tq/dictionary/tests/source_compile_fixture.h"

namespace tq {
namespace {
using namespace testing_support;

class EntryRoundTripTest : public SourceCompileTest {
  protected:
    // Reads entry lines into the record: a headword line opens a block, pattern lines
    // are added to it, translation lines to its last pattern.
    void ReadLines(const std::string& utf8) {
        std::istringstream in(utf8);
        std::string line;
        int block = -1;
        while (std::getline(in, line)) {
            const std::string sjis = Sjis(line.c_str());
            const int16_t pos = block >= 0 ? record().blocks[static_cast<size_t>(block)].pos : 0;
            const int r = DictEntryParseLine(record(), sjis.c_str(), pos);
            ASSERT_NE(r, kLineFailed) << line << " error " << DictEntryLastError();
            if (r == kLineHeadword) {
                block = DictEntryBumpBlockCount(record());
            } else if (r == kLinePattern) {
                ASSERT_GE(DictEntryAddPattern(record(), block, 99), 0) << line << " " << DictEntryLastError();
            } else {
                const int patterns = record().blocks[static_cast<size_t>(block)].patterns.count;
                ASSERT_GE(DictEntryAddTranslation(record(), block, patterns - 1, 99), 0)
                    << line << " " << DictEntryLastError();
            }
        }
    }
    // Through an image into a fresh record.
    std::unique_ptr<DictEntryRecord> ThroughImage(const DictEntryRecord& r) {
        auto loaded = DictEntryCreate();
        EXPECT_EQ(DictEntryLoadImage(*loaded, DictEntrySaveImage(r)), 0);
        return loaded;
    }
};

// Canonical entries of the line syntax, one per kind.
const char* const kLineEntries[] = {
    // A noun with its detail codes, UNIT values, and every item field of E_N.
    "*犬/N/ANI/THI/MAS/COMMON/UNIT=匹,頭/\n"
    "+ \n"
    "= dog/N/IT=dogs/DE=\"by dog\"/NI=\"to dog\"/C/SL/INDEF/DEF/that/AN\n"
    "= hound/N\n",
    // A verb: cases with particles, features, codes, a filler text and an optional case;
    // translations with four forms, groups, marks and code lists.
    "*書く:かく|描く/V/K5/\n"
    "+ 1/HUM/ING/が (2/人/を) $/FUT/PST/\n"
    "= 1 write/V/IT=writes,wrote,written,writing/clause 2\n"
    "= 1 (^ put/V 2) @down/P\n"
    "+ 1/が 2/CON/に \n"
    "= 1 send/V (the 2)\n",
    // Adjectives (no ending rule names AD: adjectival nouns are A with D1) and an adverb.
    "*美しい/A/A1/\n+ 1/が \n= 1 be/V beautiful/A/IT=\"more beautiful\",\"most beautiful\"/PREP/PRED\n",
    "*静かな/A/D1/\n+ 1/が \n= 1 be/V quiet/A/ATTR\n",
    "*とても/D/\n+ $/M_V/REL_NEG/TENSE_PAST/\n= very/D/IT=more,most/jprep\n= \"so much\"/QD/sentend\n",
    // Particle patterns.
    "*が/JSKAK/OO/\n+ 1 \n= by/P 1\n",
    "*の/JSTAI/OO/\n+ 1/HUM \n= of/P 1\n",
    // Two blocks of one headword.
    "*研究/N/\n+ \n= research/N/UC\n*研究/A/OO/\n+ 1/が \n= 1 be/V academic/A\n",
};

TEST_F(EntryRoundTripTest, EntryLinesSurviveRecordAndImage) {
    for (const char* entry : kLineEntries) {
        DictEntryClear(record());
        ReadLines(entry);
        if (HasFatalFailure()) return;
        EXPECT_EQ(LinesOf(record()), entry);
        auto loaded = ThroughImage(record());
        EXPECT_EQ(LinesOf(*loaded), entry);
        // And once more from the text written.
        auto again = DictEntryCreate();
        std::swap(record_, again);
        DictEntryClear(record());
        ReadLines(LinesOf(*loaded));
        EXPECT_EQ(LinesOf(record()), entry);
        EXPECT_EQ(DictEntrySaveImage(record()), DictEntrySaveImage(*again)) << entry;
    }
}

// Canonical source text, one entry per kind.
const char* const kSourceEntries[] = {
    "*犬/N/ANI/THI/MAS/COMMON/ +$/HUM/ =dog/N/IT=dogs/DE=\"by dog\"/C/SL/INDEF/that/AN/\n"
    "*犬/N/ANI/THI/MAS/COMMON/ +$/HUM/ =hound/N/\n",
    "*書く/V/K5/ +1/HUM/ING/が (2/N/を) $/FUT/ =1 write/V/IT=writes,wrote,written,writing/clause/ 2\n"
    "*書く/V/K5/ +1/HUM/ING/が (2/N/を) $/FUT/ =1 (put/V/ 2) down/P/\n"
    "*書く/V/K5/ +1が 2/CON/に =1 send/V/ (the 2)\n",
    "*美しい/A/A1/HUM/ +1が =1 be/V/ beautiful/A/IT=\"more beautiful\",\"most beautiful\"/PREP/PRED/\n",
    "*とても/D/M_V/ +$/REL_NEG/ =very/D/IT=more,most/jprep/\n",
    "*が/JSKAK/OO/ +1/HUM/ =by/P/ 1\n",
    "*の/JSTAI/OO/ +1 =of/P/ 1\n",
};

TEST_F(EntryRoundTripTest, SourceTextSurvivesRecordAndImage) {
    // Every source line is an entry of its own.
    for (const char* entry : kSourceEntries) {
        std::istringstream in(entry);
        std::string line;
        while (std::getline(in, line)) {
            line += "\n";
            ASSERT_EQ(Compile(Sjis(line.c_str())), 0);
            ASSERT_EQ(entries_.size(), 1u) << log_;
            ASSERT_NE(entries_[0], "failed") << log_;
            EXPECT_EQ(entries_[0], line);
            auto loaded = ThroughImage(record());
            std::string text;
            FormatEntrySource(*loaded, text, 65536);
            EXPECT_EQ(Utf8(text), line);
        }
    }
}

// Rows of the English-to-Japanese side: formats 1 and 2 read and written again.
TEST_F(EntryRoundTripTest, RowsOfBothRowFormatsSurviveTheTransfer) {
    class PairCodec : public UserDicRecordCodec {
      public:
        void Clear(std::span<uint8_t> r) override { std::fill(r.begin(), r.end(), 0); }
        bool IsWritableEntry(std::span<const uint8_t> r) override { return r[0] != 0; }
        int MergeLine(std::span<uint8_t> r, const UserDicLineFields& f) override {
            std::string text(reinterpret_cast<const char*>(r.data()));
            text += f.headword + '\x01' + f.translation + '\x02';
            if (text.size() + 1 > r.size()) return -1002;
            std::copy(text.begin(), text.end(), r.begin());
            return 0;
        }
        int FormatLines(std::span<const uint8_t>, std::string&) override { return 0; }
        void TranslationPairs(std::span<const uint8_t> r, std::vector<std::pair<std::string, std::string>>& out) override {
            std::string text(reinterpret_cast<const char*>(r.data()));
            size_t at = 0;
            while (at < text.size()) {
                const size_t mid = text.find('\x01', at), end = text.find('\x02', mid);
                out.emplace_back(text.substr(at, mid - at), text.substr(mid + 1, end - mid - 1));
                at = end + 1;
            }
        }
    } codec;
    struct Case {
        int format;
        const char* text;
    } cases[] = {
        {1, "dog\t犬\ndog\t猟犬\nsay \"hi\"\t挨拶する\n"},
        {2, "\"dog\",\"犬\"\n\"say \"\"hi\"\"\",\"挨拶, する\"\n"},
    };
    for (const auto& c : cases) {
        const std::string in = (dir_ / "in.txt").string(), out = (dir_ / "out.txt").string();
        std::ofstream(in, std::ios::binary) << Sjis(c.text);
        DicTextReader reader(in, c.format, codec);
        EXPECT_EQ(ExportDictEntries(reader, out, c.format, codec, nullptr, nullptr), 0);
        std::ifstream result(out, std::ios::binary);
        std::stringstream s;
        s << result.rdbuf();
        EXPECT_EQ(Utf8(s.str()), c.text);
    }
}

}  // namespace
}  // namespace tq
