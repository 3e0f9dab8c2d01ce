/*
 * Gives the dictionary transfer its view of binary value records, handing merging and formatting
 * to the record functions and parsing the tables itself to check entries and list translations.
 */
#include "tq/dictionary/user_dic_codec.h"

#include <algorithm>

#include "tq/dictionary/code_adapters.h"
#include "tq/dictionary/record_text_writer.h"
#include "tq/dictionary/registration_merge.h"
#include "tq/dictionary/user_dic_records.h"
#include "tq/dictionary/user_dictionary.h"

namespace tq {

// Zeroes only the head and leaves the bytes after it as they were; a record shorter than the head
// is cleared to its end.
void UserDicValueCodec::Clear(std::span<uint8_t> record) {
    std::fill(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(std::min(record.size(), kValueRecordHead)),
              0);
}

bool UserDicValueCodec::IsWritableEntry(std::span<const uint8_t> record) {
    // Records without translations are turned away before the costlier parse.
    if (RecordTranslationCount(record) <= 0) return false;
    UserDicTables t;
    if (ParseValueRecord(record, t) != 0) return false;
    return IsEntryKey(t.Headword().c_str()) != 0;
}

int UserDicValueCodec::MergeLine(std::span<uint8_t> record, const UserDicLineFields& fields) {
    return MergeLineIntoRecord(record, fields);
}

int UserDicValueCodec::FormatLines(std::span<const uint8_t> record, std::string& text) {
    return RecordToTextWhole(record, text);
}

void UserDicValueCodec::TranslationPairs(std::span<const uint8_t> record,
                                         std::vector<std::pair<std::string, std::string>>& pairs) {
    UserDicTables t;
    // A record that cannot be parsed adds no pairs, and the caller gets no error.
    if (ParseValueRecord(record, t) != 0) return;
    for (const TranslationItem& item : t.translations) {
        if (TranslationIsRepeat(item)) continue;
        std::string full;
        ConjugationEndingAppend(t.TextAt(U16At(&item[18])).c_str(), item[17], full);
        // Pairs are added behind those already in the vector, which is not cleared here.
        pairs.emplace_back(t.Headword(), full);
    }
}

}  // namespace tq
