// What the dictionary selection dialog (247 "辞書選択") does, apart from its widgets: its
// rows, the buttons each row allows and what OK writes into the full list's use flags.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "tq/core/display_types.h"

namespace tq {

class CAppSettings;
struct DictListEntry;

struct UserDicSelectRow {
    CString name;
    CString kind;
    CString location;  // the dictionary's path without extension
    bool inUse = false;
    bool checked = false;
};

class UserDicSelectModel {
  public:
    static constexpr int kMaxChecked = 10;

    // A file brought in gets `textColour` (COLORREF), the window text's colour.
    UserDicSelectModel(CAppSettings& settings, int directionIndex, COLORREF textColour = 0);

    int direction() const { return direction_; }
    std::vector<UserDicSelectRow> rows;

    // The rows of the full list, in name order.
    void Build();
    // The first row not in use, else row 0; -1 without rows.
    int InitialRow() const;
    bool RenameEnabled(int row) const;
    bool InfoEnabled(int row) const;

    // OK: false (nothing written) with more than 10 checked rows.
    bool Accept();
    // A dictionary file brought in with "ﾌｧｲﾙ指定": the system dictionaries are refused.
    static bool IsSystemDictionary(const CString& path, int directionIndex);
    // 0 with `row` the new or already listed row; a message id above 0 to show
    // followed by 40759; -1 for nothing more.
    int AddFile(const CString& path, int* row);
    // As the dictionary page: 0 accepted, 40752, another message id, or -1.
    int Rename(int row, CString& name);
    // The file the information box opens: the location with ".UDC" or ".JDC".
    CString InfoPath(int row) const;

  private:
    int InsertRow(const UserDicSelectRow& row);
    UserDicSelectRow RowOf(const DictListEntry& entry) const;

    CAppSettings& settings_;
    int direction_;
    COLORREF textColour_;
};

}  // namespace tq
