// The entry text syntax: headword lines "*", pattern lines "+" and translation lines "=",
// read into a DictEntryRecord and written back in canonical form; the quoting of texts
// inside such lines; and the one-line source entry of the simple registration.
//
//   *headword[:reading][|variant]/CODE/CODE/UNIT=a,b/
//   + 1/HUM/が 2/を $/RINFO/
//   = 1 eat/V/IT=eats,ate,eaten,eating/ (the 2/N) ^ @'quoted word'/GINFO/
#pragma once

#include <cstdint>
#include <string>

#include "tq/dictionary/dict_entry_record.h"

namespace tq {

// Results of DictEntryParseLine.
constexpr int kLineFailed = 0;
constexpr int kLineHeadword = 1;
constexpr int kLinePattern = 2;
constexpr int kLineTranslation = 3;
constexpr int kLineOtherHeadword = 4;

// Reads one line (at most 1,999 bytes are looked at). A pattern or translation line
// leaves its row pending in the record; `pos` is stored in a pattern line's row. 0 on
// failure with the last error set (or without one for a line that holds nothing but its
// first character). A headword line fills the block behind the last one in use; the
// caller counts it with DictEntryBumpBlockCount.
int DictEntryParseLine(DictEntryRecord& record, const char* line, int16_t pos);

// The canonical lines; nothing is written for a block, pattern or translation that
// does not exist.
void DictEntryGetPatternText(const DictEntryRecord& record, int block, int patternPosition, std::string& out);
void DictEntryGetTranslationText(const DictEntryRecord& record, int block, int patternPosition,
                                 int translationPosition, std::string& out);

// One value: nothing for text id 0; with a kind its name and '=', without (kind 0) the
// '/' just written becomes ','; then the text (quoted when asked and needed) and '/'.
void DictEntryFormatCode(const DictEntryRecord& record, int kind, int textId, std::string& out, bool quote);
// A code as written in entry lines: its code name (the Japanese name when it has none),
// English parts of speech without "E_", then '/'. Nothing for 0 and unknown codes.
void DictEntryAppendCode(int16_t code, std::string& out);

// 0, '"' or '\'': the quote a text needs inside an entry line (any byte below 0x80 that
// is a blank, a digit, a quote or punctuation; trail bytes included).
char DictEntryQuoteCharFor(const char* text);
// Appends the text in the source quoting: quoted when it holds a blank, a digit, a
// quote, punctuation or a full-width symbol (lead byte 0x81).
void QuoteEntryText(const char* text, std::string& out);
// The form that the core's QuoteEntryString installs: writes into `out` and returns the
// end written.
char* QuoteEntryTextInto(const char* text, char* out);
// Installs the quoting into the core services (QuoteEntryString).
void InstallEntryQuoting();

// 0, or -1 when a token (delimiter included) or the text left behind the tokens is
// longer than 250 bytes.
int DictEntryCheckTokenLengths(const char* text);

// The one-line source entry "*head/KIND/SUB/ +pattern =translation".
int CheckDictSourceLine(const char* line);
// Reads the head of the line copied by the last check or split: kind 1 N, 2 V, 3 A,
// 4 D, 5 JSKAK/JSTAI, or -1. With `out`, the head is written there and the rest of the
// line is folded to one-byte characters before it is read on.
int ParseSourceHeadword(std::string* out);
// 0, -1 bad head, -2 bad pattern part, -3 bad translation part, -4 a missing argument.
int SplitDictSourceLine(const char* line, std::string* head, std::string* pattern, std::string* translation);

}  // namespace tq
