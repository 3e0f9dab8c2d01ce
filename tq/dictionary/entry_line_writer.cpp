// The canonical pattern and translation lines, the quoting of entry texts and the
// token-length check.
#include <cstring>
#include <string>
#include <vector>

#include "tq/core/dialog_text_utils.h"
#include "tq/core/sjis_chars.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/detail/entry_code_text.h"
#include "tq/dictionary/detail/entry_tokens.h"
#include "tq/dictionary/entry_syntax.h"

namespace tq {

namespace {

using detail::AppendCodeList;
using detail::AppendQuotedText;
using detail::LineValueQuoteFor;

// Drops the '/' that ends the line so far (codes are written with a '/' behind each).
void DropTrailingSlash(std::string& out) {
    if (!out.empty() && out.back() == '/') out.pop_back();
}

}  // namespace

// Appends the code's name and a '/'. A code without a row or without any name adds nothing, not
// even the '/'.
void DictEntryAppendCode(int16_t code, std::string& out) {
    const AttrKindRow* kind = nullptr;
    const AttrCodeRow* row = AttrCodeEntry(code, &kind);
    if (!row) return;
    const std::string& name = row->codeName.empty() ? row->jpName : row->codeName;
    if (name.empty()) return;
    if (row->kind == kKindEpos && name.compare(0, 2, "E_") == 0) {
        // Copies from position 2 to the end, so a name "E_X" is written as "X". ReadItemCodes puts
        // the prefix back when it looks the name up.
        out.append(name, 2);
    } else {
        out += name;
    }
    out += '/';
}

void DictEntryFormatCode(const DictEntryRecord& record, int kind, int textId, std::string& out, bool quote) {
    detail::AppendValue(record, kind, textId, out, quote ? &LineValueQuoteFor : nullptr);
}

char DictEntryQuoteCharFor(const char* text) {
    return text ? detail::ByteQuoteFor(text) : 0;
}

// A null text leaves `out` as it is.
void QuoteEntryText(const char* text, std::string& out) {
    if (text) AppendQuotedText(text, detail::SourceQuoteFor(text), out);
}

// `out` must have room for the quoted text and its terminator. The result points at that
// terminator, so a further text can be written from there.
char* QuoteEntryTextInto(const char* text, char* out) {
    std::string quoted;
    QuoteEntryText(text, quoted);
    std::memcpy(out, quoted.c_str(), quoted.size() + 1);
    return out + quoted.size();
}

void InstallEntryQuoting() {
    SetQuoteEntryTextFunction(&QuoteEntryTextInto);
}

// Replaces `out`, but leaves it untouched when the block has no such pattern.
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
            // The filler comes before the codes and the particle last, because
            // ReadCaseCodesAndTexts takes a closing text without '/' as the particle.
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
    detail::AppendDetailCodes(record, p.pos, p.detail, out, &LineValueQuoteFor);
    // With no codes the "$/" is taken off again and the blank before it stays: "+ 1 $/" is cut
    // from six characters to "+ 1 ".
    if (out.size() == after) out.resize(after - 2);
}

void DictEntryGetTranslationText(const DictEntryRecord& record, int block, int patternPosition,
                                 int translationPosition, std::string& out) {
    const int row = DictEntryTranslationRow(record, block, patternPosition, translationPosition);
    if (!row) return;
    const std::vector<int> items = detail::TranslationItems(record, row);
    out = "=";
    for (size_t i = 0; i < items.size(); ++i) {
        const ItemRow& item = record.items[static_cast<size_t>(items[i])];
        const detail::GroupBrackets brackets = detail::GroupBracketsAt(record, items, i);
        out += ' ';
        if (brackets.open) out += '(';
        // The blank makes the mark a field of its own; ReadItem returns 0 for it and carries the
        // mark over to the word that follows.
        if (item.mark) out += "^ ";
        if (item.word) {
            if (item.atFlag) out += '@';
            const char* word = DictEntryText(record, item.word);
            AppendQuotedText(word, LineValueQuoteFor(word), out);
        } else {
            out += std::to_string(item.caseNumber);
        }
        out += '/';
        // The part of speech must come first. On reading back, several detail codes set a default
        // one when none is known, and the number of values for the kKindIt code depends on it.
        DictEntryAppendCode(item.epos, out);
        detail::AppendItemDetailCodes(record, item, out, &LineValueQuoteFor, true);
        AppendCodeList(record, item.codes, out);
        DictEntryAppendCode(item.an, out);
        // An item without codes ends as the bare word or number.
        DropTrailingSlash(out);
        if (brackets.close) out += ')';
    }
}

// Returns -1 as soon as one token is too long, otherwise 0, also for null. The length is the
// stretch of the field the tokenizer moves over, not the size of the token's text; 250 bytes pass
// and 251 do not.
int DictEntryCheckTokenLengths(const char* text) {
    if (!text) return 0;
    constexpr size_t kLimit = 250;
    for (std::string_view field : detail::SplitEntryFields(text)) {
        detail::EntryTokenizer tokens(field);
        while (!tokens.AtEnd()) {
            const size_t start = tokens.position();
            const detail::EntryToken token = tokens.Next();
            if (token.kind == detail::TokenKind::None) {
                // When no token can be read, the rest of the field is measured as one piece and
                // the field is left, so the loop cannot keep trying at the same place.
                if (field.size() - start > kLimit) return -1;
                break;
            }
            if (tokens.position() - start > kLimit) return -1;
        }
    }
    return 0;
}

}  // namespace tq
