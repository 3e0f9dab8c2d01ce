// Building 100,000-entry dictionaries of both kinds, looking up 100,000 words in them,
// and registering single words the way a translator does: into a dictionary opened
// write-through, each registration one synced change.
#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tq/dictionary/dict_entry_record.h"
#include "tq/dictionary/entry_keys.h"
#include "tq/dictionary/entry_syntax.h"
#include "tq/dictionary/jdc_slots.h"
#include "tq/dictionary/rules_table.h"
#include "tq/dictionary/user_dic_file.h"
#include "tq/dictionary/user_dictionary.h"

namespace {

constexpr int kEntries = 100000;

// The process id gives runs going on at the same time separate folders. The static creates the
// folder once, and later calls return the same path.
std::filesystem::path Folder() {
    static const std::filesystem::path folder = [] {
        auto p = std::filesystem::temp_directory_path() / ("tqbench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return folder;
}

// TQ_BENCH_SOURCE_DIR must be a string literal set by the build, since it is joined at compile
// time to the text after it.
constexpr const char* kSystemFolder = TQ_BENCH_SOURCE_DIR "/tq/dictionary/data";

// Each path that fills a user dictionary calls this before opening it.
void LoadTables() {
    tq::UserDictionaryLoadTables(kSystemFolder);
}

// Writes i + 1 in base 26, lowest digit first, with a for 0: 0 gives "bing", and 25 gives "abing"
// (26 has the digits 0 and 1). Adding 1 keeps the letters from being empty, and because the last
// letter before the ending is never a, no two numbers share a word.
std::string Word(int i) {
    std::string w;
    for (int n = i + 1; n > 0; n /= 26) w += static_cast<char>('a' + n % 26);
    return w + "ing";
}

// A Japanese headword of two kanji and a noun ending: distinct for every i below 100,000.
std::string Kanji(int i) {
    // Each half picks one of 94 trail bytes, 0x9F to 0xFC, and moves to the next lead byte after
    // that, so the trail never carries over. For i = 494 the halves are 1 and 94, giving 0x88A0
    // and 0x899F. Both halves stay below 400 for the numbers used here.
    std::string w;
    for (int n : {i / 400, i % 400}) {
        const int code = 0x889F + (n / 94) * 0x100 + n % 94;
        w += static_cast<char>(code >> 8);
        w += static_cast<char>(code & 0xFF);
    }
    return w;
}

// Returns the path without an extension, which is what the later opens take. The dictionary is
// closed first, so callers can measure its files or open it again in another way.
std::string BuildUser(const std::string& name) {
    LoadTables();
    const std::string base = (Folder() / name).string();
    const int h = tq::UserDictionaryOpen(3, base.c_str());
    for (int i = 0; i < kEntries; ++i) {
        const std::string line = Word(i) + " (n,0) :" + Kanji(i);
        tq::UserDictionaryAddRecord(h, line.c_str());
    }
    tq::UserDictionaryClose(h);
    return base;
}

// DictEntryAddPattern and DictEntryAddTranslation are given no text: each takes what the
// DictEntryParseLine just before it left in the record, so the pairs must stay in this order. The
// 4 is attr::kN, given to both the block and its pattern line.
std::unique_ptr<tq::DictEntryRecord> Entry(const std::string& headword) {
    auto r = tq::DictEntryCreate();
    tq::DictEntryStartHeadword(*r, headword.c_str());
    tq::DictEntryAddBlock(*r, 4);
    tq::DictEntryParseLine(*r, "+ ", 4);
    tq::DictEntryAddPattern(*r, 0, 99);
    // The translation depends only on the headword's length in bytes: two kanji are 4 bytes and
    // give "fing", three are 6 bytes and give "hing".
    tq::DictEntryParseLine(*r, ("= " + Word(static_cast<int>(headword.size())) + "/N").c_str(), 0);
    tq::DictEntryAddTranslation(*r, 0, 0, 99);
    return r;
}

// Makes a fresh record for each headword, so the time of a build includes composing the entries as
// well as writing them.
std::string BuildCompiled(const std::string& name) {
    const std::string base = (Folder() / name).string();
    const int slot = tq::JdcSlotOpen(base.c_str(), "w", 1, false);
    for (int i = 0; i < kEntries; ++i) {
        const std::string headword = Kanji(i);
        tq::JdcWriteEntry(slot, headword.c_str(), *Entry(headword));
    }
    tq::JdcSlotClose(slot);
    return base;
}

// The timed part is all of BuildUser: loading the tables, making the lines, adding them and
// closing. One iteration is fixed because a single build is already long enough to time.
void BM_BuildUserDictionary(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(BuildUser("build"));
    state.counters["entries"] = kEntries;
    // Read after the loop, when the dictionary is closed. The compiled build also uses the base
    // name "build", but its extensions differ, so the two do not overwrite each other.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(Folder() / "build.udc") +
                                                  std::filesystem::file_size(Folder() / "build.key") +
                                                  std::filesystem::file_size(Folder() / "build.dir"));
}
BENCHMARK(BM_BuildUserDictionary)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same 100,000 entries as one import into a dictionary opened as users' are
// (write-through): one synced change.
void BM_ImportUserDictionary(benchmark::State& state) {
    LoadTables();
    const std::string rows = (Folder() / "rows.txt").string();
    {
        // The inner block closes the stream, which flushes the rows to disk before Import reads
        // them.
        std::ofstream out(rows, std::ios::binary);
        for (int i = 0; i < kEntries; ++i) out << Word(i) << '\t' << Kanji(i) << '\n';
    }
    // The module is created and destroyed inside the timed loop, so its setup and the close count
    // too. Nothing removes import.udc between passes, so with more than one iteration the later
    // ones would import into a filled dictionary.
    for (auto _ : state) {
        tq::CUserDicModule module(kSystemFolder, "");
        tq::DicFileRef ref = module.Open((Folder() / "import.udc").string(), 0);
        benchmark::DoNotOptimize(ref.object->Import(rows, nullptr, nullptr, 1));
        module.Close(ref);
    }
    LoadTables();
    state.counters["entries"] = kEntries;
}
BENCHMARK(BM_ImportUserDictionary)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LookUpUserDictionary(benchmark::State& state) {
    // The library may call this function several times while it settles on an iteration count; the
    // static builds the dictionary once, outside the timed loop.
    static const std::string base = BuildUser("lookup");
    const int h = tq::UserDictionaryOpen(2, base.c_str());
    int found = 0;
    for (auto _ : state) {
        for (int i = 0; i < kEntries; ++i) {
            // A new vector for each look-up, so a result left from the previous word cannot be
            // counted as found.
            std::vector<std::vector<uint8_t>> records;
            // Every other look-up is a plural: a form key.
            tq::UserDictionaryLookUp(h, i % 2 ? Word(i) + "s" : Word(i), records);
            found += !records.empty();
        }
    }
    tq::UserDictionaryClose(h);
    state.counters["lookups"] = benchmark::Counter(static_cast<double>(kEntries) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    // Found words per pass: 100,000 when every look-up, plurals included, succeeds.
    state.counters["found"] = found / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LookUpUserDictionary)->Unit(benchmark::kMillisecond);

void BM_BuildCompiledDictionary(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(BuildCompiled("build"));
    state.counters["entries"] = kEntries;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(Folder() / "build.jdc") +
                                                  std::filesystem::file_size(Folder() / "build.idx"));
}
BENCHMARK(BM_BuildCompiledDictionary)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LookUpCompiledDictionary(benchmark::State& state) {
    static const std::string base = BuildCompiled("lookup");
    const int slot = tq::JdcSlotOpen(base.c_str(), "r", 1, false);
    // One record takes the result of every read, so allocating records is not part of the time.
    auto record = tq::DictEntryCreate();
    int found = 0;
    for (auto _ : state) {
        for (int i = 0; i < kEntries; ++i) found += tq::JdcReadEntry(slot, Kanji(i).c_str(), *record) > 0;
    }
    tq::JdcSlotClose(slot);
    state.counters["lookups"] = benchmark::Counter(static_cast<double>(kEntries) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    state.counters["found"] = found / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LookUpCompiledDictionary)->Unit(benchmark::kMillisecond);

// The reference for both look-ups: the same 100,000 keys as a SQLite table's primary key,
// looked up through one prepared statement. Arg 0: the user dictionary's English words
// (every other one a plural, as above); 1: the compiled dictionary's Japanese headwords.
void BM_LookUpSqlitePrimaryKey(benchmark::State& state) {
    const bool kanji = state.range(0) == 1;
    // Plurals cannot collide with other keys, as they end in "ings" and the rest in "ing". All
    // 100,000 keys are therefore distinct and INSERT OR IGNORE has none to drop.
    auto key = [&](int i) { return kanji ? Kanji(i) : (i % 2 ? Word(i) + "s" : Word(i)); };
    const std::string path = (Folder() / (kanji ? "lookup-ja.sqlite" : "lookup-en.sqlite")).string();
    // The library may run this function more than once. With an old file left, CREATE TABLE would
    // fail, and sqlite3_exec stops at the first error, so BEGIN would not run either.
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        state.SkipWithError("sqlite3_open failed");
        return;
    }
    // WITHOUT ROWID keeps the value in the key's own tree, so a look-up needs one search. BEGIN
    // puts all the inserts in one transaction; otherwise each would commit on its own.
    sqlite3_exec(db, "CREATE TABLE e(k TEXT PRIMARY KEY, v BLOB) WITHOUT ROWID; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO e VALUES(?, ?)", -1, &insert, nullptr);
    const std::string record(40, 'r');
    for (int i = 0; i < kEntries; ++i) {
        const std::string k = key(i);
        // The key is bound with its byte length and compared byte by byte, so Shift-JIS headwords
        // work as keys although SQLite treats the text as UTF-8.
        sqlite3_bind_text(insert, 1, k.data(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 2, record.data(), static_cast<int>(record.size()), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT v FROM e WHERE k = ?", -1, &select, nullptr);
    int found = 0;
    for (auto _ : state) {
        for (int i = 0; i < kEntries; ++i) {
            const std::string k = key(i);
            // SQLITE_STATIC avoids a copy: k lives until after the step and the reset, and the
            // next pass binds a new key before stepping again.
            sqlite3_bind_text(select, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
            if (sqlite3_step(select) == SQLITE_ROW) {
                benchmark::DoNotOptimize(sqlite3_column_blob(select, 0));
                ++found;
            }
            // Needed after a miss as well as a hit, since SQLite refuses to bind to a statement
            // that has been stepped and not reset.
            sqlite3_reset(select);
        }
    }
    // Statements must be finalized first; sqlite3_close refuses to close a connection that still
    // has any.
    sqlite3_finalize(select);
    sqlite3_close(db);
    state.counters["lookups"] = benchmark::Counter(static_cast<double>(kEntries) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    state.counters["found"] = found / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LookUpSqlitePrimaryKey)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Opening the 100,000-entry dictionaries as the engines do: every page and record is
// checked against the files' headers and sizes before the dictionary is used.
void BM_OpenUserDictionary(benchmark::State& state) {
    static const std::string base = BuildUser("open");
    // Arg 2 opens as the look-up benchmark does, and 1 as the one that registers words.
    const int kind = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const int h = tq::UserDictionaryOpen(kind, base.c_str());
        benchmark::DoNotOptimize(h);
        tq::UserDictionaryClose(h);
    }
}
BENCHMARK(BM_OpenUserDictionary)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OpenCompiledDictionary(benchmark::State& state) {
    static const std::string base = BuildCompiled("open");
    // Arg 0 opens for reading, as the look-ups do, and 1 with the mode BM_RegisterCompiledWord
    // uses. The last argument of the open is true here as it is there, while the build and the
    // look-up pass false.
    const char* mode = state.range(0) ? "u" : "r";
    for (auto _ : state) {
        const int slot = tq::JdcSlotOpen(base.c_str(), mode, 1, true);
        benchmark::DoNotOptimize(slot);
        tq::JdcSlotClose(slot);
    }
}
BENCHMARK(BM_OpenCompiledDictionary)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A reader's listing of a 20,000-entry user dictionary beside a writer whose commits
// wait in a log at its checkpoint size (a reader held the files while they were made):
// the open reads the log and every record, the listing every entry. Each listing a
// reader makes beside a busy writer costs this at most, as the writer checkpoints there.
void BM_ListBesideWriterLog(benchmark::State& state) {
    constexpr int kListed = 20000;
    static const std::string base = [] {
        LoadTables();
        const std::string b = (Folder() / "listed").string();
        const int h = tq::UserDictionaryOpen(3, b.c_str());
        for (int i = 0; i < kListed; ++i)
            tq::UserDictionaryAddRecord(h, (Word(i) + " (n,0) :" + Kanji(i)).c_str());
        tq::UserDictionaryClose(h);
        return b;
    }();
    const int writer = tq::UserDictionaryOpen(1, base.c_str());
    // Opened before the first write and closed after the last, so the commits collect in the log
    // meanwhile. The writer stays open until the measuring is over.
    const int holder = tq::UserDictionaryOpen(2, base.c_str());
    std::error_code none;
    // Adds new words until the log reaches 4,194,304 - 65,536 = 4,128,768 bytes. While there is no
    // log, file_size returns the largest unsigned value; adding 1 wraps it to 0, so the loop goes
    // on instead of ending at once.
    for (int i = kListed; std::filesystem::file_size(base + ".udc-journal", none) + 1 < (4u << 20) - (64u << 10) + 1; ++i)
        tq::UserDictionaryAddRecord(writer, (Word(i) + " (n,0) :" + Kanji(i % kEntries)).c_str());
    tq::UserDictionaryClose(holder);
    int64_t listed = 0;
    for (auto _ : state) {
        const int h = tq::UserDictionaryOpen(2, base.c_str());
        tq::UserDictionaryEntryWalk walk(h);
        std::string key;
        std::vector<uint8_t> record;
        while (walk.Next(key, record) == 1) ++listed;
        tq::UserDictionaryClose(h);
    }
    // Read before the writer closes, while the log is still in use. This form of file_size throws
    // if the file is missing.
    state.counters["log bytes"] = static_cast<double>(std::filesystem::file_size(base + ".udc-journal"));
    // Average entries per listing; the maximum with 1 avoids dividing by zero when no iteration
    // ran.
    state.counters["entries"] = static_cast<double>(listed / std::max<int64_t>(state.iterations(), 1));
    tq::UserDictionaryClose(writer);
}
BENCHMARK(BM_ListBesideWriterLog)->Unit(benchmark::kMillisecond);

// One word registered at a time into the 100,000-entry user dictionary, opened as
// users' are (write-through: every registration reaches the disk before it returns).
void BM_RegisterUserWord(benchmark::State& state) {
    static const std::string base = BuildUser("register");
    const int h = tq::UserDictionaryOpen(1, base.c_str());
    // Starts after the last word BuildUser wrote, so the words are not among the built ones. The
    // headword number is taken modulo kEntries because Kanji promises distinct results only below
    // that.
    int i = kEntries;
    for (auto _ : state) {
        const std::string line = Word(i) + " (n,0) :" + Kanji(i % kEntries);
        ++i;
        benchmark::DoNotOptimize(tq::UserDictionaryAddRecord(h, line.c_str()));
    }
    tq::UserDictionaryClose(h);
    state.counters["registrations"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RegisterUserWord)->Unit(benchmark::kMillisecond);

void BM_RegisterCompiledWord(benchmark::State& state) {
    static const std::string base = BuildCompiled("register");
    const int slot = tq::JdcSlotOpen(base.c_str(), "u", 1, true);
    // Can start at 0: these headwords are 6 bytes long and cannot equal the 4-byte ones already in
    // the dictionary. Composing each entry is part of the measured time.
    int i = 0;
    for (auto _ : state) {
        // Headwords the dictionary lacks: a third kanji.
        const std::string headword = Kanji(i % kEntries) + Kanji(i / kEntries + 1).substr(0, 2);
        ++i;
        benchmark::DoNotOptimize(tq::JdcWriteEntry(slot, headword.c_str(), *Entry(headword)));
    }
    tq::JdcSlotClose(slot);
    state.counters["registrations"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RegisterCompiledWord)->Unit(benchmark::kMillisecond);

}  // namespace
