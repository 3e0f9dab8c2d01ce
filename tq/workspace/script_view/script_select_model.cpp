/*
 * Keeps a working copy of the script list. Load copies the manager's entries, the editing methods
 * change only this copy, and SaveList hands the rows back and has the list file written. The
 * selection is -1 or the index of an existing row, and a method that adds or removes rows has to
 * keep it so.
 */
#include "tq/workspace/script_view/script_select_model.h"

#include <mutex>

#include "platform/codepage.h"
#include "platform/profile.h"
#include "platform/string_table.h"
#include "tq/core/message_display.h"
#include "tq/script/script_errors.h"

namespace tq {

namespace {

constexpr platform::StringTableEntry kTexts[] = {
    {kMsgScriptEditModified, "内容が修正されています。\n終了してよろしいですか？"},
    {kMsgScriptRegistered, "既に登録されています。"},
    {kMsgScriptInSystemFolder,
     "元ファイルはUlmaScriptシステムフォルダにあります。\nユーザディレクトリに保存先を変更しますか？"},
};

// The index is the script type, and both conversions below depend on this order.
const char* const kTypeTexts[] = {"操作", "入力", "出力", "入出力"};

}  // namespace

void EnsureScriptDialogMessages() {
    // The dialog and the model both ask for the texts; call_once registers them a single time.
    static std::once_flag once;
    std::call_once(once, [] { platform::GetProcessStringTable().Register(kTexts); });
}

std::string ScriptTypeText(int16_t type) {
    // A new script that was never saved has no type yet: it shows as an operation.
    return platform::Utf8ToSjis(kTypeTexts[type >= 0 && type <= 3 ? type : 0]);
}

int16_t ScriptTypeFromText(std::string_view text) {
    // Starts at 1: the text of type 0, like any unknown text, ends in kScriptTypeNone.
    for (int16_t type = 1; type <= 3; ++type) {
        if (text == platform::Utf8ToSjis(kTypeTexts[type])) return type;
    }
    return kScriptTypeNone;
}

void ScriptSelectModel::Load() {
    rows_.clear();
    manager_.LoadList();
    for (int i = 0; i < manager_.GetCount(); ++i) rows_.push_back(*manager_.GetEntry(i));
    selection_ = rows_.empty() ? -1 : 0;
    modified_ = false;
}

bool ScriptSelectModel::AddOpened(const std::string& path) {
    ScriptListEntry entry;
    if (manager_.ReadHeader(path.c_str(), &entry) != 0) {
        ShowScriptError(manager_.Workspace(), kScriptBoxHeader, path, kScriptErrSyntax, 0);
        return false;
    }
    // A script of the scripts folder is listed by its bare name.
    const std::string& folder = manager_.GetScriptDir();
    // Only a file directly in the folder is shortened. With the folder /s/, /s/a.usc becomes
    // a.usc, while /s/je/a.usc stays whole. This comes before the search for duplicates, which
    // compares the names as listed.
    if (entry.file.starts_with(folder) && entry.file.find('/', folder.size()) == std::string::npos) {
        entry.file.erase(0, folder.size());
    }
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].file == entry.file) {
            selection_ = static_cast<int>(i);
            EnsureScriptDialogMessages();
            ShowMessageId(kMsgScriptRegistered);
            return false;
        }
    }
    // No replacing is needed, as the loop above found no row with this file.
    PutRow(entry, false);
    modified_ = true;
    return true;
}

ScriptListEntry ScriptSelectModel::NewEntry() const {
    ScriptListEntry entry;
    entry.type = -1;
    entry.file = manager_.GetUserDir() + "je/Untitled.usc";
    entry.name = platform::Utf8ToSjis("無題");
    return entry;
}

ScriptListEntry ScriptSelectModel::Current() const {
    if (selection_ < 0) return {};
    ScriptListEntry entry = rows_[selection_];
    // Types 1 to 3 come back unchanged; any other, such as the -1 of a new entry, becomes
    // kScriptTypeNone.
    entry.type = ScriptTypeFromText(ScriptTypeText(entry.type));
    return entry;
}

void ScriptSelectModel::PutEdited(const ScriptListEntry& entry, bool changed) {
    PutRow(entry, true);
    if (changed) modified_ = true;
}

void ScriptSelectModel::PutRow(const ScriptListEntry& entry, bool replace) {
    if (replace) {
        for (size_t i = 0; i < rows_.size(); ++i) {
            if (rows_[i].file == entry.file) {
                rows_[i] = entry;
                selection_ = static_cast<int>(i);
                return;
            }
        }
    }
    // With five rows and row 2 selected, the entry becomes row 2 and the old one moves to 3. With
    // no selection it goes to the end.
    const size_t at = selection_ >= 0 ? static_cast<size_t>(selection_) : rows_.size();
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), entry);
    selection_ = static_cast<int>(at);
}

bool ScriptSelectModel::Remove() {
    if (selection_ < 0) return false;
    rows_.erase(rows_.begin() + selection_);
    // Removing the last of three rows moves the selection from 2 to 1; removing the only row gives
    // -1.
    if (selection_ >= static_cast<int>(rows_.size())) selection_ = static_cast<int>(rows_.size()) - 1;
    modified_ = true;
    return true;
}

bool ScriptSelectModel::SaveList() {
    manager_.SetEntries(rows_);
    if (manager_.WriteList() < 0) {
        std::string message;
        std::string group;
        ScriptErrorText(&message, &group, kScriptErrWrite);
        ShowErrorText("%s\n%s", manager_.GetListFile(), message);
        return false;
    }
    platform::AppProfile::Current().WriteProfileInt("SCRIPT", "INDEX", 0);
    modified_ = false;
    return true;
}

}  // namespace tq
