// What the dictionary page (CDicPage) does to a direction's used and full dictionary
// lists, apart from its window. Row n of the page's list is used-list entry n, always:
// an entry of unknown kind is shown, never skipped, so that the rows and the entries
// that remove, rename and move address stay paired.
#pragma once

#include "platform/cstring.h"
#include "tq/core/dict_list_entry.h"

namespace tq {

class CAppSettings;

struct DicPageButtons {
    bool add = true;
    bool newDic = true;
    bool remove = false;
    bool write = false;
    bool rename = false;
    bool colour = false;
    bool up = false;
    bool down = false;
};

class DicPageModel {
  public:
    static constexpr int kMaxNameBytes = 63;
    static constexpr int kMsgNameMissing = 40752;
    static constexpr int kMsgCannotCreate = 40759;
    static constexpr int kMsgCannotRename = 40763;
    // "追加" and "新規" stay offered up to this many dictionaries in use.
    static constexpr int kMaxUsedForAdding = 10;

    // directionIndex: 0 English to Japanese, 1 Japanese to English.
    DicPageModel(CAppSettings& settings, int directionIndex);

    int direction() const { return direction_; }
    // 1 English to Japanese, 2 Japanese to English: the settings' direction code.
    int directionCode() const;
    DictListArray& used();
    DictListArray& full();
    const DictListArray& snapshot() const;

    int initialised = 0;
    int listChanged = 0;
    int selected = -1;  // row, -1 none

    // The first showing, and a reload: takes the snapshot and selects row 0.
    void Fill();
    void TakeSnapshot();
    // Cancel: the used list as it was at Fill; the full list's use flags follow it.
    void RestoreSnapshot();

    // Brings `buttons` up to date for the selected row; kinds 5 and above 7 leave the
    // remove, write and rename buttons as they were.
    void UpdateButtons(DicPageButtons& buttons) const;

    // Inserts the entry above the selected row (row 0 without one); a user dictionary
    // becomes the write dictionary. The new row is selected; its index is returned.
    int AddEntry(DictListEntry entry);
    // The selected row, unless it is the basic dictionary. False when nothing changed.
    bool RemoveSelected();
    void SetWriteDictionary(int row);
    // By -1 (up) or +1 (down), or from a drop: `target` is clamped to the rows.
    bool MoveSelected(int delta);
    void SetColour(int row, COLORREF colour);

    // Names before and after the selection dialog: the rows' names into the full list,
    // then the full list's names back into the rows.
    void SyncNamesBefore();
    void SyncNamesAfter();
    // After the selection dialog's OK: rows for the full list's use flags.
    void ApplyUseFlags();

    // A name from in-place editing or renaming: 0 accepted; a message id to show
    // (followed by 40763 unless it is 40752); -1 refused silently. `name` is cut to
    // 63 bytes, never inside a double-byte character.
    int Rename(int row, CString& name);

    // A new dictionary from the new-dictionary dialog: 0 when it was added, a message
    // id above 0 to show followed by 40759, -1 for nothing more.
    int AddNewDictionary(const CString& path, const CString& name, COLORREF windowText);

    // The sheet's reset: the basic dictionary stays, the default user dictionary of the
    // direction is added.
    void ResetToDefaults(COLORREF windowText);

    // The first row that shows no name, or -1: the page cannot be left then.
    int FirstUnnamedRow() const;

    // The display texts of a row: name, kind label, location.
    CString RowName(int row) const;
    CString RowKind(int row) const;
    CString RowLocation(int row) const;

  private:
    void MakeFirstUserTheWriter();
    int FindUsed(const CString& path) const;

    CAppSettings& settings_;
    int direction_;
};

}  // namespace tq
