// Entries as dictionary source text or as rows: for every translation of every pattern
// of every block, the block's headword line, the pattern's line and the translation's
// line ("%s %s %s\n"); in row form the headword and the translation words as two fields.
#pragma once

#include <cstdio>
#include <string>

#include "tq/dictionary/dict_entry_record.h"

namespace tq {

// 1 tab rows, 2 comma rows, any other value source lines. Process-wide, set before a walk.
void SetEntryOutputForm(int format);
int EntryOutputForm();

// Writes the entry in the current form; the number of translations written, or -1 when
// the file reports a write error.
int WriteEntryLines(const DictEntryRecord& record, std::FILE* file);
// The source lines of the entry into at most size - 1 bytes; a line that does not fit
// is left out and later lines are still tried. The number of lines written.
int FormatEntrySource(const DictEntryRecord& record, std::string& out, size_t size);

void FormatHeadwordLine(const DictEntryRecord& record, int block, std::string& out);
void FormatPatternLine(const DictEntryRecord& record, int block, int patternPosition, std::string& out);
void FormatTranslationLine(const DictEntryRecord& record, int block, int patternPosition, int translationPosition,
                           std::string& out);

// Every code of a list as its name and '/'.
void FormatCodeList(const DictEntryRecord& record, const ListHeader& list, std::string& out);
// A code's name and '/' (English parts of speech without "E_"); nothing for 0.
void FormatCode(int16_t code, std::string& out);
// A value: nothing for text 0; the kind's name and '=' (or, for kind 0, ',' in place of
// the '/' just written), the text quoted as QuoteEntryText does, and '/'.
void FormatCodeValue(const DictEntryRecord& record, int kind, int textId, std::string& out);

}  // namespace tq
