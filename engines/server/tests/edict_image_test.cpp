// The compiled system dictionary: written to the user's cache at the first load and
// mapped at the next, refused (and compiled again from the text) when damaged, truncated
// or older than the text, and answering every look-up as the text does.
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engines/server/edict_dictionary.h"
#include "engines/server/edict_image.h"
#include "platform/testing/temp_dir.h"
#include "testing/engine_fixture.h"

namespace engines {
namespace {

namespace fs = std::filesystem;
namespace ei = edict_image;

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened gives an empty
// string and no error.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file when
// this returns.
void WriteAll(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Every answer a caller can get for the entries' own words.
void ExpectSameAnswers(const EdictDictionary& a, const EdictDictionary& b) {
    // A failed ASSERT leaves only this helper, not the test that called it. Equal sizes are needed
    // first, because the loop uses one index for both dictionaries.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        const EdictEntry e = a.entry(i);
        ASSERT_EQ(e, b.entry(i)) << i;
        // Both start from the same value, so they still compare equal when neither dictionary sets
        // an index.
        size_t ia = SIZE_MAX, ib = SIZE_MAX;
        ASSERT_EQ(a.LongestMatch(e.headword, 0, &ia), b.LongestMatch(e.headword, 0, &ib)) << i;
        ASSERT_EQ(ia, ib) << i;
        // The entry's first gloss serves as the English query, so each entry compared here must
        // have at least one gloss.
        const std::vector<EnglishForm> forms = {{e.glosses[0], true, false}};
        const auto ma = a.MatchEnglish(forms, 0, 10), mb = b.MatchEnglish(forms, 0, 10);
        ASSERT_EQ(ma.size(), mb.size()) << i;
        for (size_t k = 0; k < ma.size(); ++k) {
            ASSERT_EQ(ma[k].entry, mb[k].entry) << i;
            ASSERT_EQ(ma[k].parts, mb[k].parts) << i;
        }
        ASSERT_EQ(a.HasGlossWritten(e.glosses[0]), b.HasGlossWritten(e.glosses[0])) << i;
    }
}

// Each test works on its own copy of the fixture text, with the cache folder moved into the same
// temporary folder so that the user's real cache is neither read nor written. The member dir_ must
// stay first, since the others' initialisers use its path.
class EdictImageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::copy_file(tq_testing::SourceDir() / "engines/server/tests/data/edict_fixture.euc", source_);
        ASSERT_TRUE(text_.LoadFromEucJp(ReadAll(source_)));
        // With an empty reference the comparison loops would run zero times and prove nothing.
        ASSERT_GT(text_.size(), 0u);
    }
    fs::path Cache() const { return EdictDictionary::CachePathFor(source_); }

    tq_testing::TempDir dir_;
    tq_testing::ScopedEnv cacheHome_{"XDG_CACHE_HOME", (dir_.path() / "cache").string()};
    fs::path source_ = dir_.path() / "edict";
    EdictDictionary text_;  // compiled from the text in memory, no file involved
};

// The result of mapped() tells the two routes apart, while path() names the text on both, even
// when the answers come from the cache.
TEST_F(EdictImageTest, TheFirstLoadWritesTheCacheAndTheNextMapsIt) {
    EXPECT_EQ(Cache().parent_path(), dir_.path() / "cache/tq");
    EdictDictionary first;
    ASSERT_TRUE(first.Load(source_));
    EXPECT_FALSE(first.mapped());
    EXPECT_EQ(first.path(), source_);
    ASSERT_TRUE(fs::exists(Cache()));
    EdictDictionary second;
    ASSERT_TRUE(second.Load(source_));
    EXPECT_TRUE(second.mapped());
    EXPECT_EQ(second.path(), source_);
    ExpectSameAnswers(text_, first);
    ExpectSameAnswers(text_, second);
    // The parser's own entries, one for one.
    const auto parsed = ParseEdictText(ReadAll(source_));
    ASSERT_TRUE(parsed);
    // The sizes are compared first so that each index below is valid on both sides.
    ASSERT_EQ(parsed->size(), second.size());
    for (size_t i = 0; i < parsed->size(); ++i) EXPECT_EQ((*parsed)[i], second.entry(i));
}

// Every round damages the same good image, and the cache must afterwards equal it byte for byte.
// That also requires compiling an unchanged text to give the same bytes each time.
TEST_F(EdictImageTest, ADamagedCacheIsCompiledAgainFromTheTextNeverTrusted) {
    {
        // This load is here only to write the cache, which is read back below.
        EdictDictionary d;
        ASSERT_TRUE(d.Load(source_));
    }
    const std::string good = ReadAll(Cache());
    // The damages cut at byte 100 and change bytes 0, 8, a third of the way in and the last; the
    // image must be long enough for these to be different places.
    ASSERT_GT(good.size(), 1024u);
    // Each function takes the image by value, so the good bytes stay as they were. The list covers
    // wrong lengths in both directions as well as changes of a single bit that keep the length.
    const std::vector<std::pair<const char*, std::function<std::string(std::string)>>> damages = {
        {"empty", [](std::string) { return std::string(); }},
        {"header only", [](std::string b) { return b.substr(0, 100); }},
        {"half", [](std::string b) { return b.substr(0, b.size() / 2); }},
        {"one byte short", [](std::string b) { return b.substr(0, b.size() - 1); }},
        {"one byte more", [](std::string b) { return b + 'x'; }},
        {"a byte of the records", [](std::string b) { b[b.size() / 3] ^= 0x40; return b; }},
        {"the last byte", [](std::string b) { b.back() ^= 1; return b; }},
        {"the version", [](std::string b) { b[8] ^= 1; return b; }},
        {"the magic", [](std::string b) { b[0] = 'X'; return b; }},
        {"not an image", [](std::string b) { return std::string(b.size(), '\xFF'); }},
    };
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        WriteAll(Cache(), damage(good));
        EdictDictionary d;
        ASSERT_TRUE(d.Load(source_));
        EXPECT_FALSE(d.mapped());
        ExpectSameAnswers(text_, d);
        // Compiled again, whole.
        EXPECT_EQ(ReadAll(Cache()), good);
    }
}

// Takes the text through a longer version, an unchanged reload and a version of equal length with
// another file time; only the unchanged one may be mapped.
TEST_F(EdictImageTest, AChangedTextMakesTheCacheStale) {
    {
        EdictDictionary d;
        ASSERT_TRUE(d.Load(source_));
    }
    // The added entry's gloss is a made-up word, so finding it exactly once shows that the new
    // text was read.
    std::string text = ReadAll(source_) + "\xA4\xBD [\xA4\xBD] /(n) zorp/\n";
    WriteAll(source_, text);
    EdictDictionary d;
    ASSERT_TRUE(d.Load(source_));
    EXPECT_FALSE(d.mapped());
    EXPECT_EQ(d.size(), text_.size() + 1);
    EXPECT_EQ(d.EntriesForEnglish("zorp", 10).size(), 1u);
    EdictDictionary again;
    ASSERT_TRUE(again.Load(source_));
    EXPECT_TRUE(again.mapped());
    EXPECT_EQ(again.EntriesForEnglish("zorp", 10), d.EntriesForEnglish("zorp", 10));
    // Same size, another time: stale as well.
    text[text.size() - 3] = 'q';
    // Counted from the end, the line feed is 1, the slash 2 and the p 3, so the gloss has become
    // zorq while the length is unchanged.
    WriteAll(source_, text);
    // Leaves the access time alone and sets the modification time to 1000000 seconds after the
    // epoch. This must follow the write, which sets the time itself. The time is older than the
    // one cached, so a check for a newer text alone would miss the change.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, source_.c_str(), times, 0), 0);
    EdictDictionary changed;
    ASSERT_TRUE(changed.Load(source_));
    EXPECT_FALSE(changed.mapped());
    EXPECT_EQ(changed.EntriesForEnglish("zorq", 10).size(), 1u);
}

TEST_F(EdictImageTest, AnImageCompiledBesideTheInstallationIsMappedWhileItMatchesTheText) {
    const fs::path installed = dir_.path() / "edict.tqc";
    ASSERT_TRUE(EdictDictionary::Compile(source_, installed));
    EdictDictionary d;
    // The empty second argument is a stop token without a source, so this load cannot be stopped;
    // the third is the image to try.
    ASSERT_TRUE(d.Load(source_, {}, installed));
    EXPECT_TRUE(d.mapped());
    EXPECT_FALSE(fs::exists(Cache()));  // nothing compiled, nothing cached
    ExpectSameAnswers(text_, d);
    // Another text: the installed image is of no use, the cache takes over.
    const fs::path other = dir_.path() / "other";
    // The copy has the same bytes under another path and with its own file time, so equal content
    // alone does not make the installed image match.
    fs::copy_file(source_, other);
    EdictDictionary o;
    ASSERT_TRUE(o.Load(other, {}, installed));
    EXPECT_FALSE(o.mapped());
    EXPECT_TRUE(fs::exists(EdictDictionary::CachePathFor(other)));
    // A missing text makes compiling fail.
    EXPECT_FALSE(EdictDictionary::Compile(dir_.path() / "missing", dir_.path() / "missing.tqc"));
}

TEST_F(EdictImageTest, WithoutACacheFolderTheTextIsCompiledAtEveryLoad) {
    // Both variables are set aside because the XDG convention falls back from the first to a
    // folder under HOME. They are restored before the fixture's own setting is undone.
    tq_testing::ScopedEnv noCache("XDG_CACHE_HOME", "");
    tq_testing::ScopedEnv noHome("HOME", "");
    EXPECT_TRUE(EdictDictionary::CachePathFor(source_).empty());
    EdictDictionary d;
    ASSERT_TRUE(d.Load(source_));
    EXPECT_FALSE(d.mapped());
    ExpectSameAnswers(text_, d);
}

// An image whose checksum is right but whose records point outside it is refused all
// the same: a look-up never reads past what it checked.
TEST(EdictImageOpenTest, RecordsThatPointOutsideTheImageAreRefused) {
    // A minimal image with one entry and one gloss. In the strings "abcdog" the range {0, 3} is
    // abc and {3, 3} is dog. Each call builds new parts, so one fault cannot carry over into the
    // next case.
    auto valid = [] {
        ei::Parts p;
        p.strings = "abcdog";
        p.entries.push_back({{0, 3}, {0, 0}, 0, 1, 0, 1, 0});
        p.glosses.push_back({{3, 3}, 1, 0, 0, 0});
        p.tags.push_back({0, 1});
        p.glossKeys.push_back({{3, 3}, 0, 1});
        p.postings.push_back({0, 0});
        p.headwordSlots = ei::MakeTable({{"abc", 0}});
        p.readingSlots = ei::MakeTable({});
        p.glossSlots = ei::MakeTable({{"dog", 0}});
        p.longestKey = 3;
        return p;
    };
    const std::string good = ei::Assemble(valid(), {});
    const auto image = ei::Image::Open(good);
    ASSERT_TRUE(image);
    // The callback confirms that a candidate index really belongs to the word, here by comparing
    // the entry's headword; entry 0 is the only one.
    EXPECT_EQ(image->Find(ei::kHeadwordSlots, "abc", [&](uint32_t i) { return image->text(image->entry(i).headword) == "abc"; }),
              0u);
    // The strings are 6 bytes long. The range {4, 3} ends at 7, and {7, 0} is empty but starts
    // past the end. The offset 0xFFFFFFFF plus 2 wraps to 1 in 32 bits, so a bounds check that
    // adds in that width would let it through.
    const std::vector<std::pair<const char*, std::function<void(ei::Parts&)>>> faults = {
        {"headword past the strings", [](ei::Parts& p) { p.entries[0].headword = {4, 3}; }},
        {"reading offset wrapping", [](ei::Parts& p) { p.entries[0].reading = {0xFFFFFFFF, 2}; }},
        {"glosses past the records", [](ei::Parts& p) { p.entries[0].glossCount = 2; }},
        {"tags past the records", [](ei::Parts& p) { p.entries[0].firstTag = 1; }},
        {"gloss text past the strings", [](ei::Parts& p) { p.glosses[0].text = {3, 4}; }},
        {"tag past the strings", [](ei::Parts& p) { p.tags[0] = {6, 1}; }},
        {"key past the strings", [](ei::Parts& p) { p.glossKeys[0].key = {7, 0}; }},
        {"postings past the records", [](ei::Parts& p) { p.glossKeys[0].postingCount = 2; }},
        {"table not a power of two", [](ei::Parts& p) { p.readingSlots.assign(3, 0); }},
        {"empty table", [](ei::Parts& p) { p.glossSlots.clear(); }},
    };
    for (const auto& [what, fault] : faults) {
        SCOPED_TRACE(what);
        ei::Parts p = valid();
        fault(p);
        const std::string bytes = ei::Assemble(p, {});
        // Assembling must succeed even with the fault in place; otherwise Open would be refusing
        // an empty string and not the fault.
        ASSERT_FALSE(bytes.empty());
        EXPECT_FALSE(ei::Image::Open(bytes));
    }
    // Postings and slots that point nowhere are passed over where they are read.
    const std::vector<std::pair<const char*, std::function<void(ei::Parts&)>>> stray = {
        {"posting of no entry", [](ei::Parts& p) { p.postings[0].entry = 1; }},
        {"posting of no gloss", [](ei::Parts& p) { p.postings[0].gloss = 1; }},
        {"slot of no entry", [](ei::Parts& p) { p.headwordSlots.assign(2, 2); }},
        {"slot of no key", [](ei::Parts& p) { p.glossSlots.assign(4, 2); }},
    };
    // These images do open. The damaged tables have the stray value in every slot, so a look-up
    // meets it wherever the word's search begins.
    for (const auto& [what, fault] : stray) {
        SCOPED_TRACE(what);
        ei::Parts p = valid();
        fault(p);
        const std::string bytes = ei::Assemble(p, {});
        const auto strayImage = ei::Image::Open(bytes);
        ASSERT_TRUE(strayImage);
        // The callback accepts any index, so only a range check inside Find can turn a stray one
        // away.
        const auto key = strayImage->Find(ei::kGlossSlots, "dog", [](uint32_t) { return true; });
        // The key is tested before it is used, because a stray slot gives none; a stray posting
        // comes back without a value.
        const bool postingHolds = key && strayImage->posting(strayImage->glossKey(*key).firstPosting).has_value();
        const bool headwordFound = strayImage->Find(ei::kHeadwordSlots, "abc", [](uint32_t) { return true; }).has_value();
        // In the undamaged image both would hold. A stray posting or gloss slot must break the
        // first, a stray headword slot the second.
        EXPECT_FALSE(postingHolds && headwordFound);
    }
    // Every shorter piece of a good image.
    for (size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(ei::Image::Open(std::string_view(good).substr(0, n))) << n;
}

// The system's EDICT, where it is installed: each headword gives the same answers from
// the mapped image as from the text compiled in memory, and the image holds the parser's
// entries one for one.
TEST(EdictImageSystemTest, EveryHeadwordOfTheInstalledEdictAnswersAsTheText) {
    const fs::path system = "/usr/share/edict/edict";
    if (!fs::exists(system)) GTEST_SKIP() << "no EDICT installed";
    tq_testing::TempDir dir;
    // Set before the first load, so that the large compiled image lands in the temporary folder.
    tq_testing::ScopedEnv cacheHome("XDG_CACHE_HOME", (dir.path() / "cache").string());
    const std::string text = ReadAll(system);
    EdictDictionary fromText;
    ASSERT_TRUE(fromText.LoadFromEucJp(text));
    {
        // Writes the cache that the next dictionary is required to map.
        EdictDictionary compiling;
        ASSERT_TRUE(compiling.Load(system));
    }
    EdictDictionary mapped;
    ASSERT_TRUE(mapped.Load(system));
    ASSERT_TRUE(mapped.mapped());
    const auto parsed = ParseEdictText(text);
    ASSERT_TRUE(parsed);
    // Guards against a text that was cut short or barely parsed, with which the comparisons below
    // would pass over too little.
    ASSERT_GT(parsed->size(), 100000u);
    ASSERT_EQ(parsed->size(), mapped.size());
    // Of one headword the first common entry is found, else the first.
    std::unordered_map<std::string, size_t> byHeadword;
    for (size_t i = 0; i < parsed->size(); ++i) {
        const EdictEntry& e = (*parsed)[i];
        ASSERT_EQ(e, mapped.entry(i)) << i;
        // The first entry stays unless it is not common and a later one is. If entries 5, 9 and 12
        // share a headword and only 9 and 12 are common, 9 replaces 5 and 12 changes nothing.
        auto [it, added] = byHeadword.emplace(e.headword, i);
        if (!added && e.common && !(*parsed)[it->second].common) it->second = i;
    }
    for (const auto& [headword, index] : byHeadword) {
        size_t found = SIZE_MAX;
        // The result is a length in bytes, so the whole headword must match and not just a shorter
        // word at its start.
        ASSERT_EQ(mapped.LongestMatch(headword, 0, &found), headword.size());
        ASSERT_EQ(found, index);
    }
    ExpectSameAnswers(fromText, mapped);
}

}  // namespace
}  // namespace engines
