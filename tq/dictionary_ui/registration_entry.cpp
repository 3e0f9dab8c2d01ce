/*
 * Edits a dictionary entry in the shared cursor and sends the result to the engine. AddToEntry
 * goes from block to pattern to translation, where a step selects or adds its part and the next
 * one works on that selection. Removal goes the other way: PruneEntry drops an empty pattern, then
 * an empty block, and at last the headword. WriteEntry stores the record's image or deletes the
 * headword, and a flag left by PruneEntry tells it that the deletion is already done.
 */
#include "tq/core/error_codes.h"
#include "tq/dictionary_ui/registration_entry.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>
#include <memory>
#include <string>

#include "tq/core/message_display.h"
#include "tq/core/transrv.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/dict_entry_state.h"
#include "tq/dictionary/ending_rules.h"
#include "tq/dictionary/entry_image.h"
#include "tq/dictionary/entry_syntax.h"
#include "tq/dictionary_ui/dict_entry_cursor.h"
#include "tq/dictionary_ui/detail/engine_call.h"
#include "tq/dictionary_ui/detail/registration_messages.h"

namespace tq {

using detail::HeadwordText;
using detail::kTableDialog;
using detail::kTableEntry;
using detail::kTableHeadword;
namespace {

constexpr int kMaxPatterns = 100;
constexpr int kMaxTranslations = 300;
constexpr size_t kPatternBytes = 1023;

CDictEntryCursor*& CursorSlot() {
    static CDictEntryCursor* cursor = nullptr;
    return cursor;
}

// Set when pruning deleted the headword, so that the write that follows has nothing
// left to do.
bool& HeadwordDeleted() {
    static bool deleted = false;
    return deleted;
}


void ShowLibraryError() {
    if (const char* text = DictEntryErrorText()) ShowInfoText("%s", text);
}

// The headword part of a headword line: class 1 (both quotes) is refused.
bool HeadwordPart(const char* headword, std::string& out) {
    const bool single = std::strchr(headword, '\'') != nullptr;
    const bool dbl = std::strchr(headword, '"') != nullptr;
    if (single && dbl) return false;
    // The quotes around the headword must differ from the one inside it. A blank, digit or listed
    // sign also calls for quotes: 犬2 becomes *"犬2", while 走る becomes *走る.
    if (dbl) {
        out = std::string("*'") + headword + "'";
    } else if (single || std::strpbrk(headword, " |!#$%&()-=^~\\@`[{;+:*]},<.>/?_0123456789")) {
        out = std::string("*\"") + headword + "\"";
    } else {
        out = std::string("*") + headword;
    }
    return true;
}

}  // namespace

CDictEntryCursor& RegistrationCursor() {
    return CursorSlot() ? *CursorSlot() : TheDictEntryCursor();
}

// Only the pointer is kept, so the cursor must live as long as it is set here. Null goes back to
// the program's own cursor.
void SetRegistrationCursor(CDictEntryCursor* cursor) {
    CursorSlot() = cursor;
}

// Takes the first ending rule that matches the headword. A null headword, or one that no rule
// matches, gives an empty string.
std::string GuessPosName(const char* headword) {
    EndingRuleIter iter;
    EndingRuleIterInit(iter);
    if (!headword || !EndingRuleIterNext(headword, static_cast<int>(std::strlen(headword)), iter)) return {};
    const char* name = PosNameByIndex(EndingRuleIterGetPos(iter));
    return name ? std::string(name).substr(0, 5) : std::string();
}

// Builds a headword line such as *走る/V/R5/ and parses it into a scratch record to learn its part
// of speech and class. An existing block with the same pair is selected; the cursor's record
// changes only when there is none.
int BuildDictSourceLine(const char* headword, int posCode, int subCode) {
    const char* pos = PosNameByIndex(posCode);
    const char* sub = subCode ? PosNameByIndex(subCode) : nullptr;
    if (!pos) return -1;
    // A verb must name its conjugation class, while other parts of speech without one are written
    // with OO below.
    if (std::strcmp(pos, "V") == 0 && !sub) {
        ShowBuiltinMessage(0, kTableEntry, 11);
        return -1;
    }
    std::string line;
    if (!HeadwordPart(headword, line)) {
        ShowBuiltinMessage(0, kTableEntry, 10);
        return -1;
    }
    line += std::string("/") + pos + "/" + (sub ? sub : "OO") + "/";

    auto scratch = DictEntryCreate();
    if (DictEntryParseLine(*scratch, line.c_str(), 0) != kLineHeadword) {
        ShowLibraryError();
        return -1;
    }
    const PosBlock& wanted = scratch->blocks[0];
    CDictEntryCursor& cursor = RegistrationCursor();
    DictEntryRecord& record = cursor.GetRecord();
    for (int b = 0; b < record.blockCount; ++b) {
        const PosBlock& block = record.blocks[static_cast<size_t>(b)];
        if (block.pos == wanted.pos && block.conj == wanted.conj) {
            cursor.SelectBlock(b);
            return 0;
        }
    }
    // Tested after the search, so a full record still lets its existing blocks be selected.
    if (record.blockCount >= kEntryBlocks) {
        ShowBuiltinMessage(0, kTableEntry, 3);
        return -1;
    }
    DictEntryForgetPending(record);
    // A record that holds no headword yet takes this one.
    if (!record.headword || std::strcmp(DictEntryText(record, record.headword), headword) != 0) {
        if (record.blockCount == 0) DictEntryStartHeadword(record, headword);
    }
    if (DictEntryParseLine(record, line.c_str(), 0) != kLineHeadword) {
        ShowLibraryError();
        return -1;
    }
    cursor.SelectBlock(DictEntryBumpBlockCount(record));
    // The earlier selections belonged to another block, and the new one has no pattern or
    // translation yet.
    cursor.SelectPattern(-1);
    cursor.SelectTranslation(-1);
    return 1;
}

int NormalisePattern(std::string& pattern) {
    // Read as a pattern of the selected block in a copy of the entry, so that nothing
    // of the entry itself changes.
    CDictEntryCursor& cursor = RegistrationCursor();
    const int block = cursor.SelectedBlock();
    auto scratch = std::make_unique<DictEntryRecord>(cursor.GetRecord());
    // Bytes past 1023 are dropped before parsing. The caller's text stays as it was if the parse
    // or the add fails.
    const std::string copy = pattern.substr(0, std::min(kPatternBytes, pattern.size()));
    if (block < 0 || DictEntryParseLine(*scratch, copy.c_str(), cursor.GetBlockPos()) != kLinePattern ||
        DictEntryAddPattern(*scratch, block, -1) < 0) {
        ShowBuiltinMessage(0, kTableEntry, 2);
        return -1;
    }
    pattern.clear();
    // The pattern was added with -1 as its position, ahead of the block's own patterns, so index 0
    // reads it back in normal form.
    DictEntryGetPatternText(*scratch, block, 0, pattern);
    return 1;
}

int FindOrAddPattern(const char* headword, std::string& pattern, int position, Transrv* client) {
    CDictEntryCursor& cursor = RegistrationCursor();
    if (cursor.SelectedBlock() < 0) return -1;
    if (NormalisePattern(pattern) < 0) return -1;
    const int count = cursor.GetPatternCount();
    for (int p = 0; p < count; ++p) {
        std::string text;
        DictEntryGetPatternText(cursor.GetRecord(), cursor.SelectedBlock(), p, text);
        // Plain comparison is enough because pattern was normalised above and the stored text
        // comes from the same library call.
        if (text == pattern) {
            cursor.SelectPattern(p);
            return 0;
        }
    }
    // The selection marks the place for the new pattern and is capped at the last one: position 5
    // with three patterns selects 2, and with no patterns it becomes -1.
    cursor.SelectPattern(std::min(position, count - 1));
    if (cursor.AddPattern(pattern)) return 1;
    ShowBuiltinMessage(0, kTableEntry, 2);
    // The block may have been created just for this pattern, and PruneEntry takes it out again if
    // it is still empty.
    PruneEntry(headword, client);
    return -1;
}

int AddToEntry(const char* headword, int posCode, int subCode, std::string pattern, std::string translation,
               int position, Transrv* client) {
    if (BuildDictSourceLine(headword, posCode, subCode) < 0) return -1;
    CDictEntryCursor& cursor = RegistrationCursor();
    // Tested before the pattern is searched for, so at 100 patterns the line is refused even if
    // its pattern is already there.
    if (cursor.GetPatternCount() >= kMaxPatterns) {
        ShowBuiltinMessage(0, kTableEntry, 4);
        return -1;
    }
    if (FindOrAddPattern(headword, pattern, position, client) < 0) return -1;
    if (cursor.GetTranslationCount() >= kMaxTranslations) {
        ShowBuiltinMessage(0, kTableEntry, 5);
        return -1;
    }
    cursor.SelectTranslation(std::min(position, cursor.GetTranslationCount() - 1));
    if (cursor.AddTranslation(translation)) return 1;
    // A pattern added just above has no translation yet and is removed again; one that has
    // translations stays.
    PruneEntry(headword, client);
    return -1;
}

// The parameter is a copy, so normalising it leaves the caller's text alone.
int PatternChanged(std::string pattern) {
    CDictEntryCursor& cursor = RegistrationCursor();
    if (NormalisePattern(pattern) < 0) return -1;
    std::string selected;
    cursor.GetPatternText(selected);
    return selected == pattern ? 0 : 1;
}

int ReplaceTranslationLine(const char* headword, int posCode, int subCode, std::string pattern,
                           std::string translation, int position, Transrv* client) {
    CDictEntryCursor& cursor = RegistrationCursor();
    // A replacement stays within the selected block, so another part of speech or class is refused
    // before anything is changed.
    if (posCode != cursor.GetBlockPos()) {
        ShowBuiltinMessage(0, kTableEntry, 7);
        return -1;
    }
    if (subCode != cursor.GetBlockClass()) {
        ShowBuiltinMessage(0, kTableEntry, 8);
        return -1;
    }
    const int changed = PatternChanged(pattern);
    if (changed < 0) return -1;
    // With the same pattern the translation is replaced where it stands. With another pattern it
    // has to be deleted and added again, because a translation belongs to its pattern.
    if (changed == 0) return cursor.ReplaceTranslation(translation) ? 1 : -1;
    if (DeleteSelectedTranslation(headword, client) < 0) {
        ShowDictError(-1, 0, kTableHeadword, HeadwordText(19));
        return -1;
    }
    // The deletion may have taken the pattern and block with it, and AddToEntry creates again what
    // it needs.
    return AddToEntry(headword, posCode, subCode, pattern, translation, position, client) > 0 ? 1 : -1;
}

int DeleteSelectedTranslation(const char* headword, Transrv* client) {
    if (!RegistrationCursor().DeleteTranslation()) return -1;
    return PruneEntry(headword, client);
}

// Works outwards and stops with 1 at the first level that still holds something. Reaching the end
// deletes the headword through the engine, which needs a client.
int PruneEntry(const char* headword, Transrv* client) {
    CDictEntryCursor& cursor = RegistrationCursor();
    if (cursor.GetTranslationCount() > 0) return 1;
    // A failed delete counts only while patterns remain, since a block just created has none to
    // delete.
    if (!cursor.DeletePattern() && cursor.GetPatternCount() > 0) return -1;
    if (cursor.GetPatternCount() > 0) return 1;
    cursor.DeleteBlock();
    if (cursor.GetRecord().blockCount > 0) return 1;
    if (!client) return -1;
    const int32_t rc = detail::GuardedEngineCall([&] { return client->DeleteEntry(headword); });
    // A headword that is not registered is already in the wanted state, so that code is no
    // failure.
    if (rc < 0 && rc != kErrNotRegistered) return -1;
    HeadwordDeleted() = true;
    return 1;
}

int WriteEntry(const char* headword, Transrv* client, std::vector<uint8_t>* written) {
    CDictEntryCursor& cursor = RegistrationCursor();
    // Read and cleared before the early returns, so that an old deletion cannot suppress a later
    // one.
    const bool deleted = std::exchange(HeadwordDeleted(), false);
    std::vector<uint8_t> own;
    std::vector<uint8_t>& image = written ? *written : own;
    // Emptied first because the paths that delete or fail must leave no image in the caller's
    // buffer.
    image.clear();
    if (!client) return -1;
    if (cursor.HasPatterns()) {
        // The call with null gives the size, and the second call fills the buffer. Assigning
        // reuses the capacity the vector already has.
        image.assign(cursor.SaveImage(nullptr), 0);
        cursor.SaveImage(image.data());
        int32_t status = 0;
        const int32_t rc = detail::GuardedEngineCall([&] {
            return client->RegisterEntry(headword, image.data(), static_cast<int32_t>(image.size()), &status);
        });
        if (rc < 0) {
            image.clear();
            ShowDictError(rc, 0, kTableHeadword, HeadwordText(18));
            return -1;
        }
        return 1;
    }
    if (deleted) return 1;
    const int32_t rc = detail::GuardedEngineCall([&] { return client->DeleteEntry(headword); });
    if (rc < 0 && rc != kErrNotRegistered) {
        ShowBuiltinMessageArg(0, kTableHeadword, HeadwordText(11), std::to_string(rc).c_str());
        return -1;
    }
    return 1;
}

}  // namespace tq
