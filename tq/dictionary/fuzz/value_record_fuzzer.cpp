// libFuzzer target over the value-record reader: whatever it accepts is written back as
// lines, merged with a line and counted. Built by run.sh.
#include <cstdint>
#include <string>
#include <vector>

#include "tq/dictionary/record_text_writer.h"
#include "tq/dictionary/registration_merge.h"
#include "tq/dictionary/rules_table.h"
#include "tq/dictionary/user_dic_codec.h"
#include "tq/dictionary/user_dic_records.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tq::UserDictionaryLoadTables("tq/dictionary/data");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> record(data, data + size);
    tq::UserDicTables tables;
    // Only accepted records go through the writers and the merge; a refused one skips straight to
    // the key parser.
    if (tq::ParseValueRecord(record, tables) == 0) {
        std::string text;
        tq::RecordToTextWhole(record, text);
        tq::UserDicValueCodec codec;
        std::vector<std::pair<std::string, std::string>> pairs;
        codec.TranslationPairs(record, pairs);
        codec.IsWritableEntry(record);
        std::vector<uint8_t> buffer(tq::kValueRecordMax, 0);
        // A record the reader accepted must also build again within kValueRecordMax bytes, so a
        // negative result is reported as a crash.
        if (tq::BuildValueRecord(tables, buffer) < 0) __builtin_trap();
        tq::UserDicLineFields fields;
        // Taking the record's own headword makes the new line belong to the entry it is merged
        // into.
        fields.headword = tables.Headword().empty() ? "x" : tables.Headword();
        fields.posName = "n";
        fields.translation = "y";
        // Pads a shorter record with zeros and cuts a longer one, so it comes after the calls that
        // need the record at its original length.
        record.resize(tq::kValueRecordMax, 0);
        tq::MergeLineIntoRecord(record, fields);
        tq::ClearEntryWorkTables();
    }
    std::vector<tq::UserDicKeyItem> items;
    std::string key;
    // The raw input is also read as a key, whether or not it passed as a value record.
    tq::ParseUserDicKey(data, size, items, key);
    return 0;
}
