/*
 * Turns an entry record into text lines, in entry syntax or in readable Japanese notation, as the
 * form given to the constructor decides. BlockLine stands alone, but PatternLine has to run before
 * the TranslationLine calls for the same pattern. It resets and fills the EntryWritingState, which
 * in the display form tells the translations whether the subject was left out, whether "be" may be
 * written and whether a "not" goes in front. Codes are compared by name and shown through the
 * label look-ups. A missing block, pattern or translation gives an empty line.
 */
#include "tq/dictionary_ui/entry_formatter.h"

#include <cstring>
#include <utility>
#include <vector>

#include "tq/core/sjis_chars.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/detail/entry_code_text.h"
#include "tq/dictionary/entry_syntax.h"
#include "tq/dictionary_ui/detail/sjis_literal.h"
#include "tq/dictionary_ui/lookup_labels.h"

namespace tq {

using detail::Sj;

namespace {

bool Is(int16_t code, const char* name) {
    return std::strcmp(EntryCodeName(code), name) == 0;
}

std::vector<int16_t> CodesOf(const DictEntryRecord& record, const ListHeader& list) {
    std::vector<int16_t> codes;
    ForEachRow(record.codes, list, [&](int cell) { codes.push_back(record.codes[static_cast<size_t>(cell)].value); });
    return codes;
}

bool HasCode(const DictEntryRecord& record, const ListHeader& list, const char* name) {
    for (int16_t code : CodesOf(record, list))
        if (Is(code, name)) return true;
    return false;
}

// An empty part adds nothing, not even the separator, so a code without a label leaves no gap:
// "a", "" and "b" joined by "," give "a,b".
void Join(std::string& out, const std::string& part, const char* separator) {
    if (part.empty()) return;
    if (!out.empty()) out += separator;
    out += part;
}

// Rewrites a code list without the codes the source form hides.
void DropHiddenCodes(DictEntryRecord& record, ListHeader& list) {
    std::vector<int16_t> kept;
    for (int16_t code : CodesOf(record, list))
        if (!IsHiddenSourceCode(EntryCodeName(code))) kept.push_back(code);
    if (kept.size() == static_cast<size_t>(list.count)) return;
    // The values in `kept` are copies, so they outlive the freed list and can be put back in their
    // old sequence. The return above spares this work when no code was hidden.
    DictEntryFreeCodeList(record, list);
    for (int16_t code : kept) DictEntryAddCode(record, list, 99, code);
}

// A word of the display form: a '|' turns the rest into a parenthesised part.
std::string DisplayWord(const char* word) {
    // Only the first bar is rewritten: "a|b" becomes "a(b)", and a second bar would stay inside
    // the parentheses.
    std::string out(word);
    const size_t bar = out.find('|');
    if (bar != std::string::npos) out = out.substr(0, bar) + "(" + out.substr(bar + 1) + ")";
    return out;
}

// Forms of an item detail row written as " [a,b,...]" (empty forms left out).
std::string FormList(const DictEntryRecord& record, const ItemDetailRow& detail, int first, int count) {
    // Reads `count` words of the row from index `first`. The forms "x", "" and "y" give " [x,y]";
    // when all are empty the brackets are dropped too.
    std::string list;
    for (int i = first; i < first + count; ++i) {
        const char* form = DictEntryText(record, detail.words[static_cast<size_t>(i)]);
        if (*form) Join(list, form, ",");
    }
    return list.empty() ? std::string() : " [" + list + "]";
}

const char* LabelOr(const char* label) {
    return label ? label : "";
}

}  // namespace

// The result is never null, so callers can hand it to strcmp or build a string from it without a
// check. Code 0 and a code without a table row both give the empty text.
const char* EntryCodeName(int16_t code) {
    const AttrCodeRow* row = code ? AttrCodeEntry(code) : nullptr;
    return row ? row->codeName.c_str() : "";
}

// Walks from the start, because a Shift-JIS trail byte can have the same value as an ordinary
// character and cannot be told apart from the end. With a one-byte character followed by two
// double-byte ones (5 bytes) and a limit of 4, `end` goes 1, 3 and stops before 5, leaving 3
// bytes.
void CutSjisText(std::string& text, size_t bytes) {
    if (text.size() <= bytes) return;
    size_t end = 0;
    while (end < text.size()) {
        const size_t width = IsSjisLeadByte(static_cast<unsigned char>(text[end])) && end + 1 < text.size() ? 2 : 1;
        if (end + width > bytes) break;
        end += width;
    }
    text.resize(end);
}

// The record is kept by reference, so it must outlive the formatter, and the lines follow later
// changes to it.
EntryFormatter::EntryFormatter(const DictEntryRecord& record, int form, ParticipleSource participle)
    : record_(record), form_(form), participle_(std::move(participle)) {}

std::string EntryFormatter::CodeLabels(const ListHeader& list) const {
    std::string out;
    for (int16_t code : CodesOf(record_, list)) Join(out, LabelOr(LookupCodeLabel(EntryCodeName(code))), ",");
    return out;
}

std::string EntryFormatter::FeatureLabels(const ListHeader& list, bool treeLabels) const {
    std::string out;
    for (int16_t code : CodesOf(record_, list)) {
        const char* name = EntryCodeName(code);
        Join(out, LabelOr(treeLabels ? FeatureLabelOfCode(name) : LookupSubjectFeatureLabel(name)), ",");
    }
    return out;
}

std::string EntryFormatter::BlockLine(int block) const {
    if (block < 0 || block >= record_.blockCount) return {};
    const PosBlock& b = record_.blocks[static_cast<size_t>(block)];
    const char* headword = DictEntryText(record_, b.headword);
    const char* variant = DictEntryText(record_, b.variant);
    if (form_ == kEntryFormSource) {
        // The reading goes after ':' so that the line reads back as it was stored.
        std::string out = "*";
        QuoteEntryText(headword, out);
        if (b.reading) {
            out += ':';
            QuoteEntryText(DictEntryText(record_, b.reading), out);
        }
        if (b.variant) {
            out += '|';
            QuoteEntryText(variant, out);
        }
        out += '/';
        DictEntryAppendCode(b.pos, out);
        if (b.pos == attr::kV || b.pos == attr::kA) DictEntryAppendCode(b.conj, out);
        return out;
    }
    std::string posName = EntryCodeName(b.pos);
    // For A and AD the label is looked up under both names run together, which is why the
    // conjugation is not added again after ':' below.
    if (b.pos == attr::kA || b.pos == attr::kAD) posName += EntryCodeName(b.conj);
    std::string out = LabelOr(LookupCodeLabel(posName.c_str()));
    if (const char* conj = LookupCodeLabel(EntryCodeName(b.conj)); conj && b.pos != attr::kA && b.pos != attr::kAD) {
        out += ':';
        out += conj;
    }
    out += Sj("】");
    out += headword;
    if (*variant) out += " [" + std::string(variant) + "]";
    return out;
}

std::string EntryFormatter::PatternLine(int block, int pattern, EntryWritingState& state) const {
    // The reset comes before the row check, so even a missing pattern leaves nothing of the
    // previous pattern in the state.
    state = EntryWritingState();
    const int row = DictEntryPatternRow(record_, block, pattern);
    if (!row) return {};
    const PatternRow& p = record_.patterns[static_cast<size_t>(row)];
    state.adjectivePattern = p.pos == attr::kA || p.pos == attr::kAD;
    state.beAllowed = !state.adjectivePattern;
    state.notNot = HasCode(record_, p.detail.codes, "DNOTNOT") || HasCode(record_, p.codes, "DNOTNOT");
    if (form_ == kEntryFormSource) return SourcePattern(block, pattern);
    return DisplayPattern(block, pattern, state);
}

// Dropping codes rewrites the lists inside the record, so this works on a copy and leaves the
// caller's record untouched. The copy lives on the heap and is made anew for each pattern line.
// Codes are dropped from the pattern, its cases and their filler features, but not from the
// pattern's detail list.
std::string EntryFormatter::SourcePattern(int block, int pattern) const {
    // The canonical line of a copy without the hidden codes.
    auto copy = std::make_unique<DictEntryRecord>(record_);
    const int row = DictEntryPatternRow(*copy, block, pattern);
    PatternRow& p = copy->patterns[static_cast<size_t>(row)];
    DropHiddenCodes(*copy, p.codes);
    ForEachRow(copy->cases, p.cases, [&](int c) {
        CaseSlotRow& slot = copy->cases[static_cast<size_t>(c)];
        DropHiddenCodes(*copy, slot.codes);
        DropHiddenCodes(*copy, slot.fillerFeatures);
    });
    std::string line;
    DictEntryGetPatternText(*copy, block, pattern, line);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return "  " + line;
}

std::string EntryFormatter::DisplayPattern(int block, int pattern, EntryWritingState& state) const {
    const PosBlock& b = record_.blocks[static_cast<size_t>(block)];
    const PatternRow& p = record_.patterns[static_cast<size_t>(DictEntryPatternRow(record_, block, pattern))];
    const bool particlePattern = b.pos == attr::kJSKAK || b.pos == attr::kJSTAI;
    const char* headword = DictEntryText(record_, b.headword);
    std::string out;
    ForEachRow(record_.cases, p.cases, [&](int c) {
        const CaseSlotRow& slot = record_.cases[static_cast<size_t>(c)];
        const char* particle = DictEntryText(record_, slot.particle);
        if (!particlePattern && slot.caseNumber == 1 && std::strcmp(particle, Sj("が")) == 0) {
            // The translations read this flag and leave out their bare case 1 item as well, so
            // both lines agree. The return only ends this case; the loop goes on with the next
            // one. Particle patterns keep their subject.
            state.subjectSuppressed = 1;
            return;
        }
        out += slot.optional ? "(" : " ";
        char filler = 0;
        // A filler letter may come from the filler's part of speech, from its feature codes or
        // from a literal text that is just that letter. The loop does not stop at a match, so a
        // later letter wins over an earlier one.
        for (const char* letter : {"S", "V", "A"}) {
            if (Is(slot.fillerPos, letter) || HasCode(record_, slot.fillerFeatures, letter) ||
                (slot.fillerKind == kFillerText && std::strcmp(DictEntryText(record_, slot.fillerTexts[0]), letter) == 0))
                filler = letter[0];
        }
        std::string features;
        if (slot.fillerKind == kFillerFeatures) {
            features = FeatureLabels(slot.fillerFeatures, particlePattern);
        } else if (slot.fillerKind == kFillerText && !filler) {
            // A literal that is itself a filler letter is not copied here, since the filler label
            // below stands for it.
            features = DictEntryText(record_, slot.fillerTexts[0]);
        }
        out += features;
        if (filler == 'S' || filler == 'V' || filler == 'A') {
            out += LabelOr(LookupFillerLabel(filler, particle));
        } else {
            // The wave dash holds the place of a filler that has no text. An optional case with
            // the particle "を", no features and no codes comes out as "(～を)", a required one as "
            // ～を".
            if (features.empty()) out += Sj("～");
            out += particle;
        }
        out += CodeLabels(slot.codes);
        if (slot.optional) out += ")";
    });
    if (p.pos == attr::kV) out += std::string(" ") + headword;
    Join(out, CodeLabels(p.codes), ",");
    std::string detail;
    // The detail depends on the part of speech of the block, not of the pattern: N lists feature
    // labels, A puts subject features in angle brackets such as "<a/b>", and D takes its labels
    // from three words of the detail row. Other blocks get none.
    switch (b.pos) {
        case attr::kN:
            detail = FeatureLabels(p.detail.codes, true);
            break;
        case attr::kA: {
            std::string labels;
            for (int16_t code : CodesOf(record_, p.detail.codes))
                Join(labels, LabelOr(LookupSubjectFeatureLabel(EntryCodeName(code))), "/");
            if (!labels.empty()) detail = "<" + labels + ">";
            break;
        }
        case attr::kD: {
            for (int index : {kDetailMpos, kDetailTense, kDetailFneg}) {
                const int16_t code = p.detail.words[static_cast<size_t>(index)];
                if (!code) continue;
                std::string label = LookupCodeLabel(EntryCodeName(code)) ? LookupCodeLabel(EntryCodeName(code))
                                                                          : AttrCodeEntry(code)->jpName;
                if (Is(code, "DNOTNOT")) {
                    // In a D block this code sits in a detail word, which the check of the code
                    // lists in PatternLine does not look at, so the flag is set here for the
                    // translations.
                    state.notNot = true;
                    label = headword + label;
                }
                Join(detail, label, ",");
            }
            break;
        }
        default:
            break;
    }
    if (!detail.empty()) out += " " + detail;
    return out;
}

std::string EntryFormatter::TranslationLine(int block, int pattern, int translation, EntryWritingState& state) const {
    if (!DictEntryTranslationRow(record_, block, pattern, translation)) return {};
    if (form_ == kEntryFormSource) {
        std::string line;
        DictEntryGetTranslationText(record_, block, pattern, translation, line);
        return "    " + line;
    }
    return DisplayTranslation(block, pattern, translation, state);
}

std::string EntryFormatter::DisplayTranslation(int block, int pattern, int translation,
                                               EntryWritingState& state) const {
    const PosBlock& b = record_.blocks[static_cast<size_t>(block)];
    const bool particlePattern = b.pos == attr::kJSKAK || b.pos == attr::kJSTAI;
    const std::vector<int> items =
        detail::TranslationItems(record_, DictEntryTranslationRow(record_, block, pattern, translation));
    // Set again for each translation, because the words of the previous one may have changed it.
    // subjectSuppressed is not reset, so an of-to or for-to note also affects the later
    // translations of the pattern.
    state.beAllowed = !state.adjectivePattern;
    std::string out;
    std::string countLabel;
    if (state.notNot) out += " not ～";
    bool closeAfterNext = false;
    // The blank that would go between an opening parenthesis and what follows it.
    bool afterOpening = false;
    // Gives a blank except straight after a group's opening parenthesis, and clears the mark as it
    // does so. A group starting with the word "x" is therefore written " (x" and the word after it
    // gets its blank again.
    auto space = [&] { return std::exchange(afterOpening, false) ? "" : " "; };
    for (size_t i = 0; i < items.size(); ++i) {
        const ItemRow& item = record_.items[static_cast<size_t>(items[i])];
        const detail::GroupBrackets brackets = detail::GroupBracketsAt(record_, items, i);
        // A preposition opens a parenthesis that closes after the item following it, so the
        // request is taken over here before this item can make its own. The items "look", "at" as
        // E_P and a bare case give " look (at ～)".
        const bool closeHere = closeAfterNext;
        closeAfterNext = false;
        if (brackets.open) {
            out += " (";
            afterOpening = true;
        }
        if (item.word) {
            const char* word = DictEntryText(record_, item.word);
            // In an adjective pattern "be" is written only if the last word before it was "it" or
            // "there". The words "be", "kind" give " kind", while "it", "be", "kind" give " it be
            // kind".
            if (std::strcmp(word, "be") == 0 && !state.beAllowed) continue;
            if (state.adjectivePattern)
                state.beAllowed = std::strcmp(word, "it") == 0 || std::strcmp(word, "there") == 0;
            if (item.an) out += LabelOr(LookupCodeLabel(EntryCodeName(item.an)));
            const ItemDetailRow* detailRow =
                item.detail > 0 && item.detail < kItemDetailRows ? &record_.itemDetails[static_cast<size_t>(item.detail)]
                                                                  : nullptr;
            // The label goes in front of the whole line built so far, not directly before this
            // noun.
            if (item.epos == attr::kE_N && detailRow && detailRow->words[kDetailDefinite])
                out = LabelOr(LookupCodeLabel("DEF")) + out;
            if (item.epos == attr::kE_P && !particlePattern) {
                out += space();
                out += "(" + DisplayWord(word);
                closeAfterNext = true;
            } else {
                out += space() + DisplayWord(word);
            }
            if (detailRow) {
                switch (item.epos) {
                    case attr::kE_N: {
                        const char* plural = DictEntryText(record_, detailRow->words[kDetailIt]);
                        if (*plural) out += " [" + std::string(Sj("複数形")) + "=" + plural + "]";
                        // The number code overrides the count code when both are set, and a later
                        // noun overrides an earlier one. The label is held back and written once,
                        // at the very end of the line.
                        for (int index : {kDetailCount, kDetailNumber})
                            if (const int16_t code = detailRow->words[static_cast<size_t>(index)])
                                countLabel = LabelOr(LookupCodeLabel(EntryCodeName(code)));
                        break;
                    }
                    case attr::kE_V:
                        out += FormList(record_, *detailRow, 0, 4);
                        break;
                    case attr::kE_A:
                        for (int index : {kDetailUsage, kDetailAloc})
                            if (const int16_t code = detailRow->words[static_cast<size_t>(index)])
                                out += LabelOr(LookupCodeLabel(EntryCodeName(code)));
                        out += FormList(record_, *detailRow, 0, 2);
                        break;
                    case attr::kE_D: {
                        const int16_t place = detailRow->words[kDetailDloc];
                        if (Is(place, "sentbeg")) out += std::string(", ") + Sj("文頭で");
                        if (Is(place, "sentend")) out += Sj(" 文末で");
                        out += FormList(record_, *detailRow, 0, 2);
                        break;
                    }
                    default:
                        break;
                }
            }
            for (int16_t code : CodesOf(record_, item.codes)) {
                const std::string name = EntryCodeName(code);
                if (name == "PAS") {
                    std::string participle;
                    // A stored form is preferred, and the participle source is asked only when
                    // there is none. With "taken" in word 1 of the detail row, a PAS code on the
                    // verb adds " be taken".
                    if (detailRow && item.epos == attr::kE_V)
                        participle = DictEntryText(record_, detailRow->words[1]);
                    if (participle.empty() && participle_) participle = participle_(word);
                    out += " be " + participle;
                } else if (name == "of-to" || name == "for-to") {
                    out += name == "of-to" ? Sj(" of～ to…") : Sj(" for～ to…");
                    // The note already mentions the subject's place, so bare case 1 items after it
                    // are left out. The value 2 also lets a caller tell this from a dropped "が"
                    // and use OfToPatternText for the pattern.
                    state.subjectSuppressed = 2;
                } else if (name.compare(0, 4, "ones") == 0 && name != "oneself") {
                    out += " one's";
                } else if (const char* label = LookupCodeLabel(name.c_str())) {
                    out += std::string("  ") + label;
                }
            }
        } else {
            state.caseInUse = item.caseNumber;
            const std::string labels = CodeLabels(item.codes);
            // A case 1 item with codes of its own is still written, because its labels say more
            // than the bare subject would.
            if (item.caseNumber == 1 && state.subjectSuppressed && item.codes.count == 0) {
                // The subject stays out of the line, as it did in the pattern.
            } else {
                out += space();
                out += labels.empty() ? std::string(Sj("～")) : labels;
            }
        }
        // The preposition's parenthesis closes before the group's, as it was opened inside it.
        if (closeHere) out += ")";
        if (brackets.close) out += ")";
    }
    // A preposition that ends the line has no following item to close its parenthesis, so it is
    // closed here.
    if (closeAfterNext) out += ")";
    out += countLabel;
    return out;
}

std::string EntryFormatter::OfToPatternText(int block, int pattern) const {
    const int row = DictEntryPatternRow(record_, block, pattern);
    if (!row) return {};
    const PatternRow& p = record_.patterns[static_cast<size_t>(row)];
    std::string subject;
    ForEachRow(record_.cases, p.cases, [&](int c) {
        const CaseSlotRow& slot = record_.cases[static_cast<size_t>(c)];
        // The first case 1 slot that yields labels supplies the subject; one without labels does
        // not stop the search.
        if (slot.caseNumber == 1 && subject.empty()) subject = FeatureLabels(slot.fillerFeatures, false);
    });
    if (subject.empty()) subject = Sj("～");
    return " " + subject + Sj("が…するのは") + DictEntryText(record_, record_.blocks[static_cast<size_t>(block)].headword);
}

}  // namespace tq
