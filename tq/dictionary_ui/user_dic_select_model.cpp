/*
 * Keeps the rows behind the dictionary selection dialog, one per entry of the settings' full list
 * for a direction, sorted by name. Build fills them, the dialog sets their check marks, and Accept
 * writes the marks back as use flags, finding each dictionary by its path. AddFile and Rename go
 * to the settings at once, without waiting for Accept.
 */
#include "tq/dictionary_ui/user_dic_select_model.h"

#include <algorithm>

#include "tq/core/app_settings.h"
#include "tq/core/sjis_text.h"
#include "tq/dictionary_ui/dic_name_model.h"
#include "tq/dictionary_ui/dic_page_model.h"

namespace tq {

namespace {

int Code(int direction) { return direction == 0 ? kSettingsDirectionEJ : kSettingsDirectionJE; }

}  // namespace

UserDicSelectModel::UserDicSelectModel(CAppSettings& settings, int directionIndex, COLORREF textColour)
    : settings_(settings), direction_(directionIndex == 0 ? 0 : 1), textColour_(textColour) {}

// The two flags come from different tests. A used entry with the same path, case ignored, and a
// kind other than kDictNone sets inUse; checked needs a use flag of 1 and a used entry of that
// path, whatever its kind. An entry used only with kDictNone can therefore be checked without
// being in use.
UserDicSelectRow UserDicSelectModel::RowOf(const DictListEntry& listed) const {
    DictListEntry entry = listed;
    UserDicSelectRow row;
    row.name = CAppSettings::DictDisplayName(entry);
    row.kind = CAppSettings::DictKindLabel(entry, 0);
    row.location = entry.path;
    bool listedInUse = false;
    for (const DictListEntry& used : settings_.UsedList(direction_)) {
        if (used.path.CompareNoCase(entry.path) != 0) continue;
        listedInUse = true;
        if (used.kind != kDictNone) row.inUse = true;
    }
    row.checked = entry.use == 1 && listedInUse;
    return row;
}

// Relies on rows already being in byte order of their Shift-JIS names; a row whose name is already
// present goes after its equals.
int UserDicSelectModel::InsertRow(const UserDicSelectRow& row) {
    auto at = std::upper_bound(rows.begin(), rows.end(), row, [](const auto& a, const auto& b) {
        return a.name.str() < b.name.str();
    });
    return static_cast<int>(rows.insert(at, row) - rows.begin());
}

void UserDicSelectModel::Build() {
    rows.clear();
    for (const DictListEntry& entry : settings_.FullList(direction_)) InsertRow(RowOf(entry));
}

int UserDicSelectModel::InitialRow() const {
    if (rows.empty()) return -1;
    for (size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].inUse) return static_cast<int>(i);
    return 0;
}

bool UserDicSelectModel::RenameEnabled(int row) const {
    if (row < 0 || row >= static_cast<int>(rows.size())) return false;
    const CString& kind = rows[static_cast<size_t>(row)].kind;
    // The closing bracket keeps the first label from matching inside the second, so both are
    // tested.
    return kind.Find(SjisText("【ユーザ】").GetString()) >= 0 ||
           kind.Find(SjisText("【ユーザ(書込み)】").GetString()) >= 0;
}

bool UserDicSelectModel::InfoEnabled(int row) const {
    if (row < 0 || row >= static_cast<int>(rows.size())) return false;
    return RenameEnabled(row) ||
           rows[static_cast<size_t>(row)].kind.Find(SjisText("【ユーザ(共有)】").GetString()) >= 0;
}

bool UserDicSelectModel::Accept() {
    // Counting comes before the first write so that a refusal leaves the flags as they were: 10
    // checked rows pass, 11 do not.
    const auto checked = std::count_if(rows.begin(), rows.end(), [](const auto& r) { return r.checked; });
    if (checked > kMaxChecked) return false;
    for (const UserDicSelectRow& row : rows)
        settings_.SetDictUseFlag(row.location, row.checked ? 1 : 0, Code(direction_));
    return true;
}

bool UserDicSelectModel::IsSystemDictionary(const CString& path, int directionIndex) {
    CString stem = path;
    CAppSettings::StripExtension(stem);
    // Without a slash ReverseFind gives -1, so Mid(0) takes the whole stem.
    const int slash = stem.ReverseFind('/');
    return stem.Mid(slash + 1) == CString(directionIndex == 0 ? "ejsysm" : "jesysm");
}

int UserDicSelectModel::AddFile(const CString& path, int* row) {
    CString stem = path;
    CAppSettings::StripExtension(stem);
    // A path already listed, case ignored, yields its existing row and adds nothing.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].location.CompareNoCase(stem) == 0) {
            *row = static_cast<int>(i);
            return 0;
        }
    }
    DictListEntry entry(stem, kDictNone, CString(), -1, textColour_);
    const int result = settings_.AddDictListEntry(entry, Code(direction_));
    if (result != 0) return result;
    *row = InsertRow(RowOf(entry));
    return 0;
}

int UserDicSelectModel::Rename(int row, CString& name) {
    if (name.IsEmpty()) return DicPageModel::kMsgNameMissing;
    // The shortened name reaches the caller through the reference.
    if (name.GetLength() > DicPageModel::kMaxNameBytes) name = DicNameModel::FitName(name);
    if (row < 0 || row >= static_cast<int>(rows.size())) return -1;
    UserDicSelectRow& r = rows[static_cast<size_t>(row)];
    const int result = settings_.UpdateDictListEntry(Code(direction_), row, name, r.location.GetString(), 0);
    if (result == 0) r.name = name;
    return result;
}

CString UserDicSelectModel::InfoPath(int row) const {
    // An index outside the rows, -1 included, makes at() throw.
    return rows.at(static_cast<size_t>(row)).location + (direction_ == 0 ? ".UDC" : ".JDC");
}

}  // namespace tq
