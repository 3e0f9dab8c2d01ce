/*
 * Looks a headword up through a translation engine and turns the answer into a flat list of
 * display items. LookUp and LookUpRead both end in Show, which makes a message, a single text item
 * or, from an entry image loaded into the cursor, a tree built by BuildTree. The tree is kept by
 * levels, 2 for blocks, 3 for patterns and 4 for translations, with parents stored as positions in
 * the list. Item 0 is a title or blank, so the reading methods run from 1 to count_. They work on
 * the last look-up until the next one clears it.
 */
#include "tq/dictionary_ui/dict_lookup_result.h"

#include <algorithm>
#include <cstring>

#include "tq/core/error_codes.h"
#include "tq/core/transrv.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/entry_image.h"
#include "tq/dictionary_ui/detail/engine_call.h"
#include "tq/dictionary_ui/detail/sjis_literal.h"
#include "tq/dictionary_ui/dict_entry_cursor.h"
#include "tq/dictionary_ui/entry_formatter.h"
#include "tq/dictionary_ui/registration_engines.h"

namespace tq {

using detail::GuardedEngineCall;
using detail::Sj;

namespace {

constexpr size_t kHeadwordBytes = 255;
constexpr size_t kFormBytes = DictDisplayItem::kFormBytes;

Transrv*& DefaultEngine() {
    // This is the slot in the shared registration engines, returned by reference, so
    // SetDefaultEngine changes the engine for whoever else reads it there.
    return TheRegistrationEngines().englishToJapanese;
}

void SetText(DictDisplayItem& item, std::string text) {
    // The limit is in bytes, with one left free below kTextBytes.
    CutSjisText(text, DictDisplayItem::kTextBytes - 1);
    item.text = std::move(text);
}

std::string PadTo(const std::string& text, size_t width) {
    // Widths count bytes, which match columns for double-byte characters in a fixed-width font.
    // Three letters padded to 20 get 17 blanks; longer text is returned uncut.
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// The past participle that the engine gives a verb: the third of its forms.
std::string EngineParticiple(Transrv* engine, const char* verb) {
    if (!engine) return {};
    char forms[1024] = {};
    int32_t length = sizeof forms - 1;
    // Fewer than three forms, or an error code, means that there is no participle, and the result
    // is empty.
    if (GuardedEngineCall([&] { return engine->GetInflections("V", verb, &length, forms); }) < 3) return {};
    const char* p = forms;
    const char* end = forms + std::max(length, 0);
    // The forms lie one after another, each ended by a NUL. For "go", "went", "gone" the two skips
    // move p by 3 and then 5 bytes, to "gone" at offset 8. The bound at end keeps a short answer
    // from being read further.
    for (int skip = 0; skip < 2 && p < end; ++skip) p += std::strlen(p) + 1;
    return p < end ? std::string(p, strnlen(p, static_cast<size_t>(end - p))) : std::string();
}

}  // namespace

DictLookupResult::DictLookupResult(CDictEntryCursor* cursor)
    : cursor_(cursor ? cursor : &TheDictEntryCursor()) {}

void DictLookupResult::SetDefaultEngine(Transrv* engine) {
    DefaultEngine() = engine;
}

void DictLookupResult::Clear() {
    items_.clear();
    count_ = 0;
}

// The reference is meant for filling the item at once; code that needs the item later, like
// BuildTree for a parent, keeps its position.
DictDisplayItem& DictLookupResult::Add(int level) {
    items_.emplace_back();
    items_.back().level = level;
    return items_.back();
}

const DictDisplayItem* DictLookupResult::Item(int index) const {
    // Any position outside the list gives null, so callers can pass a parent position and test the
    // result instead of checking the range first.
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) return nullptr;
    return &items_[static_cast<size_t>(index)];
}

const char* DictLookupResult::ItemText(int index) const {
    const DictDisplayItem* item = Item(index);
    return item ? item->text.c_str() : nullptr;
}

// Returns a negative error, 0 when there is only a message to show, 1 for a plain text, or the
// number of tree items. The mode carries two things: the bits under kModeFormMask choose how lines
// are written, and the bits under 0xF0 choose the dictionaries.
int DictLookupResult::LookUp(const char* headword, int mode) {
    form_ = mode & kModeFormMask;
    Clear();
    Transrv* engine = engine_ ? engine_ : DefaultEngine();
    std::string word = headword ? headword : "";
    CutSjisText(word, kHeadwordBytes);

    std::vector<uint8_t> buffer(kResultBytes, 0);
    int32_t length = kResultBytes;
    // An empty headword keeps this value and skips the engine, so it ends in the prompt to enter
    // one, even when no engine is set.
    int32_t rc = kErrNotRegistered;
    // The engines refuse an empty headword; to the user it is one not yet given.
    if (!word.empty()) {
        if (!engine) return kErrInvalidArgument;
        rc = GuardedEngineCall([&] {
            return (mode & 0xF0) == kModeAllDictionaries ? engine->BrowseDict(word.c_str(), &length, buffer.data())
                                                         : engine->GetEntry(word.c_str(), &length, buffer.data());
        });
    }
    // The size must be cut to what the engine reported, because Show tells an entry image from a
    // text by the buffer's size alone.
    if (rc >= 0) buffer.resize(static_cast<size_t>(std::clamp<int32_t>(length, 0, kResultBytes)));
    return Show(word, rc, std::move(buffer));
}

// Shows an answer that was fetched elsewhere, with its result code. With inCursor set the cursor
// must already hold the entry; the buffer still has to have the image size, or Show takes it for a
// text.
int DictLookupResult::LookUpRead(const char* headword, int mode, int32_t rc, std::vector<uint8_t> buffer,
                                 bool inCursor) {
    form_ = mode & kModeFormMask;
    Clear();
    std::string word = headword ? headword : "";
    CutSjisText(word, kHeadwordBytes);
    if (word.empty()) rc = kErrNotRegistered;
    if (buffer.size() > static_cast<size_t>(kResultBytes)) buffer.resize(kResultBytes);
    return Show(word, rc, std::move(buffer), inCursor);
}

int DictLookupResult::Show(const std::string& word, int32_t rc, std::vector<uint8_t> buffer, bool inCursor) {
    if (rc == kErrNotRegistered) {
        // The message goes to item 1 behind a blank item 0, while count_ stays 0: the loops over
        // entry lines find nothing, but DisplayText still returns the message.
        Add(0);
        SetText(Add(0), word.empty() ? Sj("見出し語を入力して下さい") : Sj("この見出し語は登録されていません"));
        return 0;
    }
    if (rc < 0) return rc;
    if (buffer.size() != kEntryImageSize) {
        // Texts: the all-dictionaries look-up, and the lines of an English headword.
        Add(0);
        // The text may fill the buffer without a closing NUL, so its length is bounded by the
        // buffer's size.
        SetText(Add(2), std::string(reinterpret_cast<const char*>(buffer.data()),
                                    strnlen(reinterpret_cast<const char*>(buffer.data()), buffer.size())));
        Add(0);
        count_ = 1;
        return 1;
    }
    // Loading replaces the cursor's record, which is the program's shared one unless another
    // cursor was given to the constructor. It is skipped when the caller has loaded the entry
    // already.
    if (!inCursor && cursor_->LoadImage(buffer) != 0) return kErrBadRecord;
    BuildTree(word.c_str());
    return count_;
}

void DictLookupResult::BuildTree(const char*) {
    const DictEntryRecord& record = cursor_->GetRecord();
    Transrv* engine = engine_ ? engine_ : DefaultEngine();
    EntryFormatter formatter(record, form_, [engine](const char* verb) { return EngineParticiple(engine, verb); });
    // The title takes position 0, so blocks start at 1.
    SetText(Add(1), Sj("翻訳辞書"));
    for (int b = 0; b < record.blockCount; ++b) {
        const PosBlock& block = record.blocks[static_cast<size_t>(b)];
        // The position is taken before the item is added, so it is the one the item will get: 1
        // for the first block, 2 for its first pattern.
        const int blockItem = static_cast<int>(items_.size());
        {
            DictDisplayItem& item = Add(2);
            item.block = static_cast<int16_t>(b);
            item.pos = block.pos;
            item.conj = block.conj;
            SetText(item, formatter.BlockLine(b));
        }
        const int patterns = std::min<int>(block.patterns.count, kMaxPatternsShown);
        for (int p = 0; p < patterns; ++p) {
            const int patternRow = DictEntryPatternRow(record, b, p);
            if (!patternRow) break;
            const PatternRow& pattern = record.patterns[static_cast<size_t>(patternRow)];
            // One state serves a pattern and its translations. PatternLine comes first, and each
            // TranslationLine goes on with the same state, so the order of these calls matters.
            EntryWritingState state;
            const int patternItem = static_cast<int>(items_.size());
            {
                DictDisplayItem& item = Add(3);
                item.block = static_cast<int16_t>(b);
                item.pattern = static_cast<int16_t>(p);
                item.level2Parent = blockItem;
                item.pos = block.pos;
                item.conj = block.conj;
                SetText(item, formatter.PatternLine(b, p, state));
                ForEachRow(record.cases, pattern.cases, [&](int c) {
                    const CaseSlotRow& slot = record.cases[static_cast<size_t>(c)];
                    // Slots numbered outside 1 to 3 are not carried into the item.
                    if (slot.caseNumber < 1 || slot.caseNumber > 3) return;
                    int position = 0;
                    ForEachRow(record.codes, slot.fillerFeatures, [&](int cell) {
                        // The first index is the feature's place in its slot, the second the case
                        // number: the second feature of case 3 lands in caseFeatures[1][3].
                        // Features after the tenth are dropped.
                        if (position < 10)
                            item.caseFeatures[static_cast<size_t>(position++)][static_cast<size_t>(slot.caseNumber)] =
                                record.codes[static_cast<size_t>(cell)].value;
                    });
                    item.caseParticles[static_cast<size_t>(slot.caseNumber)] = DictEntryText(record, slot.particle);
                });
            }
            const int translations = std::min<int>(pattern.translations.count, kMaxTranslationsShown);
            for (int t = 0; t < translations; ++t) {
                const int translationRow = DictEntryTranslationRow(record, b, p, t);
                if (!translationRow) break;
                DictDisplayItem item;
                item.level = 4;
                item.block = static_cast<int16_t>(b);
                item.pattern = static_cast<int16_t>(p);
                item.translation = static_cast<int16_t>(t);
                item.level2Parent = blockItem;
                item.level3Parent = patternItem;
                SetText(item, formatter.TranslationLine(b, p, t, state));
                item.caseInUse = state.caseInUse;
                // The forms and count of the translation's first word.
                const TranslationRow& tr = record.translations[static_cast<size_t>(translationRow)];
                ForEachRow(record.items, tr.items, [&](int i) {
                    const ItemRow& it = record.items[static_cast<size_t>(i)];
                    // A first form that is not empty marks the item as done, so later words do not
                    // overwrite it. Words without a detail row in range are passed over.
                    if (!it.word || !item.forms[0].empty() || it.detail <= 0 || it.detail >= kItemDetailRows) return;
                    const ItemDetailRow& detail = record.itemDetails[static_cast<size_t>(it.detail)];
                    const int texts = ItemDetailTextWords(it.epos);
                    // The number of text words depends on the part of speech; at most four of them
                    // are taken as forms.
                    for (int f = 0; f < std::min(texts, 4); ++f) {
                        std::string form = DictEntryText(record, detail.words[static_cast<size_t>(f)]);
                        CutSjisText(form, kFormBytes);
                        item.forms[static_cast<size_t>(f)] = form;
                    }
                    if (it.epos == attr::kE_N)
                        item.countCode = detail.words[kDetailCount] ? detail.words[kDetailCount] : detail.words[kDetailNumber];
                });
                items_.push_back(std::move(item));
                // The pattern's line was written before its translations were known. When one of
                // them leaves subjectSuppressed at 2, the stored line is written anew, in the
                // display form only.
                if (state.subjectSuppressed == 2 && form_ == kEntryFormDisplay)
                    SetText(items_[static_cast<size_t>(patternItem)], formatter.OfToPatternText(b, p));
            }
        }
    }
    // Counted before the closing blank is added and without the title: a title, one block, one
    // pattern and two translations make 5 items and a count_ of 4.
    count_ = static_cast<int>(items_.size()) - 1;
    Add(0);
}

bool DictLookupResult::NthTranslation(DictDisplayItem& out, int n) const {
    int seen = 0;
    for (int i = 1; i <= count_; ++i) {
        const DictDisplayItem& item = items_[static_cast<size_t>(i)];
        // n counts from 1 through the translations of all blocks and patterns; items of other
        // levels do not advance seen. When there is no such translation, out is left as it was.
        if (item.level != 4 || ++seen != n) continue;
        out = item;
        // Case features and particles are stored with the pattern, and part of speech and
        // conjugation with the block, so the copy is completed from its two parents.
        if (const DictDisplayItem* pattern = Item(item.level3Parent)) {
            out.caseFeatures = pattern->caseFeatures;
            out.caseParticles = pattern->caseParticles;
        }
        if (const DictDisplayItem* block = Item(item.level2Parent)) {
            out.pos = block->pos;
            out.conj = block->conj;
        }
        return true;
    }
    return false;
}

std::string DictLookupResult::AllTexts() const {
    std::string out;
    // Starting at 1 leaves out the title, and count_ leaves out the closing blank.
    for (int i = 1; i <= count_; ++i) out += items_[static_cast<size_t>(i)].text + "\r\n";
    return out;
}

std::string DictLookupResult::DisplayText() const {
    // Item 1 is the first block line, the plain text or a message; it is read without regard to
    // count_. With no look-up made the result is empty.
    const DictDisplayItem* first = Item(1);
    if (!first) return {};
    std::string out = first->text + "\r\n";
    int number = 0;
    for (int i = 2; i <= count_; ++i) {
        const DictDisplayItem& item = items_[static_cast<size_t>(i)];
        // Patterns get no line of their own: their text follows each of their translations, so a
        // pattern without translations does not appear. Numbering runs on across blocks.
        if (item.level == 2) {
            out += "\r\n" + item.text + "\r\n";
        } else if (item.level == 4) {
            std::string text = item.text;
            std::string gap;
            // A leading "@-" loses its '@'; one or two blanks before it stay as the gap.
            for (const char* lead : {"@-", " @-", "  @-"}) {
                // With " @-abc" the second lead matches: gap becomes one blank, two bytes are
                // erased and "-abc" remains, which gives "1. -abc" for the first translation.
                if (text.compare(0, std::strlen(lead), lead) == 0) {
                    gap.assign(std::strlen(lead) - 2, ' ');
                    text.erase(0, std::strlen(lead) - 1);
                    break;
                }
            }
            out += Sj("　") + std::to_string(++number) + "." + gap + text + Sj("　　");
            if (text.empty()) out += Sj("訳語情報がありません");
            if (const DictDisplayItem* pattern = Item(item.level3Parent)) out += pattern->text;
            out += "\r\n";
        }
    }
    return out;
}

// Writes one line for each translation, with its block and pattern texts repeated in columns of 20
// bytes, and returns the number of lines. An empty translation gets the notice in place of its
// text.
int DictLookupResult::TranslationTable(std::string& out) const {
    out.clear();
    int lines = 0;
    for (int i = 1; i <= count_; ++i) {
        const DictDisplayItem& item = items_[static_cast<size_t>(i)];
        if (item.level != 4) continue;
        const DictDisplayItem* block = Item(item.level2Parent);
        const DictDisplayItem* pattern = Item(item.level3Parent);
        out += PadTo(block ? block->text : std::string(), 20);
        out += PadTo(pattern ? pattern->text : std::string(), 20);
        out += " " + (item.text.empty() ? std::string(Sj("訳語情報がありません")) : item.text) + "\r\n";
        ++lines;
    }
    return lines;
}

}  // namespace tq
