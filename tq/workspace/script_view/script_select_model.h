// What the script selection dialog holds apart from its widgets: the rows of the
// installed scripts, the selected row, whether the list was changed, and the list
// file they are saved to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tq/script/script_manager.h"

namespace tq {

// Message ids of the script dialogs.
inline constexpr unsigned kMsgScriptEditModified = 40330;
inline constexpr unsigned kMsgScriptRegistered = 40331;
inline constexpr unsigned kMsgScriptInSystemFolder = 40332;
void EnsureScriptDialogMessages();

// The type column's text ("操作", "入力", "出力", "入出力"; Shift-JIS) and back.
std::string ScriptTypeText(int16_t type);
int16_t ScriptTypeFromText(std::string_view text);

class ScriptSelectModel {
  public:
    explicit ScriptSelectModel(ScriptManager& manager) : manager_(manager) {}

    // Reloads the manager's list; the first row is selected.
    void Load();
    const std::vector<ScriptListEntry>& rows() const { return rows_; }
    int selection() const { return selection_; }
    void Select(int row) { selection_ = row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1; }
    bool modified() const { return modified_; }
    // Run, Remove and Edit need a row.
    bool HasRows() const { return !rows_.empty(); }

    // Registers the script of `path`: false after the header box when it is no
    // script, or after "既に登録されています。" (the row is selected) when it is listed.
    bool AddOpened(const std::string& path);
    // The entry the new-script button edits.
    ScriptListEntry NewEntry() const;
    // The selected row as an entry (its type read back from its type text).
    ScriptListEntry Current() const;
    // An entry back from the editor: it replaces the row of its file, or goes before
    // the selected row. `changed` marks the list modified.
    void PutEdited(const ScriptListEntry& entry, bool changed);
    // False when no row is selected.
    bool Remove();

    // Writes the rows as the manager's list; false after telling the user when the
    // list file cannot be written (the rows stay, still marked modified).
    bool SaveList();

  private:
    // Inserts or replaces the row of the entry's file and selects it.
    void PutRow(const ScriptListEntry& entry, bool replace);

    ScriptManager& manager_;
    std::vector<ScriptListEntry> rows_;
    int selection_ = -1;
    bool modified_ = false;
};

}  // namespace tq
