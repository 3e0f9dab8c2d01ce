// Registering entries in a user dictionary. Record lines of one headword are parsed
// into process-wide work tables (the layout of a value record's tables), one
// translation per line and sub-class; the result is merged with the entry the
// dictionary already holds for the headword, written back as one value record and
// made reachable under the headword and its inflected forms (entry_keys.h). Merging a
// text line into a record buffer goes load, add line, save.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "tq/dictionary/subclass_codes.h"
#include "tq/dictionary/user_dic_line.h"
#include "tq/dictionary/user_dic_records.h"

namespace tq {

constexpr int kErrDuplicate = -10016;
constexpr int kErrNoTranslationPart = -10015;
constexpr int kErrUnknownSubclass = -10017;
constexpr int kErrUnknownName = -10004;

// The process-wide work state of registration.
struct RegistrationWork {
    UserDicTables tables;
    std::string headword;  // of the lines added since the last clear
    int explicitLine = 0;  // the line named its sub-class
    int repeatLine = 0;    // the line repeats the previous translation under another sub-class
    SubclassGeneratorState generator;
    // The value reference of the entry the headword had before the store, or -1.
    int32_t rememberedReference = -1;

    static RegistrationWork& Instance();
};

void ClearEntryWorkTables();
// Registers one parsed line: 0, -10016 (a duplicate: nothing added) or an error. Kind 2
// for record lines of a dictionary, 1 for a line merged into a record buffer, 0 for a
// line whose translation may be made from the headword.
int UserDictionaryRegisterLine(int handle, const UserDicLineFields& fields, int kind);
// Clears the tables and loads them from a value record: 0, or -2002 for a damaged one.
int LoadEntryWorkTables(std::span<const uint8_t> record);
// The record's length, or -1002.
int SaveEntryWorkTables(std::span<uint8_t> record);
// Load, register the line (kind 1, no dictionary), save with 16,400 bytes; -1003 of the
// line becomes -10008.
int MergeLineIntoRecord(std::span<uint8_t> record, const UserDicLineFields& fields);
// Merges the pending entry with the stored one and writes it with its keys (as one
// change of the dictionary); the tables are cleared afterwards.
int StoreEntryWorkTables(int handle);
int UserDictionaryWriteEntry(int handle, const std::string& headword, int32_t& newHeadwords,
                             int32_t& newTranslations);
// The number of new translations, or an error.
int WriteEntryRecords(int handle, const std::string& headword);

// Two translations (each with its tables) are equal for the duplicate check and the
// merge. The derived sense-group bytes 5 and 6 take no part.
bool TranslationsEqual(const UserDicTables& ta, const TranslationItem& a, const UserDicTables& tb,
                       const TranslationItem& b);

// The escaping of record texts: a backslash before each of ":([,<{\|" outside double-
// byte characters. 0, or -1002 when more than size - 1 bytes would come out.
int EscapeRecordText(const std::string& text, size_t size, std::string& out);

}  // namespace tq
