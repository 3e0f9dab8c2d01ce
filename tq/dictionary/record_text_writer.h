// Value records of a user dictionary written back as record lines (one line per
// translation), the text that ParseUserDicLine reads and registration turns into the
// same entry again.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "tq/dictionary/user_dic_records.h"

namespace tq {

// The lines of the record's blocks (entry type `filter`, or all with -1) into `out`, at
// most size - 1 bytes: the number of lines, 0 when nothing was written, -1002 when a
// block did not fit (the whole blocks before it stay), or -2002 for a damaged record. With
// restart false a call goes on at the block where the previous one stopped.
int RecordToText(std::span<const uint8_t> record, int filter, size_t size, std::string& out, bool skipRepeats,
                 bool restart, bool explicitDefault);
// Every line of the record, however long: the number of lines or an error.
int RecordToTextWhole(std::span<const uint8_t> record, std::string& out);
// The slot and linked-word groups of one translation: 0, or -1002 when they pass
// size - 1 bytes.
int SlotsToText(bool explicitBlock, const TranslationItem& translation, const UserDicTables& tables, size_t size,
                std::string& out);

}  // namespace tq
