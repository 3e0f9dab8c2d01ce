// Damaged dictionary files: every file of every kind cut short at every offset that
// holds something (header, index, pages, records), and bytes flipped at random, must
// give clean errors or clean data when opened, read and written, never a crash (the
// sanitizer build runs these too).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstdio>
#include <functional>
#include <random>
#include <set>

#include "tq/dictionary/dict_file.h"
#include "tq/dictionary/entry_keys.h"
#include "tq/dictionary/jdc_file.h"
#include "tq/dictionary/record_db.h"
#include "tq/dictionary/ref_dictionary.h"
#include "tq/dictionary/tests/commit_log_support.h"
#include "tq/dictionary/tests/jdc_test_support.h"
#include "tq/dictionary/tests/user_dictionary_fixture.h"
#include "tq/dictionary/user_dic_file.h"

namespace tq {
namespace {
using namespace testing_support;
namespace fs = std::filesystem;

// A missing file gives an empty vector; Damage asserts that its seed files are not empty before it
// uses them.
std::vector<uint8_t> Load(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Only the first `length` bytes are written, so `length` must not exceed the size of the vector.
// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the check opens it.
void Save(const fs::path& path, const std::vector<uint8_t>& bytes, size_t length) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(length));
}

// The offsets worth cutting at: all of them, but for long runs of zeros only their ends.
std::vector<size_t> CutPoints(const std::vector<uint8_t>& bytes) {
    std::vector<size_t> points;
    // The loop includes bytes.size() itself, so the last point leaves the file whole, and point 0
    // empties it.
    for (size_t i = 0; i <= bytes.size(); ++i) {
        // An offset is skipped when it and the bytes 1 and 8 away on both sides are zero. For
        // zeros at 100 to 199 between nonzero bytes, 108 to 191 are skipped, while 100 to 107 and
        // 192 to 199 stay. The two bounds keep the reads inside the vector, so the first 8 offsets
        // and the last 9 are never skipped.
        const bool zeroRun = i >= 8 && i + 8 < bytes.size() && bytes[i - 8] == 0 && bytes[i] == 0 && bytes[i + 8] == 0 &&
                             bytes[i - 1] == 0 && bytes[i + 1] == 0;
        if (!zeroRun) points.push_back(i);
    }
    return points;
}

// Runs the check on copies of the seed files with one file cut at every point, and
// then with random bytes of it damaged.
void Damage(const fs::path& seed, const fs::path& work, const std::vector<std::string>& files,
            const std::function<void()>& check, int randomRounds = 150) {
    // The fixed seed makes each run damage the same bytes, so a failure can be repeated from its
    // trace. One generator serves all the files, so changing their order or the number of rounds
    // changes the later damage.
    std::mt19937 random(11);
    for (const std::string& name : files) {
        const std::vector<uint8_t> bytes = Load(seed / name);
        // An empty file would test nothing, and the remainder by its size further down would
        // divide by zero.
        ASSERT_FALSE(bytes.empty()) << name;
        // The whole folder is restored, not just the damaged file, because a check may write to
        // any file of the set.
        auto fresh = [&] {
            fs::remove_all(work);
            fs::copy(seed, work, fs::copy_options::recursive);
        };
        // Here one file is shortened while the others stay whole, so the check also meets parts
        // that no longer agree with each other.
        for (size_t cut : CutPoints(bytes)) {
            fresh();
            Save(work / name, bytes, cut);
            SCOPED_TRACE(name + " cut at " + std::to_string(cut));
            check();
        }
        for (int round = 0; round < randomRounds; ++round) {
            fresh();
            std::vector<uint8_t> damaged = bytes;
            // Between 1 and 6 bytes are changed. Offsets may repeat and a drawn value may equal
            // the old one, which does no harm here because the checks don't require that damage is
            // noticed.
            const int flips = 1 + static_cast<int>(random() % 6);
            for (int f = 0; f < flips; ++f) {
                const size_t at = random() % damaged.size();
                damaged[at] = static_cast<uint8_t>(random());
            }
            Save(work / name, damaged, damaged.size());
            SCOPED_TRACE(name + " damaged, round " + std::to_string(round));
            check();
        }
    }
}

using UserDictionaryDamageTest = WithoutSyncs<UserDictionaryTest>;

TEST_F(UserDictionaryDamageTest, DamagedUserDictionariesFailCleanly) {
    const fs::path seed = dir_ / "seed";
    fs::create_directories(seed);
    {
        const int h = UserDictionaryOpen(0, (seed / "user").string().c_str());
        ASSERT_GE(h, 0);
        // The lines cover different shapes of entry: two translations under one headword, a verb
        // with listed forms, a headword that is also a form of another entry, and a translation
        // with markup.
        for (const char* line : {"dog (n,0) :犬", "dog (n,0) :猟犬", "see (v,9999,saw,seen,sees,seeing) :見る",
                                 "saw (n,0) :のこぎり", "run (v:+it1,0000) :[NOUN]走る(R):NP: [CN]"})
            ASSERT_EQ(Add(h, line), 0) << line;
        ASSERT_EQ(UserDictionarySetDescription(h, "description"), 0);
        ASSERT_EQ(UserDictionaryClose(h), 0);
    }
    const std::string base = (dir_ / "work" / "user").string();
    // The check holds no expectations on results: an open may fail or succeed and a lookup may
    // find anything. It fails only by crashing or, in a sanitizer build, by a report.
    Damage(seed, dir_ / "work", {"user.udc", "user.key", "user.dir"}, [&] {
        // Reading comes first because the update pass changes the files; this way kind 2 sees the
        // damage as it was made.
        for (int kind : {2, 1}) {
            const int h = UserDictionaryOpen(kind, base.c_str());
            if (h < 0) continue;
            int32_t entries = 0, translations = 0;
            UserDictionaryCountEntries(h, entries, translations);
            // The words reach an entry by its headword, by a form ("seeing"), by a key shared by
            // two entries ("saw"), and not at all ("absent").
            for (const char* word : {"dog", "saw", "seeing", "run", "absent"}) {
                std::vector<std::vector<uint8_t>> records;
                UserDictionaryLookUp(h, word, records);
            }
            std::string value;
            UserDictionaryGetDescription(h, 1024, value);
            // Writing into a damaged set is tried as well: one addition and one deletion, each of
            // which has to find its way through the damaged structures.
            if (kind == 1) {
                UserDictionaryAddRecord(h, Sjis("cat (n,0) :猫").c_str());
                UserDictionaryDeleteKey(h, "see");
            }
            UserDictionaryClose(h);
        }
        // The value file is also read record by record through its own class, a different path
        // from the keyed lookups. It runs after both opens, so it sees whatever the update pass
        // left.
        std::unique_ptr<CUserDicFile> file;
        if (CUserDicFile::Make(base + ".udc", 2, file) == 0) {
            EntryBuffer record;
            // The loop ends at a result of 0, and a negative error result doesn't stop it. The
            // limit of 20 calls keeps it finite when damage makes the reader answer an error again
            // and again.
            for (int i = 0; i < 20 && file->ReadNextEntry(record) != 0; ++i) {
            }
        }
    });
}

// Where the files' structure can tell, damage inside a user dictionary is reported: the
// open refuses it, or the listing of its entries answers an error. None of these opens
// and lists as a smaller or different dictionary without a word.
TEST_F(UserDictionaryDamageTest, DamageInsideRecordsIsReportedNotPassedOver) {
    const fs::path seed = dir_ / "seed";
    fs::create_directories(seed);
    constexpr int kWords = 300;
    auto word = [](int i) {
        char text[8];
        std::snprintf(text, sizeof text, "w%03d", i);
        return std::string(text);
    };
    {
        const int h = UserDictionaryOpen(0, (seed / "user").string().c_str());
        ASSERT_GE(h, 0);
        // All the additions are made inside one update, which is ended before the close.
        ASSERT_EQ(KeyFileBeginUpdate(h), 0);
        for (int i = 0; i < kWords; ++i) ASSERT_EQ(Add(h, (word(i) + " (n,0) :語").c_str()), 0);
        ASSERT_EQ(KeyFileEndUpdate(h, true), 0);
        ASSERT_EQ(UserDictionaryClose(h), 0);
    }
    // Offsets and counts in these files are 32-bit little-endian, so reading and patching go byte
    // by byte and don't depend on the machine's byte order or alignment.
    auto le32 = [](const std::string& bytes, size_t at) { return static_cast<int32_t>(GetLe(bytes, at, 4)); };
    // The value is shifted as unsigned, so a negative number is also stored with its exact bit
    // pattern.
    auto put32 = [](std::string& bytes, size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
    };
    // These are copies of the undamaged files. All positions are worked out from them once, and
    // they fit the working copies because each of those starts with the same bytes.
    const std::string key = FileBytes(seed / "user.key"), dir = FileBytes(seed / "user.dir"),
                      udc = FileBytes(seed / "user.udc");
    // The page file: the index after the header, its entries {page, length, heap key}, the heap.
    const int32_t indexAt = le32(key, 0);
    // The index starts with 12 bytes of its own, the last 4 of which hold the number of pages; the
    // entries of 12 bytes each follow.
    const int32_t pages = le32(key, indexAt + 8);
    // One damage changes the separator of the second index entry, so there must be a second page.
    ASSERT_GE(pages, 2);
    // The heap follows the 12 leading bytes and all the entries, hence pages + 1 units of 12. With
    // 2 pages it starts 36 bytes after the index.
    const size_t heapAt = static_cast<size_t>(indexAt) + 12 * (pages + 1);
    const int32_t page = le32(key, indexAt + 12);
    // A page has 16 bytes before its entries of 12 bytes each: the reference at 0, the value
    // length at 4, and at 8 the place of the key record, counted from the start of the page.
    auto entryAt = [&](int e) { return static_cast<size_t>(page) + 16 + 12 * e; };
    // The key record begins with a 16-bit offset from its own start to the key's text, so finding
    // the text takes two steps.
    auto keyTextAt = [&](int e) {
        const size_t record = static_cast<size_t>(page) + le32(key, entryAt(e) + 8);
        return record + static_cast<uint16_t>(GetLe(key, record, 2));
    };
    // The entry of a headword in the first page, its reference and its record.
    int headword = -1;
    // The entry count stands 8 bytes into the page. The comparison includes the ending NUL, so a
    // longer key that begins with w005 doesn't match.
    for (int e = 0; e < le32(key, page + 8) && headword < 0; ++e)
        if (key.compare(keyTextAt(e), 5, std::string("w005") + '\0') == 0) headword = e;
    ASSERT_GE(headword, 0);
    // The reference is a byte offset into .dir, where each entry has 8 bytes: a count of keys,
    // then the offset of the record in .udc.
    const int32_t reference = le32(key, entryAt(headword));
    const size_t record = static_cast<size_t>(le32(dir, static_cast<size_t>(reference) + 4));
    // This confirms the whole chain from key to reference to record before anything is damaged. If
    // the layout changed, the patches below would hit other bytes, and the test stops here
    // instead.
    ASSERT_EQ(udc.compare(record + 16 + static_cast<uint16_t>(GetLe(udc, record + 8, 2)), 4, "w005"), 0);
    struct Case {
        const char* what;
        const char* file;
        std::function<void(std::string&)> damage;
    };
    // Each case alters a single file and keeps its length, so size checks can't find it; only a
    // comparison of contents can. In the .dir cases, with a reference of 40, its record offset
    // stands at 44 and that of the following entry at 52, which is reference + 12. Likewise
    // reference + 8 makes a key point at the following .dir entry.
    const std::vector<Case> cases = {
        {"two keys of a page swapped", "user.key",
         [&](std::string& b) {
             // Only the places of the two key records are exchanged. Both keys remain intact and
             // readable, but they now stand out of order and each leads to the other's value.
             const int32_t first = le32(b, entryAt(headword) + 8), second = le32(b, entryAt(headword + 2) + 8);
             put32(b, entryAt(headword) + 8, second);
             put32(b, entryAt(headword + 2) + 8, first);
         }},
        {"a headword's key changed", "user.key", [&](std::string& b) { b[keyTextAt(headword) + 3] = '9'; }},
        {"a separator of the index changed", "user.key",
         [&](std::string& b) {
             // The two 12s step over the leading bytes of the index and its first entry, and the 8
             // reaches the heap key field of the second. The patched byte is the first of the
             // separator's text, and 'a' sorts below the 'w' with which the words begin.
             const size_t separator = heapAt + le32(b, static_cast<size_t>(indexAt) + 12 + 12 + 8);
             b[separator + static_cast<uint16_t>(GetLe(b, separator, 2))] = 'a';
         }},
        {"a value length grown", "user.key",
         [&](std::string& b) { put32(b, entryAt(headword) + 4, le32(b, entryAt(headword) + 4) + 4); }},
        {"a value length cut", "user.key",
         [&](std::string& b) { put32(b, entryAt(headword) + 4, le32(b, entryAt(headword) + 4) - 4); }},
        {"a key pointing at another entry's value", "user.key",
         [&](std::string& b) { put32(b, entryAt(headword), reference + 8); }},
        {"a reference counting no key", "user.dir", [&](std::string& b) { put32(b, static_cast<size_t>(reference), 0); }},
        {"a reference pointing at another value", "user.dir",
         [&](std::string& b) { put32(b, static_cast<size_t>(reference) + 4, le32(dir, static_cast<size_t>(reference) + 12)); }},
        {"a record's body length changed", "user.udc", [&](std::string& b) { b[record] = static_cast<char>(b[record] + 4); }},
        {"a record's block count changed", "user.udc", [&](std::string& b) { b[record + 13] = 2; }},
        {"a record's headword changed", "user.udc",
         [&](std::string& b) { b[record + 16 + static_cast<uint16_t>(GetLe(b, record + 8, 2))] = 'x'; }},
    };
    const fs::path work = dir_ / "work";
    const std::string base = (work / "user").string();
    // The answer is the number of entries, or the negative error if counting failed, so one value
    // serves both the control and the damaged cases.
    auto listing = [&](int h) {
        int32_t entries = 0, translations = 0;
        const int counted = UserDictionaryCountEntries(h, entries, translations);
        return counted < 0 ? counted : entries;
    };
    {
        // The control: the undamaged copy must list all 300 words, so a negative listing below
        // comes from the damage.
        fs::remove_all(work);
        fs::copy(seed, work, fs::copy_options::recursive);
        const int h = UserDictionaryOpen(2, base.c_str());
        ASSERT_GE(h, 0);
        EXPECT_EQ(listing(h), kWords);
        UserDictionaryClose(h);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(work);
        fs::copy(seed, work, fs::copy_options::recursive);
        // The patch is made in memory and the file written back whole, before the dictionary is
        // opened.
        std::string bytes = FileBytes(work / c.file);
        c.damage(bytes);
        PutFileBytes(work / c.file, bytes);
        const int h = UserDictionaryOpen(2, base.c_str());
        // A refusal already reports the damage, so the remaining checks apply only to a set that
        // opened.
        if (h < 0) continue;  // refused
        EXPECT_LT(listing(h), 0) << "listed as " << listing(h) << " entries";
        UserDictionaryClose(h);
        std::unique_ptr<CUserDicFile> file;
        // The record reader must report the damage too, whichever of the three files was altered.
        // It answers 1 for a record, 0 at the end and a negative number on error, so reaching a
        // plain end fails the test.
        ASSERT_EQ(CUserDicFile::Make(base + ".udc", 2, file), 0);
        EntryBuffer entry;
        int r = 0, read = 0;
        while ((r = file->ReadNextEntry(entry)) == 1) ++read;
        EXPECT_LT(r, 0) << "read " << read << " entries";
    }
}

// Dictionaries damaged at random, a few bytes of one file changed (half of the time in its
// first 64 bytes, where its header lies): each is refused when it is opened, or lists
// every word and answers each with its own translation. Only a byte changed inside
// a translation's own text (or the NUL that ends it) may go unseen, so those bytes are
// left alone.
TEST_F(UserDictionaryDamageTest, DamagedDictionariesAreRefusedOrAnswerEveryWordRight) {
    // The many rounds matter because each makes only a few changes, and many of them fall in the
    // same small header area.
    constexpr int kWords = 600, kRounds = 400;
    const fs::path seed = dir_ / "seed";
    fs::create_directories(seed);
    // The numbers are padded to five digits, so all words have the same length and none is the
    // beginning of another. The text takes 7 of the 8 bytes with its NUL.
    auto word = [](int i) {
        char text[8];
        std::snprintf(text, sizeof text, "w%05d", i);
        return std::string(text);
    };
    // The text is already in Shift-JIS, which is why the lines go straight to
    // UserDictionaryAddRecord. The number in it differs for each word, so an answer from the wrong
    // record can be told apart.
    auto translation = [](int i) { return Sjis("語") + std::to_string(i); };
    {
        const int h = UserDictionaryOpen(0, (seed / "user").string().c_str());
        ASSERT_GE(h, 0);
        ASSERT_EQ(KeyFileBeginUpdate(h), 0);
        for (int i = 0; i < kWords; ++i)
            ASSERT_EQ(UserDictionaryAddRecord(h, (word(i) + " (n,0) :" + translation(i)).c_str()), 0);
        ASSERT_EQ(KeyFileEndUpdate(h, true), 0);
        ASSERT_EQ(UserDictionaryClose(h), 0);
    }
    // The bytes of the translations' texts in the value file.
    const std::string udc = FileBytes(seed / "user.udc");
    // One flag for each byte of .udc, true where a change can't be noticed. The map is made from
    // the seed and fits each copy, since offsets are the same in both.
    std::vector<bool> text(udc.size(), false);
    // Records lie one after another, each with 16 bytes of header and a body whose length is in
    // the first two bytes. The walk therefore relies on sound records, which the parse assertion
    // checks at each step.
    for (size_t at = 0; at + 16 <= udc.size();) {
        const size_t length = 16 + GetLe(udc, at, 2);
        UserDicTables t;
        ASSERT_EQ(ParseValueRecord(std::span(reinterpret_cast<const uint8_t*>(udc.data()) + at, length), t), 0);
        const size_t strings = at + 16 + GetLe(udc, at + 8, 2);
        for (const TranslationItem& item : t.translations) {
            // Bytes 18 and 19 of a translation item give the offset of its text among the record's
            // strings. The test for i == from is needed because the byte before the text isn't
            // part of it and may be a NUL. A two-letter text at 100 marks 100, 101 and the NUL at
            // 102; at 103 the NUL behind it ends the loop.
            const size_t from = strings + U16At(&item[18]);
            // With the NUL that ends it.
            for (size_t i = from; i == from || udc[i - 1] != '\0'; ++i) text[i] = true;
        }
        at += length;
    }
    const fs::path work = dir_ / "work";
    const std::string base = (work / "user").string();
    // The seed is fixed, so the same rounds come up in each run.
    std::mt19937 random(56);
    int refused = 0;
    for (int round = 0; round < kRounds; ++round) {
        const std::string name = std::vector<std::string>{"user.udc", "user.key", "user.dir"}[random() % 3];
        fs::remove_all(work);
        fs::copy(seed, work, fs::copy_options::recursive);
        std::string bytes = FileBytes(work / name);
        // Even rounds draw offsets from the first 64 bytes only and odd rounds from the whole
        // file. Otherwise the header of a large file would seldom be hit.
        const size_t span = round % 2 ? bytes.size() : std::min<size_t>(64, bytes.size());
        std::string changes;
        for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n) {
            const size_t at = random() % span;
            // An offset inside a translation's text uses up its turn without changing anything, so
            // a round may make fewer changes than were drawn.
            if (name == "user.udc" && text[at]) continue;
            // The old value is kept so that drawing repeats until the byte differs, and so that
            // the trace can show the change, for example 12:0->255.
            const char was = bytes[at];
            while (bytes[at] == was) bytes[at] = static_cast<char>(random());
            changes += " " + std::to_string(at) + ":" + std::to_string(static_cast<uint8_t>(was)) + "->" +
                       std::to_string(static_cast<uint8_t>(bytes[at]));
        }
        // When all the drawn offsets fell in translation text the file is unchanged, and the round
        // would prove nothing.
        if (changes.empty()) continue;
        PutFileBytes(work / name, bytes);
        SCOPED_TRACE(name + changes);
        const int h = UserDictionaryOpen(2, base.c_str());
        if (h < 0) {
            // A refusal is an accepted outcome and is only counted; the checks below are for sets
            // that opened.
            ++refused;
            continue;
        }
        std::set<std::string> listed;
        UserDictionaryEntryWalk walk(h);
        std::string key;
        std::vector<uint8_t> record;
        int r = 0;
        while ((r = walk.Next(key, record)) == 1) listed.insert(key);
        // This is stricter than the test before it: once such a dictionary has opened, the walk
        // must reach its end, because an error found only while listing counts as a failure here.
        EXPECT_EQ(r, 0) << "opened, but the listing found damage";
        // The walk is expected to give 601 different keys for the 600 words, one more than was
        // added by hand. Since a set drops duplicates, a key listed twice can't make up for a
        // missing one.
        EXPECT_EQ(listed.size(), static_cast<size_t>(kWords + 1));
        for (int i = 0; i < kWords; ++i) {
            const std::string w = word(i);
            EXPECT_TRUE(listed.count(w)) << w;
            std::vector<std::vector<uint8_t>> records;
            EXPECT_EQ(UserDictionaryLookUp(h, w, records), 0) << w;
            std::string answer;
            // The answer joins every record found, so a surplus record shows as well as a missing
            // or wrong one. A record that doesn't parse adds nothing and makes the comparison
            // fail. For word 5 the expected text is w00005:語5; in Shift-JIS.
            for (const auto& found : records) {
                UserDicTables t;
                if (ParseValueRecord(found, t) != 0) continue;
                answer += t.Headword() + ":";
                for (const TranslationItem& item : t.translations) answer += t.TextAt(U16At(&item[18])) + ";";
            }
            EXPECT_EQ(answer, w + ":" + translation(i) + ";");
        }
        UserDictionaryClose(h);
    }
    // The number is printed for information and not checked. Rounds skipped for want of a change
    // still count in the total.
    std::printf("%d of %d damaged dictionaries refused\n", refused, kRounds);
}

using CompiledDamageTest = WithoutSyncs<JdcTest>;

TEST_F(CompiledDamageTest, DamagedCompiledDictionariesFailCleanly) {
    const fs::path seed = dir_ / "seed";
    fs::create_directories(seed);
    {
        const int slot = JdcSlotOpen((seed / "je").string().c_str(), "w", 1, true);
        ASSERT_GE(slot, 0);
        // The two entries differ in shape: the first has fields on its translation, the second has
        // a reading, a second spelling and a pattern with numbered parts, so the damage meets more
        // kinds of data.
        ASSERT_EQ(JdcWriteEntry(slot, Sjis("犬").c_str(),
                                *EntryOf("*犬/N/ANI/\n+ \n= dog/N/IT=dogs/DE=\"by dog\"\n")),
                  1);
        ASSERT_EQ(
            JdcWriteEntry(slot, Sjis("書く").c_str(),
                          *EntryOf("*書く:かく|描く/V/K5/\n+ 1/HUM/が 2/CON/を \n= 1 write/V 2\n")),
            1);
        ASSERT_EQ(JdcSlotClose(slot), 0);
    }
    const std::string base = (dir_ / "work" / "je").string();
    // One module serves all the rounds, so whatever a damaged file leaves behind in it is met by
    // the rounds after.
    CJdcModule module;
    Damage(seed, dir_ / "work", {"je.jdc", "je.idx"}, [&] {
        // As with user dictionaries, reading comes before updating and nothing is expected of the
        // results. The words include the second spelling 描く and 猫, which is absent until the
        // update pass writes it.
        for (const char* letters : {"r", "u"}) {
            const int slot = JdcSlotOpen(base.c_str(), letters, 1, true);
            if (slot < 0) continue;
            for (const char* word : {"犬", "書く", "描く", "猫"}) Read(slot, word);
            int32_t keys = 0, translations = 0;
            DictionaryStoreStatistics(*JdcSlotStore(slot), &keys, &translations);
            if (letters[0] == 'u')
                JdcWriteEntry(slot, Sjis("猫").c_str(), *EntryOf("*猫/N/\n+ \n= cat/N\n"));
            JdcSlotClose(slot);
        }
        // The module opens the same files by another route, after the slots have been closed. A
        // refusal shows as a null object, and only an opened one is exported and closed. The
        // export goes outside the work folder, which is replaced in each round.
        DicFileRef ref = module.Open(base + ".jdc", 2);
        if (ref.object) {
            ref.object->Export((dir_ / "out.txt").string(), nullptr, nullptr, 0);
            module.Close(ref);
        }
    });
}

// A minimal database with plain byte keys, so that the damage runs against RecordDb itself without
// a dictionary's own key rules.
class BytesDb : public RecordDb {
  public:
    // Keys are compared over their common length, and if that is equal the shorter one comes
    // first, so key1 sorts before key10. This gives one fixed order for any two byte strings,
    // including empty ones.
    int Compare(const uint8_t* a, uint32_t an, const uint8_t* b, uint32_t bn) override {
        const int c = std::memcmp(a, b, std::min(an, bn));
        return c ? c : (an < bn ? -1 : an > bn ? 1 : 0);
    }
};

TEST_F(UserDictionaryDamageTest, DamagedRecordDatabasesAndReferenceDictionariesFailCleanly) {
    const fs::path seed = dir_ / "seed";
    fs::create_directories(seed);
    {
        BytesDb db;
        ASSERT_EQ(db.Open((seed / "db").string(), "w+", 0, 4, 8), 0);
        for (int i = 0; i < 12; ++i) {
            // Since 7 and 12 share no factor, i * 7 % 12 takes each value from 0 to 11 once: 0, 7,
            // 2, 9 and so on. The keys are unique but arrive out of order, so insertion has to
            // place them between others.
            const std::string key = "key" + std::to_string(i * 7 % 12);
            db.Find(reinterpret_cast<const uint8_t*>(key.data()), static_cast<uint32_t>(key.size()));
            ASSERT_EQ(db.Insert(reinterpret_cast<const uint8_t*>(key.data()), static_cast<uint32_t>(key.size()), 5, i + 1), 0);
        }
        ASSERT_EQ(db.Close(), 0);
        CRefDictionaryEJ ref;
        ASSERT_EQ(ref.Open((seed / "ref").string(), 0), 0);
        // The headwords include a hyphen and a number in brackets; the damaged copies are later
        // searched for icecream and run, without them.
        for (const char* word : {"apple", "ice-cream", "run[2]"}) {
            RefDicResult r;
            r.AddItem(10, word);
            r.AddItem(15, Sjis("注"));
            r.AddItem(20, Sjis("訳語"));
            ASSERT_EQ(ref.WriteEntry(r), 0);
        }
        ASSERT_EQ(ref.Close(), 0);
    }
    const fs::path work = dir_ / "work";
    Damage(seed, work, {"db"}, [&] {
        // The same object is opened first for reading and then for update, so it must be usable
        // again after a failed open as well as after a close.
        BytesDb db;
        for (const char* mode : {"r", "r+"}) {
            if (db.Open((work / "db").string(), mode, 0, 4, 8) != 0) continue;
            // The walk goes on only while the result is 1, so both the end and an error stop it.
            for (int r = db.First(); r == 1; r = db.Next()) {
                uint8_t key[64];
                // The size is set to that of the buffer again for each record, and it tells GetKey
                // how much room there is, however long a damaged file says the key is.
                uint32_t size = sizeof key;
                db.GetKey(size, key);
            }
            db.Find(reinterpret_cast<const uint8_t*>("key5"), 4);
            // For "r" the character at index 1 is the ending NUL, so the test is valid for both
            // modes and only "r+" inserts.
            if (mode[1] == '+') {
                db.Find(reinterpret_cast<const uint8_t*>("new"), 3);
                db.Insert(reinterpret_cast<const uint8_t*>("new"), 3, 1, 1);
            }
            db.Close();
        }
    });
    Damage(seed, work, {"ref.ewx", "ref.ewd"}, [&] {
        CRefDictionaryEJ ref;
        // The return leaves only this check; Damage then goes on with the next cut or round.
        if (ref.OpenForReading((work / "ref").string()) != 0) return;
        for (const char* word : {"apple", "icecream", "run", "zebra"}) ref.FindEntry(word);
        // The qualified name runs the First of RecordDb itself. The walk then reads each entry in
        // the order of the database, reaching damaged records that the searches by word may not
        // touch.
        for (int r = ref.RecordDb::First(); r == 1; r = ref.Next()) {
            ref.ReadEntry();
            ref.GetCurrentHeadword();
        }
        ref.Close();
    });
}

}  // namespace
}  // namespace tq
