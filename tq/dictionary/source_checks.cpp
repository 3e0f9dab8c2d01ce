/*
 * Builds a dictionary entry record step by step and checks its codes, cases and words as they
 * arrive. The Begin and Add functions allocate rows and leave their indexes in SourceContext, and
 * the Apply functions write codes to the row that is current there. The part of speech must be
 * settled before a pattern starts, because the pattern copies it, and the cases must be finished
 * before the translations, which are checked against the case count. BuildEntryFromPair runs this
 * sequence for one plain pair, and RecheckEntry replays a stored record through it.
 */
#include "tq/dictionary/source_checks.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "tq/core/sjis_text.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/dict_entry_state.h"
#include "tq/dictionary/ending_rules.h"
#include "tq/dictionary/entry_source_writer.h"

namespace tq {

namespace {

// The Shift-JIS texts of the checks.
struct CheckTexts {
    std::string unknownCode = SjisText("`%s' は存在しないコードです").str();
    // Refusal by place: the code exists, but the headword, pattern, case or item it was given to
    // cannot take it.
    std::string notHere = SjisText("`%s' はここでは指定できません").str();
    std::string wrongPos = SjisText("`%s' はこの品詞には指定できません").str();
    std::string featureWrongPos = SjisText("意味素性 `%s' はこの品詞には指定できません").str();
    std::string unknownName = SjisText("`%s=' は存在しないコードです").str();
    std::string nameNotHere = SjisText("`%s=' はここでは指定できません").str();
    std::string nameTwice = SjisText("`%s=' が二重に定義されています").str();
    std::string particle = SjisText("格助詞 `%s' はサポートしていません").str();
    std::string endingPos = SjisText("見出し語の語尾と品詞があっていません").str();
    std::string endingClass = SjisText("見出し語の語尾と活用型があっていません").str();
    // Used when the part of speech was implied by a noun or adverb detail code and not given by a
    // code of its own.
    std::string inferredPos = SjisText("推定された品詞とコードがあっていません").str();
    std::string noSuchCase = SjisText("日本語パターンにない格番号が使用されています").str();
    std::string noWord = SjisText("訳語が存在しません").str();
    // The %d here and in caseMissing is the case number that FinishSourceTranslation passes to its
    // fail lambda.
    std::string caseTwice = SjisText("格番号 %d が二重に参照されています").str();
    std::string needVerb = SjisText("活用語には必ず動詞が必要です").str();
    std::string caseMissing = SjisText("格番号 %d が訳語に存在しません").str();
    std::string noTranslation = SjisText("パターンに訳が存在しません").str();
    // Not a message: the particle that PutDefaultCase stores in the slot it adds.
    std::string ga = SjisText("が").str();
};

// Built on the first call and kept for the rest of the run, so the c_str() pointers handed to the
// reporter stay valid.
const CheckTexts& Texts() {
    static const CheckTexts texts;
    return texts;
}

// Error must not return here: coming back from a [[noreturn]] function is undefined behaviour, and
// Alloc and AddText would go on with row or id 0.
[[noreturn]] void Overflow(SourceContext& ctx) {
    ctx.reporter.Error(kSrcMsgOverflow);
}

// A result of 0 means a full table, because index 0 stands for "none" in the rows and in ctx. The
// tables are fixed arrays, so references to rows taken earlier stay valid while more rows are
// allocated.
template <class Row, size_t N>
int Alloc(SourceContext& ctx, std::array<Row, N>& table) {
    const int row = DictEntryAllocRow(table);
    if (!row) Overflow(ctx);
    return row;
}

int16_t AddText(SourceContext& ctx, const char* text) {
    const int id = DictEntryAddText(ctx.record, text);
    if (!id) Overflow(ctx);
    return static_cast<int16_t>(id);
}

void AddCode(SourceContext& ctx, ListHeader& list, int16_t code) {
    if (!DictEntryAddCode(ctx.record, list, 99, code)) Overflow(ctx);
}

PosBlock& Block(SourceContext& ctx) {
    return ctx.record.blocks[static_cast<size_t>(ctx.block)];
}

PatternRow& Pattern(SourceContext& ctx) {
    return ctx.record.patterns[static_cast<size_t>(ctx.pattern)];
}

// Meaningful only after AddTranslationWord or AddCaseReference has set ctx.item;
// BeginSourceTranslation puts it back to 0.
ItemRow& Item(SourceContext& ctx) {
    return ctx.record.items[static_cast<size_t>(ctx.item)];
}

// Looks a code up without leaving the entry library's last error behind.
int FindCode(const std::string& name, int16_t& code) {
    const int saved = DictEntryLastError();
    const int kind = DictEntryFindCode(name.c_str(), &code);
    SetDictEntryError(saved);
    return kind;
}

// Null for an unknown name. Like FindCode it restores the last error, so a failed lookup shows
// only in the result.
const AttrKindRow* FindKind(const std::string& name) {
    const int saved = DictEntryLastError();
    const AttrKindRow* kind = DictEntryFindValue(name.c_str());
    SetDictEntryError(saved);
    return kind;
}

// Only-N and only-D: an unset part of speech becomes the wanted one.
void OnlyPos(SourceContext& ctx, int16_t& pos, int16_t wanted, const std::string& name) {
    // A person code on a headword without a part of speech makes it kN; a tense code after that
    // wants kD and is reported.
    if (!pos) {
        pos = wanted;
    } else if (pos != wanted) {
        ctx.reporter.Errorf(Texts().wrongPos.c_str(), name.c_str());
    }
}

// The default is reached only for kKindTense, because both callers first pass the kind through
// IsNounDetail or IsAdverbDetail. A kind added to those two needs its own case here.
int DetailWordOf(int kind) {
    switch (kind) {
        case kKindPerson: return kDetailPerson;
        case kKindSex: return kDetailSex;
        case kKindNounType: return kDetailNounType;
        case kKindMpos: return kDetailMpos;
        case kKindFneg: return kDetailFneg;
        default: return kDetailTense;
    }
}

bool IsNounDetail(int kind) {
    return kind == kKindPerson || kind == kKindSex || kind == kKindNounType;
}

bool IsAdverbDetail(int kind) {
    return kind == kKindMpos || kind == kKindFneg || kind == kKindTense;
}

// The order of the codes counts: a feature code needs the part of speech to be set already, while
// a noun or adverb detail code can set it itself through OnlyPos.
void ApplyHeadwordCode(SourceContext& ctx, int kind, int16_t code, const std::string& name) {
    PosBlock& b = Block(ctx);
    if (kind == kKindPos) {
        const int16_t allowed[] = {attr::kV, attr::kA, attr::kN, attr::kD, attr::kJSKAK, attr::kJSTAI};
        if (std::find(std::begin(allowed), std::end(allowed), code) == std::end(allowed))
            ctx.reporter.Error(kSrcMsgPosClass);
        // A second part-of-speech code is refused even when it equals the first.
        if (ctx.posByCode) ctx.reporter.Error(kSrcMsgPosTwice);
        // b.pos can be set while posByCode is false when a detail code came first: after a person
        // code the block is kN, so a following kV is reported here.
        if (b.pos && b.pos != code) ctx.reporter.Error(kSrcMsgPosCode);
        b.pos = code;
        ctx.posByCode = true;
    } else if (kind == kKindIt) {
        if (ctx.conjByCode) ctx.reporter.Error(kSrcMsgClassTwice);
        if (b.conj && b.conj != code) ctx.reporter.Error(kSrcMsgPosCode);
        b.conj = code;
        ctx.conjByCode = true;
    } else if (kind == kKindFeat) {
        if (b.pos != attr::kD && b.pos != attr::kA && b.pos != attr::kN) ctx.reporter.Error(kSrcMsgPosCode);
        AddCode(ctx, b.detail.codes, code);
    } else if (IsNounDetail(kind) || IsAdverbDetail(kind)) {
        OnlyPos(ctx, b.pos, IsNounDetail(kind) ? attr::kN : attr::kD, name);
        b.detail.words[static_cast<size_t>(DetailWordOf(kind))] = code;
    } else {
        ctx.reporter.Errorf(Texts().notHere.c_str(), name.c_str());
    }
}

// Works like the headword version, but p.pos was copied from the block by BeginSourcePattern, and
// part-of-speech and class codes end in the last branch as not allowed here.
void ApplyPatternCode(SourceContext& ctx, int kind, int16_t code, const std::string& name) {
    PatternRow& p = Pattern(ctx);
    if (kind == kKindFeat) {
        if (p.pos != attr::kD && p.pos != attr::kA && p.pos != attr::kN)
            ctx.reporter.Errorf(Texts().featureWrongPos.c_str(), name.c_str());
        AddCode(ctx, p.detail.codes, code);
    } else if (kind == kKindRinfo) {
        if (p.pos == attr::kJSKAK || p.pos == attr::kJSTAI) ctx.reporter.Errorf(Texts().wrongPos.c_str(), name.c_str());
        AddCode(ctx, p.codes, code);
    } else if (IsNounDetail(kind) || IsAdverbDetail(kind)) {
        OnlyPos(ctx, p.pos, IsNounDetail(kind) ? attr::kN : attr::kD, name);
        p.detail.words[static_cast<size_t>(DetailWordOf(kind))] = code;
    } else {
        ctx.reporter.Errorf(Texts().notHere.c_str(), name.c_str());
    }
}

// Features are refused once the slot's filler is a text. Several feature codes gather in one list,
// while a later part-of-speech code replaces the earlier fillerPos.
void ApplyCaseCode(SourceContext& ctx, int kind, int16_t code, const std::string& name) {
    CaseSlotRow& slot = ctx.record.cases[static_cast<size_t>(ctx.caseSlot)];
    if (kind == kKindFeat) {
        if (slot.fillerKind == kFillerText) ctx.reporter.Error(kSrcMsgSyntax2);
        slot.fillerKind = kFillerFeatures;
        AddCode(ctx, slot.fillerFeatures, code);
    } else if (kind == kKindRinfo) {
        AddCode(ctx, slot.codes, code);
    } else if (kind == kKindPos) {
        slot.fillerPos = code;
    } else {
        ctx.reporter.Errorf(Texts().notHere.c_str(), name.c_str());
    }
}

// Allocates the detail row on first use and records its index in the item. setEpos reads that
// index as the sign that the part of speech is fixed, so call this only after the checks have
// passed.
ItemDetailRow& DetailRow(SourceContext& ctx, ItemRow& item) {
    if (!item.detail) item.detail = static_cast<int16_t>(Alloc(ctx, ctx.record.itemDetails));
    return ctx.record.itemDetails[static_cast<size_t>(item.detail)];
}

// Sets the English part of speech to `wanted` when unset, keeps one of `kept`, and
// reports any other as the wrong part of speech.
void RequireEpos(SourceContext& ctx, ItemRow& item, int16_t wanted, std::initializer_list<int16_t> kept,
                 const std::string& name) {
    if (!item.epos) {
        item.epos = wanted;
        return;
    }
    if (item.epos == wanted || std::find(kept.begin(), kept.end(), item.epos) != kept.end()) return;
    ctx.reporter.Errorf(Texts().wrongPos.c_str(), name.c_str());
}

void ApplyItemCode(SourceContext& ctx, int kind, int16_t code, const std::string& name) {
    ItemRow& item = Item(ctx);
    auto needWord = [&] {
        // An item without a word is a case reference, which cannot carry noun, adjective or adverb
        // details.
        if (!item.word) ctx.reporter.Errorf(Texts().notHere.c_str(), name.c_str());
    };
    // The detail row is laid out by the English part of speech: once it holds something,
    // the part of speech stays.
    auto setEpos = [&](int16_t epos) {
        // A code for which EnglishPosOf gives 0 is refused. Setting the same part of speech again
        // is allowed even with a detail row.
        if (!epos || (item.detail && item.epos && item.epos != epos))
            ctx.reporter.Errorf(Texts().wrongPos.c_str(), name.c_str());
        item.epos = epos;
    };
    switch (kind) {
        case kKindPos: setEpos(EnglishPosOf(code)); return;
        case kKindEpos: setEpos(code); return;
        case kKindGinfo: AddCode(ctx, item.codes, code); return;
        case kKindAn: item.an = code; return;
        case kKindNumber:
        case kKindCount:
        case kKindIndefinite:
        case kKindDefinite: {
            needWord();
            // An unset item becomes a noun before DetailRow allocates; the empty list means that
            // no other part of speech is kept.
            RequireEpos(ctx, item, attr::kE_N, {}, name);
            const int word = kind == kKindCount      ? kDetailCount
                             : kind == kKindNumber   ? kDetailNumber
                             : kind == kKindIndefinite ? kDetailIndefinite
                                                       : kDetailDefinite;
            DetailRow(ctx, item).words[static_cast<size_t>(word)] = code;
            return;
        }
        case kKindUsage:
        case kKindAloc:
            needWord();
            RequireEpos(ctx, item, attr::kE_A, {attr::kE_DM, attr::kE_QA}, name);
            DetailRow(ctx, item).words[kind == kKindAloc ? kDetailAloc : kDetailUsage] = code;
            return;
        case kKindDloc:
            needWord();
            RequireEpos(ctx, item, attr::kE_D, {attr::kE_QD}, name);
            DetailRow(ctx, item).words[kDetailDloc] = code;
            return;
        default: ctx.reporter.Errorf(Texts().notHere.c_str(), name.c_str());
    }
}

// Number of leading detail words that hold inflected forms. With 0, ApplyItemValue finds no free
// slot and reports the first IT value as one form too many.
int FormCountOf(int16_t epos) {
    switch (epos) {
        case attr::kE_N: return 1;
        case attr::kE_V: return 4;
        case attr::kE_A:
        case attr::kE_DM:
        case attr::kE_QA:
        case attr::kE_D:
        case attr::kE_QD: return 2;
        default: return 0;
    }
}

// name=value on a translation item: DE and NI take a text, IT takes the inflected forms.
void ApplyItemValue(SourceContext& ctx, const std::string& name, const std::string& value, int position, bool last) {
    const AttrKindRow* kind = FindKind(name);
    // The next statement reads through kind, so this relies on Errorf not returning for an unknown
    // name.
    if (!kind) ctx.reporter.Errorf(Texts().unknownName.c_str(), name.c_str());
    if (kind->kind != kKindIt && kind->kind != kKindDe && kind->kind != kKindNi)
        ctx.reporter.Errorf(Texts().nameNotHere.c_str(), name.c_str());
    ItemRow& item = Item(ctx);
    if (!item.word) ctx.reporter.Errorf(Texts().nameNotHere.c_str(), name.c_str());
    if (kind->kind == kKindDe || kind->kind == kKindNi) {
        RequireEpos(ctx, item, attr::kE_N, {}, name);
        // For DE and NI the detail word holds a text id, not a code; a value other than 0 means
        // the name was already given.
        int16_t& text = DetailRow(ctx, item).words[kind->kind == kKindDe ? kDetailDe : kDetailNi];
        if (text) ctx.reporter.Errorf(Texts().nameTwice.c_str(), name.c_str());
        text = AddText(ctx, value.c_str());
        return;
    }
    if (!item.epos) item.epos = attr::kE_N;
    const int forms = FormCountOf(item.epos);
    ItemDetailRow& d = DetailRow(ctx, item);
    // Position 0 starts a list, so a form already stored means a second IT list for the same word.
    // Later positions expect words[0] to be filled.
    if (position == 0 && d.words[0]) ctx.reporter.Errorf(Texts().nameTwice.c_str(), name.c_str());
    // The first empty slot is taken. A verb has 4: values 0 to 3 fill slots 0 to 3, and a fifth
    // finds slot 4 and is too many. A list ending after three values stops at slot 2, and 2 + 1 <
    // 4 is too few.
    int slot = 0;
    while (slot < forms && d.words[static_cast<size_t>(slot)]) ++slot;
    if (slot >= forms) ctx.reporter.Error(kSrcMsgManyForms);
    d.words[static_cast<size_t>(slot)] = AddText(ctx, value.c_str());
    // Replaces a count code set earlier; one applied afterwards wins.
    if (item.epos == attr::kE_N) d.words[kDetailCount] = attr::kCountC;
    if (last && slot + 1 < forms) ctx.reporter.Error(kSrcMsgFewForms);
}

void ApplyResolved(SourceContext& ctx, int position, int kind, int16_t code, const std::string& name) {
    switch (position) {
        case kCodesOnHeadword: ApplyHeadwordCode(ctx, kind, code, name); break;
        case kCodesOnPattern: ApplyPatternCode(ctx, kind, code, name); break;
        case kCodesOnCase: ApplyCaseCode(ctx, kind, code, name); break;
        default: ApplyItemCode(ctx, kind, code, name); break;
    }
}

// Appends a case slot numbered 1 with the particle "が" first in the current pattern.
void PutDefaultCase(SourceContext& ctx) {
    // ctx.caseSlot is not moved to the new row, so it still names the slot last added by
    // AddCaseElement.
    const int row = Alloc(ctx, ctx.record.cases);
    CaseSlotRow& slot = ctx.record.cases[static_cast<size_t>(row)];
    slot.caseNumber = 1;
    slot.particle = AddText(ctx, Texts().ga.c_str());
    DictEntryLinkRow(ctx.record.cases, Pattern(ctx).cases, -1, row);
}

int NewItem(SourceContext& ctx) {
    return Alloc(ctx, ctx.record.items);
}

ListHeader& Items(SourceContext& ctx) {
    return ctx.record.translations[static_cast<size_t>(ctx.translation)].items;
}

}  // namespace

// The record is cleared before the headword is added, so `headword` must not point into that same
// record. The resets keep counts, flags and row indexes of a previous entry from leaking into this
// one.
void BeginSourceEntry(SourceContext& ctx, const char* headword) {
    DictEntryRecord& r = ctx.record;
    DictEntryClear(r);
    r.headword = AddText(ctx, headword);
    r.blockCount = 1;
    r.blocks[0] = PosBlock();
    r.blocks[0].headword = r.headword;
    ctx.block = 0;
    ctx.pattern = ctx.translation = ctx.caseSlot = ctx.item = 0;
    ctx.patternCount = ctx.patternLines = ctx.translationLines = 0;
    ctx.posByCode = ctx.conjByCode = false;
    ctx.group = SourceGroup::None;
    ctx.groupCase = 0;
    ctx.groupItems.clear();
    ctx.firstWordDone = false;
}

// Copies the block's part of speech as it stands now, so InferPosFromHeadword has to run first; a
// later change of the block does not reach the pattern.
void BeginSourcePattern(SourceContext& ctx) {
    const int row = Alloc(ctx, ctx.record.patterns);
    ctx.record.patterns[static_cast<size_t>(row)].pos = Block(ctx).pos;
    DictEntryLinkRow(ctx.record.patterns, Block(ctx).patterns, 9999, row);
    ctx.pattern = row;
    ++ctx.patternCount;
    ctx.translation = 0;
    ctx.caseSlot = 0;
}

// Keeps the slots in number order whatever the order of the calls. With slots 1 and 3 present,
// adding 2 counts one slot not above it, so the row is linked after index 0 and the list becomes
// 1, 2, 3. An equal number goes behind its twin, and FinishSourcePattern then reports the list.
void AddCaseElement(SourceContext& ctx, int number) {
    const int row = Alloc(ctx, ctx.record.cases);
    ctx.record.cases[static_cast<size_t>(row)].caseNumber = static_cast<int16_t>(number);
    ListHeader& cases = Pattern(ctx).cases;
    int before = 0;
    ForEachRow(ctx.record.cases, cases, [&](int c) {
        if (ctx.record.cases[static_cast<size_t>(c)].caseNumber <= number) ++before;
    });
    DictEntryLinkRow(ctx.record.cases, cases, before - 1, row);
    ctx.caseSlot = row;
}

// The word must be known as a case code before the slot is touched, so a refused particle leaves
// the old one in place.
void SetCaseParticle(SourceContext& ctx, const char* word) {
    int16_t code = 0;
    if (FindCode(word, code) != kKindCase) ctx.reporter.Errorf(Texts().particle.c_str(), word);
    CaseSlotRow& slot = ctx.record.cases[static_cast<size_t>(ctx.caseSlot)];
    DictEntryFreeText(ctx.record, slot.particle);
    // Cleared before AddText, which may report an overflow; otherwise the slot would still name
    // the freed text.
    slot.particle = 0;
    slot.particle = AddText(ctx, word);
}

void MarkCaseOptional(SourceContext& ctx) {
    ctx.record.cases[static_cast<size_t>(ctx.caseSlot)].optional = 1;
}

// A translation that comes before any pattern gets a default one, finished at once so that a verb
// or adjective has its case 1. BuildEntryFromPair depends on this, as it begins no pattern itself.
void BeginSourceTranslation(SourceContext& ctx) {
    if (ctx.patternCount == 0) {
        BeginSourcePattern(ctx);
        FinishSourcePattern(ctx);
    }
    const int row = Alloc(ctx, ctx.record.translations);
    DictEntryLinkRow(ctx.record.translations, Pattern(ctx).translations, 9999, row);
    ctx.translation = row;
    ctx.item = 0;
    // A group left open by the previous translation ends here.
    ctx.group = SourceGroup::None;
    ctx.groupCase = 0;
    ctx.groupItems.clear();
    ctx.firstWordDone = false;
}

// Only the first word takes its English part of speech from the pattern; later words get none
// here.
void AddTranslationWord(SourceContext& ctx, const char* word) {
    const int row = NewItem(ctx);
    ItemRow& item = ctx.record.items[static_cast<size_t>(row)];
    item.word = AddText(ctx, word);
    if (!ctx.firstWordDone) {
        const int16_t pos = Pattern(ctx).pos;
        // An opening "be" is a verb and, unless the pattern is one too, does not use up the
        // first-word place. In an adjective pattern, "be" followed by "big" gives kE_V to "be" and
        // EnglishPosOf(kA) to "big".
        if (std::strcmp(word, "be") != 0) {
            item.epos = EnglishPosOf(pos);
            ctx.firstWordDone = true;
        } else {
            item.epos = attr::kE_V;
            ctx.firstWordDone = pos == attr::kV;
        }
    }
    if (ctx.group != SourceGroup::None) {
        ctx.groupItems.push_back(row);
        // Words after the case reference of a group take its number at once; words before it get
        // theirs in AddCaseReference.
        if (ctx.group == SourceGroup::OpenWithCase) item.caseNumber = static_cast<int16_t>(ctx.groupCase);
    }
    DictEntryLinkRow(ctx.record.items, Items(ctx), 9999, row);
    ctx.item = row;
}

// Adds an item without a word; the missing word is what marks it as a reference in the later
// checks.
void AddCaseReference(SourceContext& ctx, int number) {
    const int row = NewItem(ctx);
    ctx.record.items[static_cast<size_t>(row)].caseNumber = static_cast<int16_t>(number);
    if (ctx.group != SourceGroup::None) {
        ctx.group = SourceGroup::OpenWithCase;
        ctx.groupCase = number;
        // In a group such as ( in 2 ) the word came first and waits in groupItems, so it is given
        // number 2 now.
        for (int g : ctx.groupItems) ctx.record.items[static_cast<size_t>(g)].caseNumber = static_cast<int16_t>(number);
        ctx.groupItems.push_back(row);
    }
    DictEntryLinkRow(ctx.record.items, Items(ctx), 9999, row);
    ctx.item = row;
}

// Groups do not nest: a second '(' inside a group, or a ')' without one, is a syntax error. A
// group may close with or without a case reference in it.
void ToggleTranslationGroup(SourceContext& ctx, char c) {
    if (c == '(' && ctx.group == SourceGroup::None) {
        ctx.group = SourceGroup::Open;
        ctx.groupCase = 0;
        ctx.groupItems.clear();
    } else if (c == ')' && ctx.group != SourceGroup::None) {
        ctx.group = SourceGroup::None;
    } else {
        ctx.reporter.Error(kSrcMsgSyntax);
    }
}

// Codes are applied in list order, and the order counts, since an earlier code can fix the part of
// speech that a later one is checked against.
void ApplyCodeList(SourceContext& ctx, int position) {
    for (const SourceCodeRecord& code : ctx.codes) {
        if (!code.name.empty()) {
            if (position == kCodesOnItem) {
                ApplyItemValue(ctx, code.name, code.value, code.position, code.last);
                continue;
            }
            // Pairs are accepted on items only. Elsewhere this lookup just decides between the
            // message for an unknown name and the one for a known name in the wrong place.
            if (!FindKind(code.name)) ctx.reporter.Errorf(Texts().unknownName.c_str(), code.name.c_str());
            ctx.reporter.Errorf(Texts().nameNotHere.c_str(), code.name.c_str());
        }
        int16_t value = 0;
        int kind = FindCode(code.value, value);
        if (!kind && position == kCodesOnItem) {
            // On an item the prefix may be left out: a value X that is no code by itself is tried
            // as E_X. Only an English part of speech is accepted this way, and messages show the
            // value as written.
            kind = FindCode("E_" + code.value, value);
            if (kind != kKindEpos) kind = 0;
        }
        if (!kind) ctx.reporter.Errorf(Texts().unknownCode.c_str(), code.value.c_str());
        ApplyResolved(ctx, position, kind, value, code.value);
    }
}

// Settles b.pos and b.conj from the ending of the headword. When both are given they must fit one
// rule together; when one is given the other is derived from the rules; when neither is, the block
// becomes kN and kOO without consulting them.
void InferPosFromHeadword(SourceContext& ctx) {
    PosBlock& b = Block(ctx);
    const char* word = DictEntryText(ctx.record, b.headword);
    const int length = static_cast<int>(std::strlen(word));
    // A 0 leaves that side open. Each call starts a fresh iterator, so the probes do not affect
    // each other.
    auto matches = [&](int16_t pos, int16_t conj) {
        EndingRuleIter it;
        EndingRuleIterInit(it);
        if (pos) EndingRuleIterSetPos(it, pos);
        if (conj) EndingRuleIterSetClass(it, conj);
        return EndingRuleIterNext(word, length, it) == 1;
    };
    const CheckTexts& t = Texts();
    if (b.pos && b.conj) {
        if (matches(b.pos, b.conj)) return;
        // Narrows the failure down: the part of speech alone, then the class alone. If each fits
        // the ending by itself, only their combination is wrong.
        if (ctx.posByCode) {
            if (!matches(b.pos, 0)) ctx.reporter.ErrorText(t.endingPos);
            if (!matches(0, b.conj)) ctx.reporter.ErrorText(t.endingClass);
            ctx.reporter.Error(kSrcMsgPosClass);
        }
        // The part of speech was only implied here. If the class alone fits the ending, the
        // implied part of speech is blamed, otherwise the class.
        ctx.reporter.ErrorText(matches(0, b.conj) ? t.inferredPos : t.endingClass);
    }
    if (b.pos || b.conj) {
        const bool byPos = b.pos != 0;
        EndingRuleIter it;
        EndingRuleIterInit(it);
        if (byPos) {
            EndingRuleIterSetPos(it, b.pos);
        } else {
            EndingRuleIterSetClass(it, b.conj);
        }
        if (!EndingRuleIterNext(word, length, it)) ctx.reporter.ErrorText(byPos ? t.endingPos : t.endingClass);
        const int16_t found = byPos ? EndingRuleIterGetClass(it) : EndingRuleIterGetPos(it);
        // The derived value must be unambiguous. Two matching rules with the same class pass; two
        // with different classes are reported, and the headword needs an explicit code.
        while (EndingRuleIterNext(word, length, it)) {
            const int16_t other = byPos ? EndingRuleIterGetClass(it) : EndingRuleIterGetPos(it);
            if (other != found) ctx.reporter.Error(byPos ? kSrcMsgNoClass : kSrcMsgNoPos);
        }
        (byPos ? b.conj : b.pos) = found;
        return;
    }
    b.pos = attr::kN;
    b.conj = attr::kOO;
}

// Checks that the case numbers run 1, 2, 3 without gaps. A missing case 1 is supplied first, so
// slots 2, 3 become 1, 2, 3 and pass, while 1, 3 is reported because 3 stands where 2 is expected.
// A pattern without slots that is neither verb nor adjective stays empty and passes.
void FinishSourcePattern(SourceContext& ctx) {
    PatternRow& p = Pattern(ctx);
    const int first = DictEntryNthRow(ctx.record.cases, p.cases.head, 0);
    const bool none = p.cases.count == 0;
    if ((none && (p.pos == attr::kV || p.pos == attr::kA)) ||
        (!none && first && ctx.record.cases[static_cast<size_t>(first)].caseNumber != 1)) {
        PutDefaultCase(ctx);
    }
    int expected = 1;
    bool ordered = true;
    ForEachRow(ctx.record.cases, Pattern(ctx).cases, [&](int c) {
        if (ctx.record.cases[static_cast<size_t>(c)].caseNumber != expected++) ordered = false;
    });
    if (!ordered) ctx.reporter.Error(kSrcMsgCaseOrder);
}

// Other patterns need only a word and case numbers that exist. Verb and adjective patterns also
// need a verb and exactly one reference to each case.
void FinishSourceTranslation(SourceContext& ctx) {
    const CheckTexts& t = Texts();
    auto fail = [&](const std::string& format, int number = 0) {
        ctx.reporter.LineErrorf(ctx.translationLineNumber, ctx.translationLine, format.c_str(), number);
    };
    PatternRow& p = Pattern(ctx);
    const int caseCount = p.cases.count;
    int words = 0;
    int firstWord = -1;
    bool verb = false, adjective = false, case1 = false;
    int position = 0;
    ForEachRow(ctx.record.items, Items(ctx), [&](int r) {
        const ItemRow& item = ctx.record.items[static_cast<size_t>(r)];
        if (item.word) {
            ++words;
            // The index counts words and references together, because the insertion of "be" below
            // needs the position in the whole item list.
            if (firstWord < 0) firstWord = position;
            if (item.epos == attr::kE_V) verb = true;
            if (item.epos == attr::kE_A || item.epos == attr::kE_DM || item.epos == attr::kE_QA) adjective = true;
        } else {
            if (item.caseNumber == 1) case1 = true;
            if (item.caseNumber > caseCount) fail(t.noSuchCase);
        }
        ++position;
    });
    if (!words) fail(t.noWord);
    if (p.pos != attr::kV && p.pos != attr::kA) return;
    if (p.pos == attr::kA && adjective && !verb) {
        // The items 1, big have firstWord 1, so "be" is linked after index 0 and gives 1, be, big.
        // With the word in front, -1 puts "be" first. This must precede the insertion of case 1,
        // which would shift firstWord.
        const int row = NewItem(ctx);
        ItemRow& be = ctx.record.items[static_cast<size_t>(row)];
        be.word = AddText(ctx, "be");
        be.epos = attr::kE_V;
        DictEntryLinkRow(ctx.record.items, Items(ctx), firstWord - 1, row);
        verb = true;
    }
    // Added before the references are counted, so a supplied case 1 counts like a written one.
    if (!case1) {
        const int row = NewItem(ctx);
        ctx.record.items[static_cast<size_t>(row)].caseNumber = 1;
        DictEntryLinkRow(ctx.record.items, Items(ctx), -1, row);
    }
    // Indexed by case number, so entry 0 is unused and one more entry than cases is needed.
    std::vector<int> references(static_cast<size_t>(std::max(caseCount, 0)) + 1);
    ForEachRow(ctx.record.items, Items(ctx), [&](int r) {
        const ItemRow& item = ctx.record.items[static_cast<size_t>(r)];
        // A word's case number only marks its group and is no reference; numbers out of range must
        // not reach the index.
        if (item.word || item.caseNumber < 1 || item.caseNumber > caseCount) return;
        // Testing for 2 reports a number at its second use and not again at a third.
        if (++references[static_cast<size_t>(item.caseNumber)] == 2) fail(t.caseTwice, item.caseNumber);
    });
    if (!verb) fail(t.needVerb);
    // With cases 1 and 2 and the items 1, see, case 2 has no reference and is reported.
    for (int c = 1; c <= caseCount; ++c) {
        if (!references[static_cast<size_t>(c)]) fail(t.caseMissing, c);
    }
}

void CheckPatternHasTranslation(SourceContext& ctx) {
    // Index 0 means that no pattern was begun, so there is nothing to check.
    if (!ctx.pattern) return;
    if (Pattern(ctx).translations.count == 0)
        ctx.reporter.LineErrorf(ctx.patternLineNumber, ctx.patternLine, "%s", Texts().noTranslation.c_str());
}

void LookUpHeadwordRecords(SourceContext& ctx) {
    // A null slot skips the lookup. The headword passed points into the record that LoadEntry also
    // receives, so it must be used before that text is overwritten.
    if (ctx.slot) ctx.slot->LoadEntry(DictEntryText(ctx.record, ctx.record.headword), ctx.record);
}

// Compares the entry in its source form: the last formatted line is looked for among the earlier
// ones. Lines a, b, a give 1; lines a, b, c give 0.
int IsDuplicateTranslation(SourceContext& ctx) {
    if (ctx.record.blockCount < 1 || ctx.record.blocks[0].patterns.count < 2) return 0;
    std::string text;
    FormatEntrySource(ctx.record, text, 65536);
    std::vector<std::string_view> lines;
    std::string_view rest(text);
    while (!rest.empty() && lines.size() < 300) {
        const size_t end = rest.find('\n');
        // The views point into text, which must stay unchanged while they are used. A final
        // newline adds no empty line, because the loop ends once rest is empty.
        lines.push_back(rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    if (lines.size() < 2) return 0;
    // The test also decrements: with 3 lines the body sees i as 1, then 0, so the last line is not
    // compared with itself.
    for (size_t i = lines.size() - 1; i-- > 0;) {
        if (lines[i] == lines.back()) return 1;
    }
    return 0;
}

// The whole translation becomes one word. No codes are applied, so InferPosFromHeadword settles on
// kN and kOO. Returns 1 when the last formatted line repeats an earlier one.
int BuildEntryFromPair(StoredEntryLookup* slot, DictEntryRecord& record, EntrySourceReporter& reporter,
                       const char* headword, const char* translation) {
    SourceContext ctx(record, reporter, slot);
    BeginSourceEntry(ctx, headword);
    InferPosFromHeadword(ctx);
    LookUpHeadwordRecords(ctx);
    BeginSourceTranslation(ctx);
    AddTranslationWord(ctx, translation);
    FinishSourceTranslation(ctx);
    CheckPatternHasTranslation(ctx);
    return IsDuplicateTranslation(ctx);
}

// Stored entries meet the same checks as source text because they go through the same functions.
// The target is cleared when block 0 begins while the source is read to the end, so the two must
// be different records. Returns the number of translations replayed.
int RecheckEntry(StoredEntryLookup* slot, DictEntryRecord& target, const DictEntryRecord& source,
                 EntrySourceReporter& reporter) {
    SourceContext ctx(target, reporter, slot);
    const DictEntryRecord& s = source;
    // The name serves the error texts: the code name, else the Japanese one, or an empty string
    // for an unknown code.
    auto nameOf = [](int16_t code) {
        const AttrCodeRow* row = AttrCodeEntry(code);
        return row ? (row->codeName.empty() ? row->jpName : row->codeName) : std::string();
    };
    auto applyList = [&](int position, const ListHeader& list) {
        ForEachRow(s.codes, list, [&](int cell) {
            const int16_t code = s.codes[static_cast<size_t>(cell)].value;
            ApplyResolved(ctx, position, AttrKindOf(code), code, nameOf(code));
        });
    };
    auto applyCode = [&](int position, int16_t code) {
        if (code) ApplyResolved(ctx, position, AttrKindOf(code), code, nameOf(code));
    };
    // Noun words are replayed for kN and adverb words for kD, the same split that OnlyPos
    // enforces; the code list is replayed for the three parts of speech that may carry features.
    auto applyDetail = [&](int position, int16_t pos, const DetailArea& d) {
        if (pos == attr::kN || pos == attr::kA || pos == attr::kD) applyList(position, d.codes);
        if (pos == attr::kN) {
            for (int w : {kDetailPerson, kDetailSex, kDetailNounType}) applyCode(position, d.words[static_cast<size_t>(w)]);
        } else if (pos == attr::kD) {
            for (int w : {kDetailMpos, kDetailFneg, kDetailTense}) applyCode(position, d.words[static_cast<size_t>(w)]);
        }
    };

    // The blocks first, with their codes and inferred readings; then the stored records;
    // then the patterns.
    const int blocks = std::min<int>(s.blockCount, kEntryBlocks);
    for (int b = 0; b < blocks; ++b) {
        const PosBlock& sb = s.blocks[static_cast<size_t>(b)];
        if (b == 0) {
            BeginSourceEntry(ctx, DictEntryText(s, sb.headword));
        } else {
            // blockCount is read before it is raised, so this is the index of the new block; the
            // limit is tested before the write.
            ctx.block = target.blockCount;
            if (target.blockCount >= kEntryBlocks) Overflow(ctx);
            target.blocks[static_cast<size_t>(target.blockCount++)] = PosBlock();
            Block(ctx).headword = target.headword;
            ctx.posByCode = ctx.conjByCode = false;
        }
        // The part of speech goes first because feature codes in the detail are refused without
        // it.
        applyCode(kCodesOnHeadword, sb.pos);
        applyCode(kCodesOnHeadword, sb.conj);
        applyDetail(kCodesOnHeadword, sb.pos, sb.detail);
        InferPosFromHeadword(ctx);
    }
    LookUpHeadwordRecords(ctx);

    int translations = 0;
    for (int b = 0; b < blocks; ++b) {
        ctx.block = b;
        ForEachRow(s.patterns, s.blocks[static_cast<size_t>(b)].patterns, [&](int sp) {
            const PatternRow& pattern = s.patterns[static_cast<size_t>(sp)];
            BeginSourcePattern(ctx);
            applyList(kCodesOnPattern, pattern.codes);
            // The source pattern's part of speech chooses what to replay, but the new pattern has
            // that of its block. A person code from a kN pattern under a kV block is therefore
            // reported by OnlyPos.
            applyDetail(kCodesOnPattern, pattern.pos, pattern.detail);
            ForEachRow(s.cases, pattern.cases, [&](int sc) {
                const CaseSlotRow& slot = s.cases[static_cast<size_t>(sc)];
                AddCaseElement(ctx, slot.caseNumber);
                if (slot.particle) SetCaseParticle(ctx, DictEntryText(s, slot.particle));
                if (slot.optional) MarkCaseOptional(ctx);
                if (slot.fillerKind == kFillerFeatures) applyList(kCodesOnCase, slot.fillerFeatures);
                applyList(kCodesOnCase, slot.codes);
                applyCode(kCodesOnCase, slot.fillerPos);
            });
            // Must come before the translations, whose references are measured against the
            // finished number of cases.
            FinishSourcePattern(ctx);
            ForEachRow(s.translations, pattern.translations, [&](int st) {
                BeginSourceTranslation(ctx);
                ForEachRow(s.items, s.translations[static_cast<size_t>(st)].items, [&](int si) {
                    const ItemRow& item = s.items[static_cast<size_t>(si)];
                    if (!item.word) {
                        AddCaseReference(ctx, item.caseNumber);
                        return;
                    }
                    AddTranslationWord(ctx, DictEntryText(s, item.word));
                    // No group is opened during the replay, so the case number of a grouped word
                    // is copied directly.
                    Item(ctx).caseNumber = item.caseNumber;
                    // Goes ahead of the details, since setEpos refuses a change once a detail row
                    // exists. It replaces the value AddTranslationWord assumed for a first word.
                    applyCode(kCodesOnItem, item.epos);
                    if (item.detail > 0 && item.detail < kItemDetailRows) {
                        const ItemDetailRow& d = s.itemDetails[static_cast<size_t>(item.detail)];
                        const int forms = FormCountOf(item.epos);
                        for (int f = 0; f < forms && d.words[static_cast<size_t>(f)]; ++f) {
                            // A verb stored with three forms has last set at f = 2, because word 3
                            // is 0, and ApplyItemValue then reports too few forms. Testing f + 1
                            // == forms first keeps the word after the last slot from being taken
                            // for a form.
                            const bool last = f + 1 == forms || !d.words[static_cast<size_t>(f) + 1];
                            ApplyItemValue(ctx, "IT", DictEntryText(s, d.words[static_cast<size_t>(f)]), f, last);
                        }
                        if (item.epos == attr::kE_N) {
                            if (d.words[kDetailDe]) ApplyItemValue(ctx, "DE", DictEntryText(s, d.words[kDetailDe]), 0, true);
                            if (d.words[kDetailNi]) ApplyItemValue(ctx, "NI", DictEntryText(s, d.words[kDetailNi]), 0, true);
                            // Follows the forms, because IT on a noun sets kCountC and a stored
                            // count code must replace it.
                            for (int w : {kDetailCount, kDetailNumber, kDetailIndefinite, kDetailDefinite})
                                applyCode(kCodesOnItem, d.words[static_cast<size_t>(w)]);
                        } else if (item.epos == attr::kE_A || item.epos == attr::kE_DM || item.epos == attr::kE_QA) {
                            applyCode(kCodesOnItem, d.words[kDetailAloc]);
                            applyCode(kCodesOnItem, d.words[kDetailUsage]);
                        } else if (item.epos == attr::kE_D || item.epos == attr::kE_QD) {
                            applyCode(kCodesOnItem, d.words[kDetailDloc]);
                        }
                    }
                    applyList(kCodesOnItem, item.codes);
                    applyCode(kCodesOnItem, item.an);
                });
                FinishSourceTranslation(ctx);
                ++translations;
            });
            // Runs inside the pattern loop, while ctx.pattern still names the pattern just
            // replayed.
            CheckPatternHasTranslation(ctx);
        });
    }
    return translations;
}

}  // namespace tq
