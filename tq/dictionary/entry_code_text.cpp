/*
 * Turns parts of a dictionary entry record into the text notation of its codes: quoted values,
 * each closed with '/', and code words from the tables. Values go through AppendValue, which asks
 * a caller-supplied quote function for the quote character of each text. Which words of a detail
 * area or detail row are texts and which are codes depends on the part of speech, so the two
 * detail functions branch on it first. TranslationItems and GroupBracketsAt work as a pair to
 * place brackets around items of one case.
 */
#include "tq/dictionary/detail/entry_code_text.h"

#include "tq/core/sjis_chars.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/entry_syntax.h"
#include "tq/dictionary/sjis_routines.h"

namespace tq::detail {

namespace {

// True for space, tab, digits and ASCII punctuation. Letters, other control bytes and bytes from
// 0x7F up give false, so '-' asks for quotes and 0x83 does not.
bool NeedsQuoteByte(unsigned char c) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return c == ' ' || c == '\t' || (c >= '0' && c <= '9') || (c > 0x20 && c < 0x7F && !alnum);
}

char QuoteFor(const char* text) {
    return FindByte(text, '"') ? '\'' : '"';
}

// The first form carries the kind name and the others continue its value, giving name=a,b/ for two
// forms. Without a first form nothing is written, since the others would have no value to
// continue.
void AppendForms(const DictEntryRecord& record, const ItemDetailRow& d, int count, std::string& out,
                 QuoteChoice quote) {
    if (!d.words[0]) return;
    AppendValue(record, kKindIt, d.words[0], out, quote);
    for (int i = 1; i < count; ++i) AppendValue(record, 0, d.words[static_cast<size_t>(i)], out, quote);
}

}  // namespace

// Tests bytes, not characters: the second byte of a double-byte character counts too, so 0x83 0x5C
// is quoted because 0x5C is ASCII punctuation.
char ByteQuoteFor(const char* text) {
    for (const char* p = text; *p; ++p) {
        if (NeedsQuoteByte(static_cast<unsigned char>(*p))) return QuoteFor(text);
    }
    return 0;
}

char SourceQuoteFor(const char* text) {
    for (const char* p = text; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        // The test of p[1] keeps the skip from stepping over the terminator when the text ends in
        // a lone lead byte. Characters under lead byte 0x81, the Shift-JIS row of symbols, call
        // for quotes; other second bytes are passed over untested.
        if (IsSjisLeadByte(c) && p[1]) {
            if (c == 0x81) return QuoteFor(text);
            ++p;
        } else if (NeedsQuoteByte(c)) {
            return QuoteFor(text);
        }
    }
    return 0;
}

// An empty value is quoted so that it stays visible as a pair of quotes.
char LineValueQuoteFor(const char* text) {
    if (!*text || IsSjisLeadByte(static_cast<unsigned char>(*text))) return QuoteFor(text);
    return ByteQuoteFor(text);
}

void AppendQuotedText(const char* text, char quote, std::string& out) {
    if (quote) out += quote;
    out += text;
    if (quote) out += quote;
}

void AppendValue(const DictEntryRecord& record, int kind, int textId, std::string& out, QuoteChoice quote) {
    // Id 0 means no text, so not even the kind name is written.
    if (!textId) return;
    if (kind) {
        const AttrKindRow* row = AttrKindEntry(kind);
        if (row) out += row->codeName;
        out += '=';
    } else if (!out.empty() && out.back() == '/') {
        // Kind 0 continues the value before it: "x=a/" followed by b becomes "x=a,b/".
        out.back() = ',';
    }
    const char* text = DictEntryText(record, textId);
    AppendQuotedText(text, quote ? quote(text) : 0, out);
    out += '/';
}

void AppendCodeList(const DictEntryRecord& record, const ListHeader& list, std::string& out) {
    ForEachRow(record.codes, list,
               [&](int cell) { DictEntryAppendCode(record.codes[static_cast<size_t>(cell)].value, out); });
}

void AppendDetailCodes(const DictEntryRecord& record, int16_t pos, const DetailArea& detail, std::string& out,
                       QuoteChoice quote) {
    if (pos == attr::kN || pos == attr::kA || pos == attr::kD) AppendCodeList(record, detail.codes, out);
    if (pos == attr::kN) {
        for (int w : {kDetailPerson, kDetailSex, kDetailNounType})
            DictEntryAppendCode(detail.words[static_cast<size_t>(w)], out);
        AppendValue(record, kKindUnit, detail.words[kDetailUnit1], out, quote);
        // The second unit is written as a continuation of the first, so it depends on the first
        // being there.
        if (detail.words[kDetailUnit1]) AppendValue(record, 0, detail.words[kDetailUnit2], out, quote);
    } else if (pos == attr::kD) {
        for (int w : {kDetailMpos, kDetailFneg, kDetailTense}) DictEntryAppendCode(detail.words[static_cast<size_t>(w)], out);
    }
}

void AppendItemDetailCodes(const DictEntryRecord& record, const ItemRow& item, std::string& out, QuoteChoice quote,
                           bool otherForms) {
    // Row 0 is the head of the free list, never an item's detail, so 0 here means the item has
    // none.
    if (item.detail <= 0 || item.detail >= kItemDetailRows) return;
    const ItemDetailRow& d = record.itemDetails[static_cast<size_t>(item.detail)];
    switch (item.epos) {
        case attr::kE_N:
            AppendForms(record, d, 1, out, quote);
            AppendValue(record, kKindDe, d.words[kDetailDe], out, quote);
            AppendValue(record, kKindNi, d.words[kDetailNi], out, quote);
            for (int w : {kDetailCount, kDetailNumber, kDetailIndefinite, kDetailDefinite})
                DictEntryAppendCode(d.words[static_cast<size_t>(w)], out);
            break;
        case attr::kE_V: AppendForms(record, d, 4, out, quote); break;
        case attr::kE_A:
        case attr::kE_DM:
        case attr::kE_QA:
            AppendForms(record, d, 2, out, quote);
            DictEntryAppendCode(d.words[kDetailAloc], out);
            DictEntryAppendCode(d.words[kDetailUsage], out);
            break;
        case attr::kE_D:
        case attr::kE_QD:
            AppendForms(record, d, 2, out, quote);
            DictEntryAppendCode(d.words[kDetailDloc], out);
            break;
        default:
            if (otherForms) AppendForms(record, d, 2, out, quote);
            break;
    }
}

std::vector<int> TranslationItems(const DictEntryRecord& record, int translationRow) {
    std::vector<int> items;
    ForEachRow(record.items, record.translations[static_cast<size_t>(translationRow)].items,
               [&](int i) { items.push_back(i); });
    return items;
}

// Marks the ends of a run of neighbouring items with the same case number of 2 or more. For case
// numbers 1, 2, 2, 3 the item at index 1 opens and the one at index 2 closes; a run of one gets no
// brackets, and inner items of a longer run get neither.
GroupBrackets GroupBracketsAt(const DictEntryRecord& record, const std::vector<int>& items, size_t i) {
    auto caseOf = [&](size_t k) { return record.items[static_cast<size_t>(items[k])].caseNumber; };
    const int16_t group = caseOf(i);
    const bool sameBefore = i > 0 && caseOf(i - 1) == group;
    const bool sameAfter = i + 1 < items.size() && caseOf(i + 1) == group;
    return {group >= 2 && !sameBefore && sameAfter, group >= 2 && sameBefore && !sameAfter};
}

}  // namespace tq::detail
