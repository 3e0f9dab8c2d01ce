// libFuzzer target over the dictionary source parser and the line parsers of the entry
// syntax and of user-dictionary lines. Built by run.sh, never by the normal build.
#include <cstdint>
#include <cstdio>
#include <string>

#include "tq/dictionary/dict_entry_record.h"
#include "tq/dictionary/entry_image.h"
#include "tq/dictionary/entry_source_writer.h"
#include "tq/dictionary/entry_syntax.h"
#include "tq/dictionary/source_parser.h"
#include "tq/dictionary/user_dic_line.h"

namespace {

// Stores every entry it is given and merges them back by headword, like the compiled
// dictionary's look-up.
class Store : public tq::StoredEntryLookup {
  public:
    int LoadEntry(const char*, tq::DictEntryRecord& entry) override { return entry.blockCount > 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    // The source parser over the whole input as a file.
    std::FILE* file = fmemopen(const_cast<char*>(input.data()), input.size(), "rb");
    if (file) {
        std::FILE* log = std::fopen("/dev/null", "w");
        auto record = tq::DictEntryCreate();
        Store store;
        tq::TransferCounts counts;
        tq::EntrySourceParse("fuzz.src", file, log, &store, *record,
                             [](tq::DictEntryRecord& r, tq::StoredEntryLookup*, const tq::TransferCounts&, int failed) {
                                 if (!tq::DictEntryIsConsistent(r)) __builtin_trap();
                                 if (!failed) {
                                     std::string text;
                                     tq::FormatEntrySource(r, text, 65536);
                                     auto copy = tq::DictEntryCreate();
                                     if (tq::DictEntryLoadImage(*copy, tq::DictEntrySaveImage(r)) != 0) __builtin_trap();
                                 }
                                 return 0;
                             },
                             &counts);
        std::fclose(log);
        std::fclose(file);
    }

    // Each line through the entry-line parser, the one-line checker and the
    // user-dictionary line parser.
    auto record = tq::DictEntryCreate();
    tq::DictEntryStartHeadword(*record, "\x8F\x91\x82\xAD");
    tq::DictEntryAddBlock(*record, 5);
    size_t start = 0;
    while (start <= input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        const std::string line = input.substr(start, end - start);
        const int r = tq::DictEntryParseLine(*record, line.c_str(), 5);
        if (r == 1) tq::DictEntryBumpBlockCount(*record);
        if (r == 2) tq::DictEntryAddPattern(*record, record->blockCount - 1, 99);
        if (r == 3) tq::DictEntryAddTranslation(*record, record->blockCount - 1, 0, 99);
        std::string head, pattern, translation;
        tq::CheckDictSourceLine(line.c_str());
        tq::SplitDictSourceLine(line.c_str(), &head, &pattern, &translation);
        tq::UserDicLineFields fields;
        const char* cursor = line.c_str();
        tq::ParseUserDicLine(cursor, fields, true, true);
        tq::DictEntryCheckTokenLengths(line.c_str());
        start = end + 1;
    }
    if (!tq::DictEntryIsConsistent(*record)) __builtin_trap();
    return 0;
}
