// The canonical pattern and translation lines, the quoting of entry texts and the
// token-length check.
#include <cstring>
#include <string>
#include <vector>

#include "tq/core/dialog_text_utils.h"
#include "tq/core/sjis_chars.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/detail/entry_tokens.h"
#include "tq/dictionary/entry_syntax.h"

namespace tq {

namespace {

bool IsAsciiPunct(unsigned char c) {
    return c > 0x20 && c < 0x7F && !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
}

bool NeedsQuoteByte(unsigned char c) {
    return c == ' ' || c == '\t' || (c >= '0' && c <= '9') || IsAsciiPunct(c);
}

char QuoteFor(const char* text) {
    return std::strchr(text, '"') ? '\'' : '"';
}

// Words and values are read back as names: quoted when the syntax needs it, and also
// when they are empty or begin with a double-byte character.
char WriterQuoteFor(const char* text) {
    if (!*text || IsSjisLeadByte(static_cast<unsigned char>(*text))) return QuoteFor(text);
    return DictEntryQuoteCharFor(text);
}

void AppendQuoted(const char* text, char quote, std::string& out) {
    if (quote) out += quote;
    out += text;
    if (quote) out += quote;
}

// Drops the '/' that ends the line so far (codes are written with a '/' behind each).
void DropTrailingSlash(std::string& out) {
    if (!out.empty() && out.back() == '/') out.pop_back();
}

void AppendCodeList(const DictEntryRecord& record, const ListHeader& list, std::string& out) {
    ForEachRow(record.codes, list,
               [&](int cell) { DictEntryAppendCode(record.codes[static_cast<size_t>(cell)].value, out); });
}

// The detail codes of a block or pattern, by part of speech.
void AppendDetail(const DictEntryRecord& record, int16_t pos, const DetailArea& detail, std::string& out) {
    if (pos == attr::kN || pos == attr::kA || pos == attr::kD) AppendCodeList(record, detail.codes, out);
    if (pos == attr::kN) {
        DictEntryAppendCode(detail.words[kDetailPerson], out);
        DictEntryAppendCode(detail.words[kDetailSex], out);
        DictEntryAppendCode(detail.words[kDetailNounType], out);
        DictEntryFormatCode(record, kKindUnit, detail.words[kDetailUnit1], out, true);
        if (detail.words[kDetailUnit1]) DictEntryFormatCode(record, 0, detail.words[kDetailUnit2], out, true);
    } else if (pos == attr::kD) {
        DictEntryAppendCode(detail.words[kDetailMpos], out);
        DictEntryAppendCode(detail.words[kDetailFneg], out);
        DictEntryAppendCode(detail.words[kDetailTense], out);
    }
}

// An IT list of `count` forms.
void AppendForms(const DictEntryRecord& record, const ItemDetailRow& d, int count, std::string& out) {
    if (!d.words[0]) return;
    DictEntryFormatCode(record, kKindIt, d.words[0], out, true);
    for (int i = 1; i < count; ++i) DictEntryFormatCode(record, 0, d.words[static_cast<size_t>(i)], out, true);
}

void AppendItemDetail(const DictEntryRecord& record, const ItemRow& item, std::string& out) {
    if (item.detail <= 0 || item.detail >= kItemDetailRows) return;
    const ItemDetailRow& d = record.itemDetails[static_cast<size_t>(item.detail)];
    switch (item.epos) {
        case attr::kE_N:
            AppendForms(record, d, 1, out);
            DictEntryFormatCode(record, kKindDe, d.words[kDetailDe], out, true);
            DictEntryFormatCode(record, kKindNi, d.words[kDetailNi], out, true);
            for (int w : {kDetailCount, kDetailNumber, kDetailIndefinite, kDetailDefinite})
                DictEntryAppendCode(d.words[static_cast<size_t>(w)], out);
            break;
        case attr::kE_V: AppendForms(record, d, 4, out); break;
        case attr::kE_A:
        case attr::kE_DM:
        case attr::kE_QA:
            AppendForms(record, d, 2, out);
            DictEntryAppendCode(d.words[kDetailAloc], out);
            DictEntryAppendCode(d.words[kDetailUsage], out);
            break;
        case attr::kE_D:
        case attr::kE_QD:
            AppendForms(record, d, 2, out);
            DictEntryAppendCode(d.words[kDetailDloc], out);
            break;
        default:
            // Other parts of speech keep the two forms that the reader takes for them.
            AppendForms(record, d, 2, out);
            break;
    }
}

}  // namespace

void DictEntryAppendCode(int16_t code, std::string& out) {
    const AttrKindRow* kind = nullptr;
    const AttrCodeRow* row = AttrCodeEntry(code, &kind);
    if (!row) return;
    const std::string& name = row->codeName.empty() ? row->jpName : row->codeName;
    if (name.empty()) return;
    if (row->kind == kKindEpos && name.compare(0, 2, "E_") == 0) {
        out.append(name, 2);
    } else {
        out += name;
    }
    out += '/';
}

void DictEntryFormatCode(const DictEntryRecord& record, int kind, int textId, std::string& out, bool quote) {
    if (!textId) return;
    if (kind) {
        const AttrKindRow* row = AttrKindEntry(kind);
        if (row) out += row->codeName;
        out += '=';
    } else if (!out.empty() && out.back() == '/') {
        out.back() = ',';
    }
    const char* text = DictEntryText(record, textId);
    AppendQuoted(text, quote ? WriterQuoteFor(text) : 0, out);
    out += '/';
}

char DictEntryQuoteCharFor(const char* text) {
    if (!text) return 0;
    for (const char* p = text; *p; ++p) {
        if (NeedsQuoteByte(static_cast<unsigned char>(*p))) return QuoteFor(text);
    }
    return 0;
}

void QuoteEntryText(const char* text, std::string& out) {
    if (!text) return;
    bool quote = false;
    for (const char* p = text; *p && !quote; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (IsSjisLeadByte(c) && p[1]) {
            quote = c == 0x81;
            ++p;
        } else {
            quote = NeedsQuoteByte(c);
        }
    }
    AppendQuoted(text, quote ? QuoteFor(text) : 0, out);
}

char* QuoteEntryTextInto(const char* text, char* out) {
    std::string quoted;
    QuoteEntryText(text, quoted);
    std::memcpy(out, quoted.c_str(), quoted.size() + 1);
    return out + quoted.size();
}

void InstallEntryQuoting() {
    SetQuoteEntryTextFunction(&QuoteEntryTextInto);
}

void DictEntryGetPatternText(const DictEntryRecord& record, int block, int patternPosition, std::string& out) {
    const int row = DictEntryPatternRow(record, block, patternPosition);
    if (!row) return;
    const PatternRow& p = record.patterns[static_cast<size_t>(row)];
    out = "+";
    ForEachRow(record.cases, p.cases, [&](int c) {
        const CaseSlotRow& slot = record.cases[static_cast<size_t>(c)];
        out += ' ';
        if (slot.optional) out += '(';
        out += std::to_string(slot.caseNumber);
        out += '/';
        bool fillerText = false;
        if (slot.fillerKind == kFillerFeatures) {
            AppendCodeList(record, slot.fillerFeatures, out);
        } else if (slot.fillerKind == kFillerText && slot.fillerTexts[0]) {
            out += DictEntryText(record, slot.fillerTexts[0]);
            out += '/';
            fillerText = true;
        }
        AppendCodeList(record, slot.codes, out);
        if (slot.particle) {
            out += DictEntryText(record, slot.particle);
        } else if (!fillerText || slot.codes.count) {
            // A filler text that ends the element keeps its '/': without it the text
            // would read back as the particle.
            DropTrailingSlash(out);
        }
        if (slot.optional) out += ')';
    });
    out += " $/";
    const size_t after = out.size();
    AppendCodeList(record, p.codes, out);
    AppendDetail(record, p.pos, p.detail, out);
    if (out.size() == after) out.resize(after - 2);
}

void DictEntryGetTranslationText(const DictEntryRecord& record, int block, int patternPosition,
                                 int translationPosition, std::string& out) {
    const int row = DictEntryTranslationRow(record, block, patternPosition, translationPosition);
    if (!row) return;
    std::vector<int> items;
    ForEachRow(record.items, record.translations[static_cast<size_t>(row)].items,
               [&](int i) { items.push_back(i); });
    auto caseOf = [&](size_t i) { return record.items[static_cast<size_t>(items[i])].caseNumber; };
    out = "=";
    for (size_t i = 0; i < items.size(); ++i) {
        const ItemRow& item = record.items[static_cast<size_t>(items[i])];
        const int16_t group = item.caseNumber;
        const bool sameBefore = i > 0 && caseOf(i - 1) == group;
        const bool sameAfter = i + 1 < items.size() && caseOf(i + 1) == group;
        out += ' ';
        if (group >= 2 && !sameBefore && sameAfter) out += '(';
        if (item.mark) out += "^ ";
        if (item.word) {
            if (item.atFlag) out += '@';
            const char* word = DictEntryText(record, item.word);
            AppendQuoted(word, WriterQuoteFor(word), out);
        } else {
            out += std::to_string(item.caseNumber);
        }
        out += '/';
        DictEntryAppendCode(item.epos, out);
        AppendItemDetail(record, item, out);
        AppendCodeList(record, item.codes, out);
        DictEntryAppendCode(item.an, out);
        DropTrailingSlash(out);
        if (group >= 2 && sameBefore && !sameAfter) out += ')';
    }
}

int DictEntryCheckTokenLengths(const char* text) {
    if (!text) return 0;
    constexpr size_t kLimit = 250;
    for (std::string_view field : detail::SplitEntryFields(text)) {
        detail::EntryTokenizer tokens(field);
        while (!tokens.AtEnd()) {
            const size_t start = tokens.position();
            const detail::EntryToken token = tokens.Next();
            if (token.kind == detail::TokenKind::None) {
                if (field.size() - start > kLimit) return -1;
                break;
            }
            if (tokens.position() - start > kLimit) return -1;
        }
    }
    return 0;
}

}  // namespace tq
