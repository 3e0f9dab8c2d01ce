/*
 * Works out where a new user dictionary goes and whether it may be made, with no widget involved.
 * Initialise sets direction and folder and comes first; the file and name then arrive from typing
 * or from a chosen path. Validate tidies them, tests the full path against the dictionaries in the
 * settings and on success remembers the folder. Text is handled as multibyte strings, so each scan
 * for a character steps over double-byte pairs whole.
 */
#include "tq/dictionary_ui/new_dic_model.h"

#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "tq/core/app_settings.h"

namespace tq {

namespace {

bool IsLead(char c) { return platform::IsMbcsLeadByte(static_cast<unsigned char>(c)); }

// The byte offset of the last `wanted` that is not the second byte of a double-byte
// character, or npos.
size_t LastSingle(const std::string& s, char wanted) {
    size_t found = std::string::npos;
    for (size_t i = 0; i < s.size(); i += IsLead(s[i]) && i + 1 < s.size() ? 2 : 1)
        if (s[i] == wanted) found = i;
    return found;
}

CString LastPart(const CString& file) {
    const std::string& s = file.str();
    size_t slash = LastSingle(s, '/');
    return CString(slash == std::string::npos ? s : s.substr(slash + 1));
}

CString WithoutExtension(const CString& file) {
    const std::string& s = file.str();
    size_t dot = LastSingle(s, '.');
    size_t slash = LastSingle(s, '/');
    // With no full stop after the last slash there is no extension to cut, and the text comes back
    // unchanged.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file;
    return CString(s.substr(0, dot));
}

}  // namespace

int DicFileNameCheck(CString& text) {
    std::string s = text.str();
    if (s.empty()) return -2;
    size_t start = s.find_first_not_of(' ');
    if (start == std::string::npos) {
        s.clear();
    } else {
        s.erase(0, start);
    }
    // Trailing blanks and full stops go; a double-byte character's second byte is
    // never one of them.
    size_t keep = 0;
    for (size_t i = 0; i < s.size();) {
        size_t step = IsLead(s[i]) && i + 1 < s.size() ? 2 : 1;
        // Both bytes of a pair are kept together, whatever the second one is. A text of blanks and
        // full stops leaves keep at 0 and ends as -2 below.
        if (step == 2 || (s[i] != ' ' && s[i] != '.')) keep = i + step;
        i += step;
    }
    const bool tidied = keep != s.size() || start != 0;
    s.resize(keep);
    text = CString(s);
    if (s.empty()) return -2;
    // strchr also matches the terminator of its list, so a zero byte inside the name is refused as
    // well.
    for (size_t i = 0; i < s.size(); i += IsLead(s[i]) && i + 1 < s.size() ? 2 : 1)
        if (!IsLead(s[i]) && std::strchr("\\/:,;*?\"<>|", s[i])) return -1;
    if (s[0] == '.') return -3;
    size_t dot = LastSingle(s, '.');
    CString stem(dot == std::string::npos ? s : s.substr(0, dot));
    for (const char* reserved : {"aux", "con", "prn"})
        if (stem.CompareNoCase(reserved) == 0) return -4;
    return tidied ? 1 : 0;
}

void NewDicModel::Initialise(const CAppSettings& settings, int directionIndex) {
    // Any index other than 0 counts as Japanese to English, which keeps the array access below
    // within two entries.
    direction = directionIndex == 0 ? 0 : 1;
    folder = settings.newDictFolder[static_cast<size_t>(direction)];
    if (folder.IsEmpty()) folder = settings.userFolder + (direction == 0 ? "ej/" : "je/");
    if (folder.Right(1) != "/") folder += "/";
}

void NewDicModel::OnFileKillFocus() {
    file = WithoutExtension(file);
    if (name.IsEmpty()) name = LastPart(file);
}

void NewDicModel::TakeChosenFile(const CString& path) {
    const std::string& s = path.str();
    size_t slash = LastSingle(s, '/');
    if (slash == std::string::npos) {
        file = path;
    } else {
        // The slash stays with the folder, as GetFullPath needs it there.
        folder = CString(s.substr(0, slash + 1));
        file = CString(s.substr(slash + 1));
    }
    OnFileKillFocus();
}

int NewDicModel::Validate(CAppSettings& settings) {
    // Runs before the file is checked, so an empty name is filled in even when the file is then
    // refused: "my.udc" gives "my".
    if (name.IsEmpty()) name = WithoutExtension(LastPart(file));
    switch (DicFileNameCheck(file)) {
        case -1: return kMsgBadCharacter;
        case -2: return kMsgNoFileName;
        case -3: return kMsgLeadingFullStop;
        default: break;
    }
    // File names keep their case here; the checks below compare without it.
    file = WithoutExtension(file);
    const CString full = GetFullPath();
    // Paths are compared without case, so "My" is refused while "my" in the same folder is in the
    // list of this direction.
    for (const DictListEntry& entry : settings.UsedList(direction))
        if (entry.path.CompareNoCase(full) == 0) return kMsgInUse;
    if (direction == 0 && settings.learningDict[0].CompareNoCase(full) == 0) return kMsgLearningInUse;
    const int code = direction == 0 ? kSettingsDirectionEJ : kSettingsDirectionJE;
    if (settings.DictPartFiles(code, full, 1) == 1) return kMsgExists;
    // The only change made to the settings here, left to the end so that a refusal does not alter
    // them.
    settings.newDictFolder[static_cast<size_t>(direction)] = folder;
    return 0;
}

}  // namespace tq
