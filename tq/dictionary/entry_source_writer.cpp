/*
 * Turns a dictionary entry record into text, one output line or row per translation. WalkEntry
 * goes through blocks, patterns and translations, formats the line of each level and hands them to
 * a callback; WriteEntryLines sends them to a file and FormatEntrySource collects them in a
 * string. The process-wide g_outputForm is read deep inside the headword and translation
 * formatters, so it must be set before a walk and not changed during one. The formatters share one
 * technique: write a separator first, remember the size, and take the separator back if no codes
 * came after it.
 */
#include "tq/dictionary/entry_source_writer.h"

#include <string_view>
#include <vector>

#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/delimited_rows.h"
#include "tq/dictionary/detail/entry_code_text.h"
#include "tq/dictionary/entry_syntax.h"

namespace tq {

namespace {

int g_outputForm = 0;

// `after` is the size of `out` just behind a separator and `cut` the size to fall back to. With
// "=2/" and no codes, `after` is 3 and `cut` is 2, which leaves "=2".
void RemoveIfNothingFollowed(std::string& out, size_t after, size_t cut) {
    if (out.size() == after) out.resize(cut);
}

void FormatDetail(const DictEntryRecord& record, int16_t pos, const DetailArea& detail, std::string& out) {
    detail::AppendDetailCodes(record, pos, detail, out, &detail::SourceQuoteFor);
}

// Row form of a translation: its words, blank-separated.
std::string TranslationWords(const DictEntryRecord& record, int translationRow) {
    std::string words;
    for (int i : detail::TranslationItems(record, translationRow)) {
        const ItemRow& item = record.items[static_cast<size_t>(i)];
        // Items without a word stand for a case number, which has no place in a row: "1 eat 2"
        // becomes "eat".
        if (!item.word) continue;
        if (!words.empty()) words += ' ';
        words += DictEntryText(record, item.word);
    }
    return words;
}

// Calls emit(headwordLine, patternLine, translationLine, translationRow) for every
// translation of the entry.
template <class Emit>
void WalkEntry(const DictEntryRecord& record, Emit emit) {
    for (int b = 0; b < record.blockCount && b < kEntryBlocks; ++b) {
        std::string head;
        FormatHeadwordLine(record, b, head);
        // `p` and `t` count positions within their lists, which is what the formatters expect;
        // patternRow and translationRow are indexes into the record's tables. The two must not be
        // swapped.
        int p = 0;
        ForEachRow(record.patterns, record.blocks[static_cast<size_t>(b)].patterns, [&](int patternRow) {
            std::string pattern;
            FormatPatternLine(record, b, p, pattern);
            int t = 0;
            ForEachRow(record.translations, record.patterns[static_cast<size_t>(patternRow)].translations,
                       [&](int translationRow) {
                           std::string translation;
                           FormatTranslationLine(record, b, p, t, translation);
                           emit(head, pattern, translation, translationRow);
                           ++t;
                       });
            ++p;
        });
    }
}

}  // namespace

void SetEntryOutputForm(int format) {
    // Unknown values are stored as 0, so a test against 0 is enough elsewhere to tell source lines
    // from rows.
    g_outputForm = format == 1 || format == 2 ? format : 0;
}

int EntryOutputForm() {
    return g_outputForm;
}

void FormatCode(int16_t code, std::string& out) {
    DictEntryAppendCode(code, out);
}

void FormatCodeList(const DictEntryRecord& record, const ListHeader& list, std::string& out) {
    detail::AppendCodeList(record, list, out);
}

void FormatCodeValue(const DictEntryRecord& record, int kind, int textId, std::string& out) {
    detail::AppendValue(record, kind, textId, out, &detail::SourceQuoteFor);
}

void FormatHeadwordLine(const DictEntryRecord& record, int block, std::string& out) {
    out.clear();
    if (block < 0 || block >= record.blockCount || block >= kEntryBlocks) return;
    const PosBlock& b = record.blocks[static_cast<size_t>(block)];
    if (g_outputForm != 0) {
        out = DictEntryText(record, b.headword);
        return;
    }
    out = "*";
    QuoteEntryText(DictEntryText(record, b.headword), out);
    if (b.reading) {
        out += ':';
        out += DictEntryText(record, b.reading);
    }
    if (b.variant) {
        out += '|';
        out += DictEntryText(record, b.variant);
    }
    // Each code brings its own trailing '/', so the blank holds the place of the first separator.
    // "*dog " plus "N/" is longer than space + 1 and the blank turns into '/', giving "*dog/N/";
    // without codes it stays a blank.
    const size_t space = out.size();
    out += ' ';
    FormatCode(b.pos, out);
    if (b.pos != attr::kN && b.pos != attr::kD) FormatCode(b.conj, out);
    FormatDetail(record, b.pos, b.detail, out);
    if (out.size() > space + 1) out[space] = '/';
}

void FormatPatternLine(const DictEntryRecord& record, int block, int patternPosition, std::string& out) {
    out.clear();
    // Row 0 means that there is no such pattern; `out` is already empty then.
    const int row = DictEntryPatternRow(record, block, patternPosition);
    if (!row) return;
    const PatternRow& p = record.patterns[static_cast<size_t>(row)];
    out = "+";
    bool slots = false;
    ForEachRow(record.cases, p.cases, [&](int c) {
        const CaseSlotRow& slot = record.cases[static_cast<size_t>(c)];
        if (slots) out += ' ';
        slots = true;
        if (slot.optional) out += '(';
        out += std::to_string(slot.caseNumber);
        out += '/';
        const size_t after = out.size();
        FormatCode(slot.fillerPos, out);
        if (slot.fillerKind == kFillerFeatures) {
            FormatCodeList(record, slot.fillerFeatures, out);
        } else if (slot.fillerKind == kFillerText && slot.fillerTexts[0]) {
            // Unlike codes, the text has no '/' of its own, so one is added.
            out += DictEntryText(record, slot.fillerTexts[0]);
            out += '/';
        }
        FormatCodeList(record, slot.codes, out);
        RemoveIfNothingFollowed(out, after, after - 1);
        out += DictEntryText(record, slot.particle);
        if (slot.optional) out += ')';
    });
    // `cut` lies before the blank and the "$/", so a pattern without codes loses the whole group
    // and not just the slash; with no slots either, only "+" is left.
    const size_t cut = out.size();
    if (slots) out += ' ';
    out += "$/";
    const size_t after = out.size();
    FormatCodeList(record, p.codes, out);
    FormatDetail(record, p.pos, p.detail, out);
    RemoveIfNothingFollowed(out, after, cut);
}

void FormatTranslationLine(const DictEntryRecord& record, int block, int patternPosition, int translationPosition,
                           std::string& out) {
    out.clear();
    const int row = DictEntryTranslationRow(record, block, patternPosition, translationPosition);
    if (!row) return;
    if (g_outputForm != 0) {
        out = TranslationWords(record, row);
        return;
    }
    const std::vector<int> items = detail::TranslationItems(record, row);
    out = "=";
    for (size_t i = 0; i < items.size(); ++i) {
        const ItemRow& item = record.items[static_cast<size_t>(items[i])];
        // Brackets surround a run of items: '(' comes before the mark and word of the first, ')'
        // after the codes of the last, as in "(the 2/N/)".
        const detail::GroupBrackets brackets = detail::GroupBracketsAt(record, items, i);
        if (i) out += ' ';
        if (brackets.open) out += '(';
        if (item.mark) out += "^ ";
        if (item.word) {
            // Quoting keeps a word that holds digits apart from the bare case number written in
            // the other branch; the tokenizer reads unquoted leading digits as a number.
            QuoteEntryText(DictEntryText(record, item.word), out);
        } else {
            out += std::to_string(item.caseNumber);
        }
        out += '/';
        const size_t after = out.size();
        FormatCode(item.epos, out);
        detail::AppendItemDetailCodes(record, item, out, &detail::SourceQuoteFor, false);
        FormatCodeList(record, item.codes, out);
        FormatCode(item.an, out);
        RemoveIfNothingFollowed(out, after, after - 1);
        if (brackets.close) out += ')';
    }
}

int WriteEntryLines(const DictEntryRecord& record, std::FILE* file) {
    int written = 0;
    bool failed = false;
    WalkEntry(record, [&](const std::string& head, const std::string& pattern, const std::string& translation,
                          int) {
        // The walk cannot be stopped from here, so after a failure the remaining calls do nothing.
        // Lines written earlier stay in the file.
        if (failed) return;
        int r;
        if (g_outputForm == 0) {
            r = std::fprintf(file, "%s %s %s\n", head.c_str(), pattern.c_str(), translation.c_str()) < 0 ? -1 : 1;
        } else {
            // Rows carry no pattern, so translations of different patterns differ only in their
            // second field.
            const std::string_view fields[] = {head, translation};
            r = g_outputForm == 1 ? WriteTabRow(file, fields) : WriteCommaRow(file, fields);
        }
        if (r < 0) {
            failed = true;
        } else {
            ++written;
        }
    });
    return failed ? -1 : written;
}

int FormatEntrySource(const DictEntryRecord& record, std::string& out, size_t size) {
    out.clear();
    // One byte is kept for a terminator: size 100 gives room for 99. Size 0 is handled apart
    // because size - 1 would wrap to a huge value.
    const size_t room = size ? size - 1 : 0;
    int lines = 0;
    // The formatters read the global form, so it is switched to source lines for this walk and put
    // back afterwards.
    const int saved = g_outputForm;
    g_outputForm = 0;
    WalkEntry(record, [&](const std::string& head, const std::string& pattern, const std::string& translation, int) {
        const std::string line = head + " " + pattern + " " + translation + "\n";
        // Lines go in whole or not at all. With room 20 and 12 bytes used, a line of 10 is
        // skipped, while a later one of 8 still fits.
        if (out.size() + line.size() > room) return;
        out += line;
        ++lines;
    });
    g_outputForm = saved;
    return lines;
}

}  // namespace tq
