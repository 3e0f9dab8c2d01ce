// The code and value text shared by the entry-line writer and the entry source writer;
// the two differ only in how a text is quoted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tq/dictionary/dict_entry_record.h"

namespace tq::detail {

// The quote a text needs (0 for none).
using QuoteChoice = char (*)(const char* text);
// DictEntryQuoteCharFor: every byte below 0x80 is tested, trail bytes included.
char ByteQuoteFor(const char* text);
// The source syntax: a blank, a digit, a quote, punctuation or a full-width symbol.
char SourceQuoteFor(const char* text);
// Words and values of entry lines, read back as names: DictEntryQuoteCharFor, and
// also a quote for an empty text or one that begins with a double-byte character.
char LineValueQuoteFor(const char* text);

void AppendQuotedText(const char* text, char quote, std::string& out);
// A value: nothing for text 0; the kind's name and '=' (for kind 0, ',' in place of the
// '/' just written); the text, quoted as `quote` (if any) chooses; '/'.
void AppendValue(const DictEntryRecord& record, int kind, int textId, std::string& out, QuoteChoice quote);
void AppendCodeList(const DictEntryRecord& record, const ListHeader& list, std::string& out);
// The detail codes of a block or pattern by part of speech: the feature or code list of
// N, A and D; PERSON, SEX, NOUN_TYPE and UNIT of N; MPOS, FNEG, TENSE of D.
void AppendDetailCodes(const DictEntryRecord& record, int16_t pos, const DetailArea& detail, std::string& out,
                       QuoteChoice quote);
// The item detail row by English part of speech. With `otherForms`, parts of speech
// without a layout of their own write their two forms.
void AppendItemDetailCodes(const DictEntryRecord& record, const ItemRow& item, std::string& out, QuoteChoice quote,
                           bool otherForms);

// The item rows of a translation, in order.
std::vector<int> TranslationItems(const DictEntryRecord& record, int translationRow);
// Whether '(' goes before and ')' after item i: a run of two or more consecutive items
// that share a case number of 2 or more is written in parentheses.
struct GroupBrackets {
    bool open = false;
    bool close = false;
};
GroupBrackets GroupBracketsAt(const DictEntryRecord& record, const std::vector<int>& items, size_t i);

}  // namespace tq::detail
