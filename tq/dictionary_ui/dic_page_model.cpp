/*
 * Edits the list of dictionaries in use for one translation direction and keeps it in step with
 * the full list of known dictionaries. Both lists live in the shared settings, so edits take
 * effect there at once; Fill saves a copy first, and RestoreSnapshot goes back to it. Entries of
 * the two lists are paired by path, and the use flag in the full list tells which of them are in
 * use. The methods also look after the selected row, the listChanged mark and the one dictionary
 * that is written to.
 */
#include "tq/dictionary_ui/dic_page_model.h"

#include <algorithm>

#include "tq/core/app_settings.h"
#include "tq/core/sjis_text.h"
#include "tq/dictionary_ui/dic_name_model.h"
#include "tq/dictionary_ui/name_pool.h"

namespace tq {

// Any index other than 0 means the second direction.
DicPageModel::DicPageModel(CAppSettings& settings, int directionIndex)
    : settings_(settings), direction_(directionIndex == 0 ? 0 : 1) {}

int DicPageModel::directionCode() const {
    return direction_ == 0 ? kSettingsDirectionEJ : kSettingsDirectionJE;
}

DictListArray& DicPageModel::used() { return settings_.UsedList(direction_); }
DictListArray& DicPageModel::full() { return settings_.FullList(direction_); }
const DictListArray& DicPageModel::snapshot() const {
    // TakeSnapshot picks the slot by the same rule, 1 or 5; the two must stay alike or a restore
    // would read another list.
    return settings_.dictLists[direction_ == 0 ? 1 : 5];
}

void DicPageModel::Fill() {
    TakeSnapshot();
    selected = used().empty() ? -1 : 0;
}

void DicPageModel::TakeSnapshot() {
    settings_.dictLists[direction_ == 0 ? 1 : 5] = used();
}

// Clears all use flags and sets them again from the saved rows, so a dictionary added since the
// snapshot doesn't stay marked as in use.
void DicPageModel::RestoreSnapshot() {
    DictListArray& list = used();
    list.clear();
    for (DictListEntry& entry : full()) entry.use = 0;
    for (const DictListEntry& kept : snapshot()) {
        list.push_back(kept);
        for (DictListEntry& entry : full())
            if (entry.path == kept.path) entry.use = 1;
    }
    selected = list.empty() ? -1 : 0;
}

void DicPageModel::UpdateButtons(DicPageButtons& b) const {
    const auto& list = settings_.UsedList(direction_);
    const int count = static_cast<int>(list.size());
    b.add = b.newDic = count <= kMaxUsedForAdding;
    if (selected < 0 || selected >= count) {
        b.up = b.down = b.write = b.rename = b.colour = false;
        return;
    }
    b.colour = true;
    // Moving needs a neighbour: of three rows, row 0 can only go down and row 2 only up.
    b.up = count > 1 && selected > 0;
    b.down = count > 1 && selected < count - 1;
    switch (list[static_cast<size_t>(selected)].kind) {
        case kDictNone:
        case kDictBasic:
            b.remove = b.write = b.rename = false;
            break;
        // The current writer can't be made the writer again, so write is off here, while a user
        // dictionary offers it.
        case kDictWritable:
            b.remove = b.rename = true;
            b.write = false;
            break;
        case kDictUser:
            b.remove = b.write = b.rename = true;
            break;
        case kDictTechnical:
        case kDictOldUser:
        case kDictShared:
            b.remove = true;
            b.write = b.rename = false;
            break;
        default:
            break;
    }
}

// Inserts above the selected row, or at the top when nothing is selected, and selects the new row.
// A writable or user dictionary becomes the writer at once, taking that role from the one before.
// The row may equal the list size, which appends.
int DicPageModel::AddEntry(DictListEntry entry) {
    entry.id = NamePoolAdd(entry.path.GetString());
    DictListArray& list = used();
    int row = selected >= 0 && selected <= static_cast<int>(list.size()) ? selected : 0;
    list.insert(list.begin() + row, entry);
    selected = row;
    if (entry.kind == kDictWritable || entry.kind == kDictUser) SetWriteDictionary(row);
    listChanged = 1;
    return row;
}

// Called when the writer has left the list, so that the topmost user dictionary takes over.
// Without a user dictionary the list has no writer.
void DicPageModel::MakeFirstUserTheWriter() {
    for (DictListEntry& entry : used()) {
        if (entry.kind == kDictUser) {
            entry.kind = kDictWritable;
            return;
        }
    }
}

int DicPageModel::FindUsed(const CString& path) const {
    const auto& list = settings_.UsedList(direction_);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].path.CompareNoCase(path) == 0) return static_cast<int>(i);
    return -1;
}

bool DicPageModel::RemoveSelected() {
    DictListArray& list = used();
    if (selected < 0 || selected >= static_cast<int>(list.size())) return false;
    // A copy, because the path and kind are still needed after the row is erased.
    const DictListEntry removed = list[static_cast<size_t>(selected)];
    if (removed.kind == kDictBasic) return false;
    for (DictListEntry& entry : full())
        if (entry.path.CompareNoCase(removed.path) == 0) entry.use = 0;
    list.erase(list.begin() + selected);
    if (removed.kind == kDictWritable) MakeFirstUserTheWriter();
    // The selection stays at the same index, now the following row. Removing the last of three
    // rows moves it from 2 to 1, and removing the only row makes it -1.
    if (selected >= static_cast<int>(list.size())) selected = static_cast<int>(list.size()) - 1;
    listChanged = 1;
    return true;
}

void DicPageModel::SetWriteDictionary(int row) {
    DictListArray& list = used();
    if (row < 0 || row >= static_cast<int>(list.size())) return;
    // The old writer is demoted before the row is promoted, which leaves one writer even when the
    // row already was it.
    for (DictListEntry& entry : list)
        if (entry.kind == kDictWritable) entry.kind = kDictUser;
    list[static_cast<size_t>(row)].kind = kDictWritable;
    selected = row;
    listChanged = 1;
}

bool DicPageModel::MoveSelected(int delta) {
    DictListArray& list = used();
    const int count = static_cast<int>(list.size());
    if (selected < 0 || selected >= count) return false;
    // With four rows, row 2 moved by 5 stops at 3. The target is the final index, so it is right
    // for the insertion after the erase in both directions.
    const int target = std::clamp(selected + delta, 0, count - 1);
    if (target == selected) return false;
    DictListEntry moved = list[static_cast<size_t>(selected)];
    list.erase(list.begin() + selected);
    list.insert(list.begin() + target, moved);
    selected = target;
    listChanged = 1;
    return true;
}

void DicPageModel::SetColour(int row, COLORREF colour) {
    DictListArray& list = used();
    if (row < 0 || row >= static_cast<int>(list.size())) return;
    DictListEntry& entry = list[static_cast<size_t>(row)];
    entry.colour = colour;
    // The full list gets the colour too, since ApplyUseFlags copies entries from there when a
    // dictionary is put back in use.
    for (DictListEntry& listed : full())
        if (listed.path.CompareNoCase(entry.path) == 0) listed.colour = colour;
    listChanged = 1;
}

// Here the names in the used list win, and SyncNamesAfter copies the other way, so the order of
// the two calls decides which name survives a difference.
void DicPageModel::SyncNamesBefore() {
    for (const DictListEntry& row : used()) {
        for (DictListEntry& entry : full()) {
            if (entry.path.CompareNoCase(row.path) == 0 && !(entry.name == row.name)) entry.name = row.name;
        }
    }
}

void DicPageModel::SyncNamesAfter() {
    for (const DictListEntry& entry : full()) {
        for (DictListEntry& row : used()) {
            if (row.path.CompareNoCase(entry.path) == 0 && !(row.name == entry.name)) row.name = entry.name;
        }
    }
}

// Brings the used list in line with the use flags: flagged entries not yet listed are added, and
// listed ones without the flag are erased. Each addition is inserted at the selected row, so of
// two added in turn the second stands above the first.
void DicPageModel::ApplyUseFlags() {
    // Entries may be added while walking: walk a copy of the full list.
    const DictListArray entries = full();
    for (const DictListEntry& entry : entries) {
        // Looked up afresh for each entry, because additions and removals shift the rows.
        const int row = FindUsed(entry.path);
        if (entry.use) {
            if (row < 0) AddEntry(entry);
            continue;
        }
        if (row < 0) continue;
        DictListArray& list = used();
        const bool writer = list[static_cast<size_t>(row)].kind == kDictWritable;
        list.erase(list.begin() + row);
        if (writer) MakeFirstUserTheWriter();
        if (selected >= static_cast<int>(list.size())) selected = static_cast<int>(list.size()) - 1;
        listChanged = 1;
    }
}

// A name that is too long is shortened in the caller's variable as well. The result is 0 on
// success, -1 for a row outside the list, or a message code.
int DicPageModel::Rename(int row, CString& name) {
    if (name.IsEmpty()) return kMsgNameMissing;
    if (name.GetLength() > kMaxNameBytes) name = DicNameModel::FitName(name);
    if (row < 0 || row >= static_cast<int>(used().size())) return -1;
    int result = settings_.UpdateDictListEntry(directionCode(), row, name, nullptr, 0);
    if (result == 0) listChanged = 1;
    return result;
}

int DicPageModel::AddNewDictionary(const CString& path, const CString& name, COLORREF windowText) {
    DictListEntry entry(path, kDictNone, name, -1, windowText);
    entry.use = 1;
    // The settings must accept the dictionary first; on a nonzero result AddEntry isn't reached
    // and the caller gets that code.
    int result = settings_.AddDictListEntry(entry, directionCode());
    if (result != 0) return result;
    AddEntry(entry);
    return 0;
}

// Keeps only the basic dictionaries, resets the colours and flags of the full list, then puts the
// direction's user dictionary on top. The selection is 0 or -1 by then, and AddEntry inserts at
// row 0 for both.
void DicPageModel::ResetToDefaults(COLORREF windowText) {
    DictListArray& list = used();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const DictListEntry& e) { return e.kind != kDictBasic; }),
               list.end());
    selected = list.empty() ? -1 : 0;
    if (!list.empty()) list.front().colour = windowText;
    for (DictListEntry& entry : full()) {
        entry.use = 0;
        entry.colour = windowText;
    }
    for (DictListEntry& kept : list)
        for (DictListEntry& entry : full())
            if (entry.path == kept.path) entry.use = 1;
    listChanged = 1;

    DictListEntry user(settings_.userFolder + (direction_ == 0 ? "ej/user" : "je/user"), kDictNone,
                       SjisText("ユーザ辞書"), -1, windowText);
    const int result = settings_.AddDictListEntry(user, directionCode());
    user.use = 1;
    // With 40750 the user dictionary is still put in the list, as with 0; other results end the
    // reset with the basic dictionaries alone.
    if (result != 0 && result != 40750) return;
    AddEntry(user);
    // The flag set on the local entry doesn't reach the full list, so it is set there by path.
    for (DictListEntry& entry : full())
        if (entry.path == user.path) entry.use = 1;
}

// RowName falls back to the display name, so a row counts as unnamed only when that is empty too.
int DicPageModel::FirstUnnamedRow() const {
    const int count = static_cast<int>(settings_.UsedList(direction_).size());
    for (int row = 0; row < count; ++row)
        if (RowName(row).IsEmpty()) return row;
    return -1;
}

CString DicPageModel::RowName(int row) const {
    DictListEntry entry = settings_.UsedList(direction_).at(static_cast<size_t>(row));
    return entry.name.IsEmpty() ? CAppSettings::DictDisplayName(entry) : entry.name;
}

CString DicPageModel::RowKind(int row) const {
    DictListEntry entry = settings_.UsedList(direction_).at(static_cast<size_t>(row));
    return CAppSettings::DictKindLabel(entry, 0);
}

// A basic dictionary shows no location, even if its entry holds a path.
CString DicPageModel::RowLocation(int row) const {
    const DictListEntry& entry = settings_.UsedList(direction_).at(static_cast<size_t>(row));
    return entry.kind == kDictBasic ? CString() : entry.path;
}

}  // namespace tq
