/*
 * Maintains the dictionary lists of each translation direction: finding, adding, renaming and
 * labelling entries, and deleting a dictionary's files. Methods that take a direction call
 * SelectDirection before they use currentFullList, currentUsedList or currentEngine, so that these
 * belong to that direction. Paths are compared without regard to case and are listed without
 * extension. Adding and renaming return 0 for success, and otherwise -1 or a message id.
 */
#include <filesystem>
#include <system_error>

#include "platform/paths.h"
#include "tq/core/app_settings.h"
#include "tq/core/dict_files.h"
#include "tq/core/settings_engine.h"
#include "tq/core/sjis_text.h"

namespace tq {
namespace fs = std::filesystem;

// A dot counts only after the last slash, so "v1.0/words" stays whole while "dict/words.udc" loses
// its ending. Only the last extension goes: "a.b.udc" gives "a.b". The path is changed in place.
CString& CAppSettings::StripExtension(CString& path) {
    int slash = path.ReverseFind('/');
    int dot = path.ReverseFind('.');
    if (dot > slash) path = path.Left(dot);
    return path;
}

// Any dot in the file name counts as an extension, so "a.b" is left alone. The direction stays
// selected afterwards.
CString& CAppSettings::UserDictExtension(CString& path, int direction) {
    SelectDirection(direction);
    if (!HasExtension(path)) path += DirExt(direction);
    return path;
}

// Stores the name it works out in the entry, so later calls return it directly. A path without a
// slash leaves the name empty.
CString CAppSettings::DictDisplayName(DictListEntry& entry) {
    if (entry.name.IsEmpty()) {
        if (entry.kind == kDictBasic) {
            entry.name = BasicDictText();
        } else {
            int slash = entry.path.ReverseFind('/');
            if (slash >= 0) entry.name = entry.path.Mid(slash + 1);
        }
    }
    return entry.name;
}

CString CAppSettings::DictKindLabel(DictListEntry& entry, int withName) {
    // Fills in a missing name even when the label alone is wanted. Unlike DictDisplayName, a path
    // without a slash becomes the name itself.
    if (entry.name.IsEmpty()) entry.name = FileNamePart(entry.path);
    const char* label = nullptr;
    switch (entry.kind) {
        case kDictBasic:
            label = "【基本語辞書】 ";
            break;
        case kDictWritable:
            label = "【ユーザ(書込み)】 ";
            break;
        case kDictUser:
            label = "【ユーザ】 ";
            break;
        case kDictTechnical:
            label = "【専門語】 ";
            break;
        case kDictOldUser:
            label = "【旧ユーザ】 ";
            break;
        case kDictShared:
            label = "【ユーザ(共有)】 ";
            break;
        default:
            label = "【種類不明】 ";
            break;
    }
    CString text = SjisText(label);
    if (withName) text += entry.name;
    return text;
}

int CAppSettings::FindDictListEntry(DictListEntry& out, const char* path, int direction) {
    SelectDirection(direction);
    // With no path given, the entry passed in supplies the key. It is copied first because a match
    // overwrites the whole entry; without a match the entry is unchanged.
    CString wanted = path ? CString(path) : out.path;
    const auto& full = *currentFullList;
    for (size_t i = 0; i < full.size(); ++i) {
        if (full[i].path.CompareNoCase(wanted) == 0) {
            out = full[i];
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Changes the first match in memory and saves nothing; a path not listed is ignored.
void CAppSettings::SetDictUseFlag(const CString& path, int use, int direction) {
    SelectDirection(direction);
    for (auto& entry : *currentFullList) {
        if (entry.path.CompareNoCase(path) == 0) {
            entry.use = use;
            return;
        }
    }
}

int CAppSettings::GetWritableUserDict(CString& path, CString& fileName, CString* folder,
                                      int direction) {
    SelectDirection(direction);
    for (const auto& entry : *currentUsedList) {
        if (entry.kind != kDictWritable) continue;
        int slash = entry.path.ReverseFind('/');
        // Covers both no slash (-1) and a file directly under the root (0). The first writable
        // entry decides, and the outputs are untouched on failure. "/home/u/words" has its slash
        // at 7 and gives the folder "/home/u" and, for English to Japanese, "words.UDC".
        if (slash < 1) return 0;
        path = entry.path;
        fileName = entry.path.Mid(slash + 1) + (direction == kSettingsDirectionJE ? ".JDC" : ".UDC");
        if (folder) *folder = entry.path.Left(slash);
        return 1;
    }
    return 0;
}

int CAppSettings::AddDictListEntry(DictListEntry& entry, int direction) {
    SelectDirection(direction);
    StripExtension(entry.path);
    for (const auto& listed : *currentFullList) {
        if (listed.path.CompareNoCase(entry.path) == 0) {
            // The caller receives the entry already listed, along with the id that reports the
            // duplicate.
            entry = listed;
            return 40750;
        }
    }
    // The extension goes on a copy, because the list holds the path without it.
    CString file = entry.path;
    UserDictExtension(file, direction);
    entry.kind = CheckDictionaryFile(file, direction);
    // Selected again, so that the engine and list used below are this direction's whatever the
    // check did.
    SelectDirection(direction);
    switch (entry.kind) {
        case kDictBasic:
            if (application_) application_->ShowMessageId(40756, CString());
            return 40756;
        case kDictNone:
            if (application_) application_->ShowMessageId(40412, CString());
            return 40412;
        // A missing file is not an error here: it becomes a new user dictionary. A name is needed
        // first, then the engine must write it, and only then does the kind change. With nobody to
        // ask, or a declined question, the result is -1.
        case kDictMissing: {
            if (entry.name.IsEmpty()) {
                CString name = FileNamePart(entry.path);
                if (!dictNames_ || !dictNames_->AskDictName(name, entry.path)) return -1;
                entry.name = name;
            }
            if (!currentEngine) return -1;
            int32_t result = currentEngine->WriteDictName(entry.path, entry.name);
            if (result != 0) {
                int id = application_ ? application_->ErrorCodeToMessage(result) : 0;
                // Falls back to 40751 when there is no application object or it has no message for
                // the engine's code.
                return id ? id : 40751;
            }
            entry.kind = kDictUser;
            break;
        }
        case kDictUser:
        case kDictTechnical:
        case kDictOldUser: {
            CString name;
            // A name that cannot be read, or is empty, does not stop the adding; the file name
            // takes its place. Any name the caller set is replaced.
            if (!currentEngine || currentEngine->ReadDictName(entry.path, 1024, name) != 0 ||
                name.IsEmpty()) {
                name = FileNamePart(entry.path);
            }
            entry.name = name;
            break;
        }
        default:
            break;
    }
    // Reached after all failure returns, so a failed call adds nothing to the list, though the
    // caller's entry may already have a new path, kind or name.
    AssignDictId(entry);
    currentFullList->push_back(entry);
    return 0;
}

// Without a path, the index picks an entry of the used list, and its name is carried to the full
// list. With a path, the full list is searched, and listsOnly skips the engine and also renames
// the used entry at a non-negative index.
int CAppSettings::UpdateDictListEntry(int direction, int index, const CString& newName,
                                      const char* path, int listsOnly) {
    SelectDirection(direction);
    if (!currentEngine) return -1;
    DictListArray& used = *currentUsedList;
    int result = 0;
    auto renameInFull = [&](const CString& fullPath) {
        for (auto& entry : *currentFullList) {
            if (entry.path.CompareNoCase(fullPath) == 0) {
                entry.name = newName;
                return;
            }
        }
    };
    if (!path) {
        if (index < 0 || index >= static_cast<int>(used.size())) return -1;
        DictListEntry& entry = used[static_cast<size_t>(index)];
        if (entry.name.CompareNoCase(newName) != 0) {
            // The engine is asked before either list changes, so a refused name leaves both as
            // they were.
            int32_t written = currentEngine->WriteDictName(entry.path, newName);
            if (written != 0) {
                int id = application_ ? application_->ErrorCodeToMessage(written) : 0;
                return id ? id : 40751;
            }
            entry.name = newName;
        }
        renameInFull(entry.path);
    } else {
        if (listsOnly && index >= 0) {
            if (index >= static_cast<int>(used.size())) return -1;
            DictListEntry& entry = used[static_cast<size_t>(index)];
            if (!(entry.name == newName)) entry.name = newName;
        }
        CString wanted(path);
        // A path that is not listed changes nothing here and still gives 0.
        for (auto& entry : *currentFullList) {
            if (entry.path.CompareNoCase(wanted) != 0) continue;
            if (!listsOnly) {
                int32_t written = currentEngine->WriteDictName(wanted, newName);
                if (written != 0) {
                    int id = application_ ? application_->ErrorCodeToMessage(written) : 0;
                    result = id ? id : 40751;
                    break;
                }
            }
            entry.name = newName;
            break;
        }
    }
    // The lists are saved only in listsOnly mode; otherwise the new name stays in memory until
    // something else saves it.
    if (result == 0 && listsOnly) {
        SaveDictLists(1, direction);
        SaveDictLists(0, direction);
    }
    return result;
}

// When checking, 1 means present and 0 absent. When deleting, 0 also covers a file that was not
// there, and -1 means the removal failed.
int CAppSettings::CheckOrDeletePartFile(const CString& file, int checkOnly) {
    auto found = FindFileNoCase(file);
    if (!found) return 0;
    if (checkOnly) return 1;
    std::error_code ec;
    // Uses the path as found on disk, whose case may differ from the one asked for.
    if (!fs::remove(platform::SjisToNativePath(found->str()), ec) || ec) return -1;
    return 0;
}

int CAppSettings::DictPartFiles(int direction, const CString& path, int checkOnly) {
    SelectDirection(direction);
    CString base = path;
    StripExtension(base);
    static const char* const kEJParts[] = {".dir", ".key", ".udc"};
    static const char* const kJEParts[] = {".idx", ".jdc"};
    // Generic because the two arrays differ in length. The first non-zero result ends the run:
    // when checking, one existing part is enough for 1; when deleting, a failure leaves the later
    // parts in place. The .udc and .jdc files come last and so outlive a failure on an earlier
    // part.
    auto run = [&](auto& parts) {
        for (const char* ext : parts) {
            int result = CheckOrDeletePartFile(base + ext, checkOnly);
            if (result != 0) return result;
        }
        return 0;
    };
    return direction == kSettingsDirectionEJ ? run(kEJParts) : run(kJEParts);
}

}  // namespace tq
