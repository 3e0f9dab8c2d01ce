/*
 * Edits one dictionary entry record through a nested selection: a pattern counts as selected only
 * under a valid block, and a translation only under a valid pattern, so the block has to be chosen
 * first. Typed lines go through Parse, which leaves a pending row; a DictEntryAdd or
 * DictEntryReplace call then takes it, and the failing paths drop it with DictEntryForgetPending.
 * Replacing a row, or adding a translation, first puts a trial row into the record, compares its
 * canonical text with its siblings, deletes it and parses the line a second time.
 */
#include "tq/dictionary_ui/dict_entry_cursor.h"

#include <cstring>

#include "tq/core/message_display.h"
#include "tq/dictionary/dict_entry_state.h"
#include "tq/dictionary/entry_syntax.h"
#include "tq/dictionary_ui/detail/sjis_literal.h"

namespace tq {

using detail::Sj;

namespace {

// Both limits count bytes, not characters. Parse reads no further than this, and the rest of a
// longer line is dropped without a message.
constexpr size_t kPatternLineBytes = 1023;
constexpr size_t kTranslationLineBytes = 1999;

void ShowLibraryError() {
    // The library's text is passed as an argument to "%s", so a percent sign in it is not read as
    // a format. When the library has no text, nothing is shown.
    if (const char* text = DictEntryErrorText()) ShowInfoText("%s", text);
}

}  // namespace

CDictEntryCursor::CDictEntryCursor() : record_(DictEntryCreate()) {
    DictEntryClear(*record_);
}

CDictEntryCursor::~CDictEntryCursor() = default;

void CDictEntryCursor::NewEntry() {
    DictEntryClear(*record_);
    block_ = pattern_ = translation_ = -1;
    // The record starts with a placeholder headword, and with the selection reset nothing can be
    // added until AddBlock or SelectBlock has chosen a block.
    DictEntryStartHeadword(*record_, Sj("見出し語"));
}

void CDictEntryCursor::Clear() {
    DictEntryClear(*record_);
}

const char* CDictEntryCursor::GetHeadword() const {
    return DictEntryText(*record_, record_->headword);
}

int CDictEntryCursor::HasPatterns() const {
    for (int b = 0; b < record_->blockCount; ++b)
        if (record_->blocks[static_cast<size_t>(b)].patterns.count > 0) return 1;
    return 0;
}

// Takes the first block with this part of speech. Only the block changes: the pattern and
// translation positions keep their values, so a caller that reads on selects those anew. A failed
// search leaves no block selected.
int CDictEntryCursor::SelectBlockByPos(int16_t pos) {
    for (int b = 0; b < record_->blockCount; ++b) {
        if (record_->blocks[static_cast<size_t>(b)].pos == pos) {
            block_ = b;
            return 1;
        }
    }
    block_ = -1;
    return 0;
}

// Without a selected block the result is 0, and Parse hands that same 0 to the entry syntax.
int16_t CDictEntryCursor::GetBlockPos() const {
    return BlockSelected() ? record_->blocks[static_cast<size_t>(block_)].pos : 0;
}

int16_t CDictEntryCursor::GetBlockClass() const {
    return BlockSelected() ? record_->blocks[static_cast<size_t>(block_)].conj : 0;
}

void CDictEntryCursor::SetBlockClass(int16_t code) {
    if (BlockSelected()) record_->blocks[static_cast<size_t>(block_)].conj = code;
}

bool CDictEntryCursor::PatternSelected() const {
    // Row 0 means that there is no such pattern, so a position is checked against the record at
    // each use and not when SelectPattern stores it.
    return BlockSelected() && DictEntryPatternRow(*record_, block_, pattern_) != 0;
}

bool CDictEntryCursor::TranslationSelected() const {
    return PatternSelected() && DictEntryTranslationRow(*record_, block_, pattern_, translation_) != 0;
}

int CDictEntryCursor::GetPatternCount() const {
    return BlockSelected() ? record_->blocks[static_cast<size_t>(block_)].patterns.count : 0;
}

void CDictEntryCursor::GetPatternText(std::string& out) const {
    // With no pattern selected, out keeps its old text; it is emptied only when there is something
    // to put in its place.
    if (!PatternSelected()) return;
    out.clear();
    DictEntryGetPatternText(*record_, block_, pattern_, out);
}

int CDictEntryCursor::GetTranslationCount() const {
    if (!PatternSelected()) return 0;
    const int row = DictEntryPatternRow(*record_, block_, pattern_);
    return record_->patterns[static_cast<size_t>(row)].translations.count;
}

void CDictEntryCursor::GetTranslationText(std::string& out) const {
    if (!TranslationSelected()) return;
    out.clear();
    DictEntryGetTranslationText(*record_, block_, pattern_, translation_, out);
}

int CDictEntryCursor::AddBlock(int16_t pos) {
    const int block = DictEntryAddBlock(*record_, pos);
    if (block < 0) {
        ShowLibraryError();
        return 0;
    }
    block_ = block;
    // Positions in the old block mean nothing in the new one, so the first pattern added starts
    // from no selection.
    pattern_ = translation_ = -1;
    return 1;
}

int CDictEntryCursor::DeleteBlock() {
    if (!BlockSelected()) return 0;
    DictEntryDeleteBlock(*record_, block_, nullptr);
    // The block before the deleted one is selected next. Deleting block 2 selects block 1;
    // deleting block 0 keeps 0, now the former second block, or gives -1 when none is left.
    block_ = block_ > 0 ? block_ - 1 : (record_->blockCount > 0 ? 0 : -1);
    pattern_ = translation_ = -1;
    return 1;
}

int CDictEntryCursor::Parse(const std::string& line, size_t limit) {
    // The length is taken up to the first NUL, so bytes behind one inside the string are not
    // parsed. The selected block's part of speech goes along with the line.
    const std::string copy = line.substr(0, std::min(limit, std::strlen(line.c_str())));
    return DictEntryParseLine(*record_, copy.c_str(), GetBlockPos());
}

int CDictEntryCursor::AddPattern(std::string& line) {
    if (!BlockSelected()) return 0;
    const int kind = Parse(line, kPatternLineBytes);
    // A line of another kind, such as a translation, is refused without a message; only a failed
    // parse shows the library's error. The pending row is dropped in both cases, or a later add
    // could pick it up.
    if (kind != kLinePattern) {
        DictEntryForgetPending(*record_);
        if (kind == kLineFailed) ShowLibraryError();
        return 0;
    }
    const int at = DictEntryAddPattern(*record_, block_, pattern_);
    if (at < 0) {
        DictEntryForgetPending(*record_);
        ShowLibraryError();
        return 0;
    }
    // The new pattern becomes the selected one with no translation selected, and the caller's line
    // is overwritten with the canonical text, which may differ from what was typed.
    pattern_ = at;
    translation_ = -1;
    line.clear();
    DictEntryGetPatternText(*record_, block_, pattern_, line);
    return 1;
}

int CDictEntryCursor::ReplacePattern(std::string& line) {
    if (!PatternSelected()) return 0;
    int kind = Parse(line, kPatternLineBytes);
    if (kind != kLinePattern) {
        DictEntryForgetPending(*record_);
        if (kind == kLineFailed) ShowLibraryError();
        return 0;
    }
    // The trial row exists to obtain the canonical text, so that lines typed differently but
    // meaning the same pattern compare equal.
    const int trial = DictEntryAddPattern(*record_, block_, pattern_);
    if (trial < 0) {
        DictEntryForgetPending(*record_);
        ShowLibraryError();
        return 0;
    }
    std::string trialText;
    DictEntryGetPatternText(*record_, block_, trial, trialText);
    bool duplicate = false;
    const int count = GetPatternCount();
    for (int p = 0; p < count && !duplicate; ++p) {
        // Only the trial row is skipped. The selected pattern is compared too, so replacing it
        // with its own text is refused as a duplicate.
        if (p == trial) continue;
        std::string other;
        DictEntryGetPatternText(*record_, block_, p, other);
        duplicate = other == trialText;
    }
    // The trial row goes whichever way the comparison ended: a duplicate leaves no extra pattern
    // behind, and the replacement below works on the old set of rows.
    DictEntryDeletePattern(*record_, block_, trial, nullptr);
    if (duplicate) {
        ShowInfoText("%s", Sj("すでに同じ構文パターンが存在します。"));
        return 0;
    }
    // The trial used up the first pending row, so the line is parsed again to give
    // DictEntryReplacePattern one of its own.
    kind = Parse(line, kPatternLineBytes);
    if (kind != kLinePattern || DictEntryReplacePattern(*record_, block_, pattern_) < 0) {
        DictEntryForgetPending(*record_);
        ShowLibraryError();
        return 0;
    }
    line.clear();
    DictEntryGetPatternText(*record_, block_, pattern_, line);
    return 1;
}

int CDictEntryCursor::DeletePattern() {
    if (!PatternSelected()) return 0;
    DictEntryDeletePattern(*record_, block_, pattern_, nullptr);
    // Unlike DeleteBlock, deleting position 0 leaves nothing selected even when patterns remain: 2
    // becomes 1, but 0 becomes -1.
    pattern_ = pattern_ > 0 ? pattern_ - 1 : -1;
    translation_ = -1;
    return 1;
}

// Works only while the trial row is still in the record, since both texts are read back from there
// in canonical form.
bool CDictEntryCursor::DuplicateTranslation(int trial) const {
    std::string trialText;
    DictEntryGetTranslationText(*record_, block_, pattern_, trial, trialText);
    const int count = GetTranslationCount();
    for (int t = 0; t < count; ++t) {
        if (t == trial) continue;
        std::string other;
        DictEntryGetTranslationText(*record_, block_, pattern_, t, other);
        if (other == trialText) return true;
    }
    return false;
}

int CDictEntryCursor::AddTranslation(std::string& line) {
    if (!PatternSelected()) return 0;
    // A translation is tried first, so that a duplicate leaves the pattern untouched.
    for (int round = 0; round < 2; ++round) {
        // Each round needs its own parse: the row of round 0 is added and deleted again, and round
        // 1 adds the one that stays.
        const int kind = Parse(line, kTranslationLineBytes);
        if (kind != kLineTranslation) {
            DictEntryForgetPending(*record_);
            if (kind == kLineFailed) ShowLibraryError();
            return 0;
        }
        const int at = DictEntryAddTranslation(*record_, block_, pattern_, translation_);
        if (at < 0) {
            DictEntryForgetPending(*record_);
            ShowLibraryError();
            return 0;
        }
        if (round == 1) {
            translation_ = at;
            line.clear();
            DictEntryGetTranslationText(*record_, block_, pattern_, at, line);
            return 1;
        }
        const bool duplicate = DuplicateTranslation(at);
        DictEntryDeleteTranslation(*record_, block_, pattern_, at);
        if (duplicate) {
            ShowInfoText("%s", Sj("すでに同じ訳語が存在します。"));
            return 0;
        }
    }
    return 0;
}

int CDictEntryCursor::ReplaceTranslation(std::string& line) {
    if (!TranslationSelected()) return 0;
    int kind = Parse(line, kTranslationLineBytes);
    if (kind != kLineTranslation) {
        DictEntryForgetPending(*record_);
        if (kind == kLineFailed) ShowLibraryError();
        return 0;
    }
    const int trial = DictEntryAddTranslation(*record_, block_, pattern_, translation_);
    if (trial < 0) {
        DictEntryForgetPending(*record_);
        ShowLibraryError();
        return 0;
    }
    // The comparison includes the selected translation itself, so an unchanged line is reported as
    // a duplicate. As in ReplacePattern, the trial is deleted before the line is parsed again for
    // the real replacement.
    const bool duplicate = DuplicateTranslation(trial);
    DictEntryDeleteTranslation(*record_, block_, pattern_, trial);
    if (duplicate) {
        ShowInfoText("%s", Sj("すでに同じ訳語が存在します。"));
        return 0;
    }
    kind = Parse(line, kTranslationLineBytes);
    if (kind != kLineTranslation || DictEntryReplaceTranslation(*record_, block_, pattern_, translation_) < 0) {
        DictEntryForgetPending(*record_);
        ShowLibraryError();
        return 0;
    }
    line.clear();
    DictEntryGetTranslationText(*record_, block_, pattern_, translation_, line);
    return 1;
}

int CDictEntryCursor::DeleteTranslation() {
    if (!TranslationSelected()) return 0;
    DictEntryDeleteTranslation(*record_, block_, pattern_, translation_);
    translation_ = translation_ > 0 ? translation_ - 1 : -1;
    return 1;
}

// Only the record is loaded; the selected block, pattern and translation positions are not
// touched, so callers select again before reading through them.
int CDictEntryCursor::LoadImage(std::span<const uint8_t> image) {
    return DictEntryLoadImage(*record_, image);
}

size_t CDictEntryCursor::SaveImage(uint8_t* buffer) const {
    // The buffer's length is not passed in, so the caller must provide kEntryImageSize bytes. A
    // null buffer just asks for that size.
    if (buffer) DictEntryWriteImage(*record_, std::span<uint8_t, kEntryImageSize>(buffer, kEntryImageSize));
    return kEntryImageSize;
}

CDictEntryCursor& TheDictEntryCursor() {
    // Created at the first call and shared from then on: a look-up that loads an image here
    // replaces the record that other users of this cursor see.
    static CDictEntryCursor cursor;
    return cursor;
}

}  // namespace tq
