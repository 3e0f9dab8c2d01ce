/*
 * Builds, stores and hands over the dictionary lists of a translation direction: the used list,
 * which goes to the engine, and the full list of known dictionaries. Loading reads the profile
 * rows, supplies defaults when no basic dictionary is listed, then extends the full list from the
 * shared folder and its list file. Applying packs the used list into a tab-separated string and
 * drops items the engine cannot open until it accepts the rest. Methods taking a direction call
 * SelectDirection first, then work through directionIndex, the current list pointers and
 * currentEngine.
 */
#include "tq/core/dict_lists.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/paths.h"
#include "tq/core/app_settings.h"
#include "tq/core/dict_files.h"
#include "tq/core/mode_settings.h"
#include "tq/core/settings_engine.h"
#include "tq/core/sjis_text.h"

namespace tq {
namespace fs = std::filesystem;

namespace {

// RowKey("PATH", 3) gives "PATH3". Loading and saving form their row keys here, so a changed
// pattern would no longer find rows already stored.
CString RowKey(const char* name, int row) {
    CString key;
    key.Format("%s%d", name, row);
    return key;
}

bool EndsWith(const CString& text, const CString& tail) {
    return text.GetLength() >= tail.GetLength() && text.Right(tail.GetLength()) == tail;
}

CString TrimBlanksBothSides(CString text) {
    text.TrimLeft(" \t");
    text.TrimRight(" \t");
    return text;
}

// A list-file path: "\\server..." and drive paths stay as written, a Linux path that
// starts with '/' is absolute, anything else lies below the program folder (one
// leading backslash dropped).
CString ResolveListPath(const CString& raw, const CString& programFolder) {
    CString path = raw;
    const bool unc = path.GetLength() >= 2 && path[0] == '\\' && path[1] == '\\';
    const bool drive = path.GetLength() >= 2 && path[1] == ':';
    if (!unc && !drive && !(path.GetLength() > 0 && path[0] == '/')) {
        if (path.GetLength() > 0 && path[0] == '\\') path = path.Mid(1);
        // The parts are joined without a separator, so programFolder has to end in one: with
        // "C:/app/", "\dic\a" becomes "C:/app/dic/a".
        path = programFolder + path;
    }
    // Slashes are turned last because the tests above look for backslashes; "\\srv\dic" leaves as
    // "//srv/dic".
    path.Replace('\\', '/');
    return path;
}

}  // namespace

bool CAppSettings::FileExists(const CString& path) const {
    return FindFileNoCase(path).has_value();
}

// Turns the engine's answer about a file into a list kind. A missing file gives kDictMissing even
// without an engine, while kDictNone covers no engine, an answer of 0 and an engine error alike,
// so callers cannot tell those three apart.
int CAppSettings::CheckDictionaryFile(const CString& file, int direction) {
    SelectDirection(direction);
    auto found = FindFileNoCase(file);
    if (!found) return kDictMissing;
    if (!currentEngine) return kDictNone;
    int32_t result = currentEngine->CheckDictFile(*found);
    switch (result) {
        case 0:
            return kDictNone;
        case 1:
            return kDictBasic;
        case 2:
            return kDictUser;
        case 3:
            return kDictTechnical;
        case 5:
            return kDictOldUser;
        default:
            // Answers not listed above, 4 among them, are shown as engine errors.
            ShowEngineError(result);
            return kDictNone;
    }
}

// Id 1 belongs to the basic dictionary whatever the entry held before. Other entries keep a
// positive id and otherwise take one from the pool under their path without extension. A pool
// result below 1 is stored as 0, which a later call treats as still unassigned.
void CAppSettings::AssignDictId(DictListEntry& entry) {
    if (entry.kind == kDictBasic) {
        entry.id = 1;
        return;
    }
    if (entry.id > 0) return;
    CString path = entry.path;
    StripExtension(path);
    int32_t id = PoolAdd(path);
    entry.id = id > 0 ? id : 0;
}

// Refills the used or the full list from its profile section. Rows are read from 0 up to the first
// KIND of 0, which is also the default for an absent key, so a gap ends the list: with rows 0, 1
// and 3 stored, row 3 is not read.
int CAppSettings::ReadDictListSection(int usedList, int direction) {
    SelectDirection(direction);
    const char* section =
        usedList ? UsedListSection(directionIndex) : FullListSection(directionIndex);
    DictListArray& target = usedList ? *currentUsedList : *currentFullList;
    target.clear();
    const int rows = usedList ? kUsedListMax : kFullListMax;
    for (int row = 0; row < rows; ++row) {
        int kind = ProfileInt(section, RowKey("KIND", row), 0);
        if (kind == 0) break;
        DictListEntry entry;
        entry.kind = kind;
        entry.colour = WindowText();
        if (kind == kDictBasic) {
            entry.path = BasicDictText();
            entry.name = BasicDictText();
            entry.id = 1;
            entry.use = 1;
            target.push_back(entry);
            continue;
        }
        entry.path = ProfileString(section, RowKey("PATH", row), "");
        entry.name = ProfileString(section, RowKey("NAME", row), "");
        entry.use = ProfileInt(section, RowKey("USE", row), 0);
        // The ID that SaveDictLists writes is not read back; the pool supplies one for the path.
        entry.id = PoolAdd(entry.path);
        // Paths are held without extension, so the direction's own is added for the test. A row
        // whose file is gone is left out, but reading goes on with the next row.
        if (FileExists(entry.path + DirExt(direction))) target.push_back(entry);
    }
    return 0;
}

// The used list has to be read before BuildFullDictList runs, because that method copies it when
// no full list is stored.
void CAppSettings::LoadDictLists(int direction) {
    SelectDirection(direction);
    const size_t d = static_cast<size_t>(directionIndex);
    const char* used = UsedListSection(directionIndex);
    const char* full = FullListSection(directionIndex);
    auto& widths = columnWidths[d];
    for (int i = 0; i < 3; ++i)
        widths.used[static_cast<size_t>(i)] = ProfileInt(used, RowKey("DICTCOL", i + 1), -1);
    // The full list keeps two sets of widths in one section, under DICTCOL1 to 4 and DICTCOL21 to
    // 24; -1 marks a width that was not stored.
    for (int i = 0; i < 4; ++i) {
        widths.full[static_cast<size_t>(i)] = ProfileInt(full, RowKey("DICTCOL", i + 1), -1);
        widths.full2[static_cast<size_t>(i)] = ProfileInt(full, RowKey("DICTCOL", i + 21), -1);
    }
    const char* folderName = directionIndex == 0 ? "ej/" : "je/";
    newDictFolder[d] = ProfileString(used, "NewDicPath", userFolder + folderName);

    CString learning = ProfileString(used, directionIndex == 0 ? "LearnDicEJ" : "LearnDicJE", "");
    // Only an unset path is derived from the user folder. If the direction's subfolder does not
    // exist there, learning is switched off and the path stays the bare folder.
    if (learning.IsEmpty()) {
        learning = userFolder + folderName;
        std::error_code ec;
        if (!fs::is_directory(platform::SjisToNativePath(learning.str()), ec)) {
            useLearn[d] = 0;
        } else {
            learning += ProfileString(used, "LEARDICNAMEEJ", SjisText("学習"));
        }
    }
    learningDict[d] = learning;
    if (directionIndex == 0) learningDictCopy = learning;

    ReadDictListSection(1, direction);
    DictListArray& usedList = *currentUsedList;
    const bool hasBasic = std::any_of(usedList.begin(), usedList.end(),
                                      [](const DictListEntry& e) { return e.kind == kDictBasic; });
    // A used list with no basic dictionary gets the defaults. The basic one is appended, and the
    // user dictionary goes to the front once AddDictListEntry returns 0 or 40750. It is passed in
    // as kDictNone and becomes kDictWritable only after that.
    if (!hasBasic) {
        DictListEntry basic(BasicDictText(), kDictBasic, BasicDictText(), 1, WindowText());
        basic.use = 1;
        usedList.push_back(basic);
        DictListEntry user(userFolder + folderName + "user", kDictNone, SjisText("ユーザ辞書"), -1,
                           WindowText());
        user.use = 1;
        int result = AddDictListEntry(user, direction);
        if (result == 0 || result == 40750) {
            user.kind = kDictWritable;
            currentUsedList->insert(currentUsedList->begin(), user);
        }
    }
    BuildFullDictList(direction);
}

// Gathers the full list in turn from the stored rows, the used list if there were none, the shared
// folder and the list file. AddToFullDictList skips a path already present, so the earlier source
// decides an entry's name. Cleaning comes last, as it works on what all the sources added.
void CAppSettings::BuildFullDictList(int direction) {
    SelectDirection(direction);
    ReadDictListSection(0, direction);
    if (currentFullList->empty()) {
        // The loop works on copies, so turning kDictWritable into kDictUser leaves the used list
        // as it was.
        for (DictListEntry entry : *currentUsedList) {
            if (entry.kind == kDictWritable) entry.kind = kDictUser;
            currentFullList->push_back(entry);
        }
    }
    std::vector<DictListEntry> shared;
    ScanSharedDictFolder(shared, direction);
    // Only the path is taken from the scan; AddToFullDictList asks the engine for the kind, so the
    // kDictTechnical set by the scan is not carried over.
    for (const auto& entry : shared) AddToFullDictList(direction, entry.path, nullptr, -1, 1, 0);

    std::vector<CString> paths, names;
    ReadDictListFile(dictionaryFolder + DictListFileName(directionIndex), paths, names, direction);
    for (size_t i = 0; i < paths.size(); ++i)
        AddToFullDictList(direction, paths[i], names[i], -1, 1, 0);
    CleanFullDictList(direction);
}

void CAppSettings::ScanSharedDictFolder(std::vector<DictListEntry>& out, int direction) {
    SelectDirection(direction);
    std::error_code ec;
    if (dictionaryFolder.IsEmpty()) return;
    auto folder = platform::FindPathNoCase(platform::SjisToNativePath(dictionaryFolder.str()));
    if (!folder || !fs::is_directory(*folder, ec)) return;
    CString wanted(DirExt(direction));
    std::vector<std::string> stems;
    // Errors go to ec instead of being thrown. A failed is_regular_file skips just that file,
    // since increment sets ec anew; a failed increment ends the scan.
    for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (CString(it->path().extension().string()).CompareNoCase(wanted) != 0) continue;
        stems.push_back(platform::NativeToSjisPath(it->path().stem()));
    }
    // Directory iteration has no specified order, so sorting keeps the resulting list the same
    // from run to run.
    std::sort(stems.begin(), stems.end());
    for (const auto& stem : stems) {
        DictListEntry entry(dictionaryFolder + CString(stem), kDictTechnical, "", -1, WindowText());
        out.push_back(entry);
    }
}

// Reads lines of the form name;path, or name=path when the line has no semicolon, and appends to
// both vectors together, so paths[i] belongs to names[i]. Returns -1 if the file cannot be found
// or opened and 0 otherwise, even when no line was usable. Dictionaries not found on disk are
// skipped.
int CAppSettings::ReadDictListFile(const CString& file, std::vector<CString>& paths,
                                   std::vector<CString>& names, int direction) {
    SelectDirection(direction);
    auto found = FindFileNoCase(file);
    if (!found) return -1;
    std::ifstream in(platform::SjisToNativePath(found->str()), std::ios::binary);
    if (!in) return -1;
    static const CString blankMaker = SjisText(" トヴァル");
    static const CString underscoreMaker = SjisText("_トヴァル");
    const int tailBytes = SjisText("専門語辞書").GetLength();
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        size_t sep = line.find(';');
        if (sep == std::string::npos) sep = line.find('=');
        if (sep == std::string::npos || sep == 0) continue;
        CString name(line.substr(0, sep));
        // The last 10 bytes, the Shift-JIS length of the ending, are cut whatever they hold. A
        // name of 10 bytes or fewer becomes empty, and CleanFullDictList supplies another later.
        name = name.GetLength() > tailBytes ? name.Left(name.GetLength() - tailBytes) : CString();
        if (EndsWith(name, blankMaker) || EndsWith(name, underscoreMaker)) {
            // The two markers differ only in a one-byte blank or underscore, so one length serves
            // for both.
            name = name.Left(name.GetLength() - blankMaker.GetLength());
        }
        CString raw = TrimBlanksBothSides(CString(line.substr(sep + 1)));
        if (raw.IsEmpty()) continue;
        CString path = ResolveListPath(raw, programFolder);
        auto file = FindFileNoCase(path + DirExt(direction));
        if (!file) continue;
        // Keep the name as it lies on disk, without the extension.
        CString onDisk = *file;
        StripExtension(onDisk);
        paths.push_back(onDisk);
        names.push_back(name);
    }
    return 0;
}

// Adds a dictionary unless its path is already listed, compared without regard to case. The path
// comes without extension, a null name is stored empty for CleanFullDictList to fill, and an id
// below 1 goes through AssignDictId. The entry is appended whatever kind the engine reports, so
// unrecognised files stay until cleaning.
void CAppSettings::AddToFullDictList(int direction, const CString& path, const char* name, int id,
                                     int shared, int use) {
    SelectDirection(direction);
    if (path.IsEmpty()) return;
    for (const auto& entry : *currentFullList) {
        if (entry.path.CompareNoCase(path) == 0) return;
    }
    DictListEntry entry(path, kDictNone, name ? CString(name) : CString(), id, WindowText());
    if (id < 1) AssignDictId(entry);
    entry.kind = CheckDictionaryFile(path + DirExt(direction), direction);
    if (shared && entry.kind == kDictUser) entry.kind = kDictShared;
    entry.use = use;
    currentFullList->push_back(entry);
}

// Drops kDictNone and basic entries, then names the unnamed ones: from the engine first, or from
// the file name if the engine is absent, fails or returns an empty name.
void CAppSettings::CleanFullDictList(int direction) {
    SelectDirection(direction);
    auto& full = *currentFullList;
    full.erase(std::remove_if(full.begin(), full.end(),
                              [](const DictListEntry& e) {
                                  return e.kind == kDictNone || e.kind == kDictBasic;
                              }),
               full.end());
    for (auto& entry : full) {
        if (!entry.name.IsEmpty()) continue;
        CString name;
        if (!currentEngine || currentEngine->ReadDictName(entry.path, 1024, name) != 0 ||
            name.IsEmpty()) {
            name = FileNamePart(entry.path);
        }
        entry.name = name;
    }
}

// Writes the column widths of both lists but the rows of just one. An empty full list returns at
// once and leaves everything stored as it was, whereas an empty used list goes on and clears its
// rows.
void CAppSettings::SaveDictLists(int usedList, int direction) {
    SelectDirection(direction);
    const size_t d = static_cast<size_t>(directionIndex);
    DictListArray& list = usedList ? *currentUsedList : *currentFullList;
    if (!usedList && list.empty()) return;
    const char* used = UsedListSection(directionIndex);
    const char* full = FullListSection(directionIndex);
    auto& widths = columnWidths[d];
    for (int i = 0; i < 3; ++i)
        WriteInt(used, RowKey("DICTCOL", i + 1), widths.used[static_cast<size_t>(i)]);
    for (int i = 0; i < 4; ++i) {
        WriteInt(full, RowKey("DICTCOL", i + 1), widths.full[static_cast<size_t>(i)]);
        WriteInt(full, RowKey("DICTCOL", i + 21), widths.full2[static_cast<size_t>(i)]);
    }
    widths.full[0] = ProfileInt(full, "DICTCOL1", -1);

    const char* section = usedList ? used : full;
    if (!usedList) WriteString(full, "NewDicPath", newDictFolder[d]);
    WriteString(section, "LearnDic", learningDict[d]);

    const int rows = usedList ? kUsedListMax : kFullListMax;
    for (int row = 0; row < rows; ++row) {
        if (row < static_cast<int>(list.size())) {
            const DictListEntry& entry = list[static_cast<size_t>(row)];
            if (entry.kind == kDictNone) continue;
            WriteString(section, RowKey("PATH", row), entry.path);
            WriteString(section, RowKey("NAME", row), entry.name);
            WriteInt(section, RowKey("ID", row), entry.id);
            WriteInt(section, RowKey("KIND", row), entry.kind);
            WriteInt(section, RowKey("USE", row), entry.use);
        } else if (ProfileInt(section, RowKey("KIND", row), -99) >= 0) {
            // Reached for rows past the end of the list that have a KIND stored; the default of
            // -99 keeps absent rows from being created. When a list shrinks from 5 entries to 3,
            // rows 3 and 4 get KIND 0, where ReadDictListSection stops.
            WriteInt(section, RowKey("KIND", row), 0);
            WriteString(section, RowKey("PATH", row), "");
            WriteString(section, RowKey("NAME", row), "");
            WriteInt(section, RowKey("ID", row), 0);
        }
    }
}

// Packs the used list into a string in which a tab starts each item: a letter for the kind, two
// characters for the id, then the path, which the basic dictionary lacks. The learning dictionary,
// if wanted, is item 0 and moves the others up by one. Entries refused here leave the used list
// too, so list and string keep the same order and ApplyDictLists can map an error back to its
// entry.
void CAppSettings::BuildDictListString(CString& out, int withLearning, int explicitFlag,
                                       int direction) {
    SelectDirection(direction);
    out.Empty();
    if (withLearning) out = CString("\tL02") + learningDict[static_cast<size_t>(directionIndex)];
    DictListArray& used = *currentUsedList;
    if (!explicitFlag) {
        // Walking backwards keeps the indexes still to be visited valid after an erase. A writable
        // dictionary without a file stays only if the user agrees; with no application_ to ask, it
        // is removed.
        for (size_t i = used.size(); i-- > 0;) {
            const DictListEntry& entry = used[i];
            if (entry.kind != kDictWritable || FileExists(entry.path + DirExt(direction))) continue;
            bool create = application_ && application_->AskYesNo(40413, entry.path);
            if (!create) used.erase(used.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (auto& entry : used) {
        out += "\t";
        // Ids other than 1 are taken from the pool again, so such ids read from a config block do
        // not reach the engine.
        if (entry.id != 1) entry.id = PoolAdd(entry.path);
        char pair[3] = {' ', ' ', '\0'};
        if (dictNames_) dictNames_->EncodeBase36Pair(pair, entry.id);
        switch (entry.kind) {
            case kDictBasic:
                out = out + "S" + pair;
                break;
            case kDictWritable:
                out = out + "W" + pair + entry.path;
                break;
            case kDictTechnical:
                out = out + "O" + pair + entry.path;
                break;
            case kDictUser:
            case kDictOldUser:
            case kDictShared:
                out = out + "U" + pair + entry.path;
                break;
            default:
                break;  // the tab keeps the item numbers of engine errors aligned
        }
    }
}

// Returns 1 once the engine accepts the used list, and 0 without an engine or on an error that
// dropping an item cannot cure. Each retry follows the one-time notice, the loss of the learning
// dictionary or the erasing of an entry, so the loop comes to an end.
int CAppSettings::ApplyDictLists(int explicitFlag, int modeWord, int direction) {
    SelectDirection(direction);
    const size_t d = static_cast<size_t>(directionIndex);
    int withLearning = userFolder.IsEmpty() ? 0 : useLearn[d];
    if (!currentEngine) return 0;
    if (ShouldWrite(explicitFlag)) {
        SaveDictLists(1, direction);
        SaveDictLists(0, direction);
    }
    bool dropped = false, told = false;
    for (;;) {
        CString list;
        BuildDictListString(list, withLearning, explicitFlag, direction);
        SelectDirection(direction);
        int32_t result = currentEngine->SetDictName(list, modeWord);
        if (result == kDictNotRestored && !told) {
            // Said once; the engine has the list, and takes it again as it stands.
            ShowEngineError(result);
            told = true;
            continue;
        }
        if (result == 0) {
            if (dropped) {
                if (application_) application_->ShowMessageId(40402, CString());
                SaveDictLists(1, direction);
            }
            // Keeps the outcome, so learning that was dropped during the retries stays off at the
            // next call.
            useLearn[d] = withLearning;
            DictListArray& used = *currentUsedList;
            hasWritableUserDict[d] =
                std::any_of(used.begin(), used.end(),
                            [](const DictListEntry& e) { return e.kind == kDictWritable; })
                    ? 1
                    : 0;
            SaveFontsColors(1, direction, 0);
            return 1;
        }
        if (result <= kDictOpenErrorFirst && result >= kDictOpenErrorLast) {
            // The item number is the distance below kDictOpenErrorFirst: -4023 gives 4023 - 4020 =
            // 3. With the learning dictionary sent as item 0 that means used[2], without it
            // used[3].
            int item = -result + kDictOpenErrorFirst;
            if (withLearning && item == 0) {
                if (application_) application_->ShowMessageId(40401, learningDict[d]);
                withLearning = 0;
                dropped = true;
                continue;
            }
            int index = withLearning ? item - 1 : item;
            DictListArray& used = *currentUsedList;
            // An engine that names an item we never sent gets its error shown as it is.
            if (index < 0 || index >= static_cast<int>(used.size())) {
                ShowEngineError(result);
                return 0;
            }
            DictListEntry& entry = used[static_cast<size_t>(index)];
            if (entry.kind == kDictBasic) {
                // The basic dictionary is not dropped for a retry; failing to open it ends the
                // attempt.
                if (application_) application_->ShowMessageId(40400, CString());
                return 0;
            }
            if (application_) application_->ShowMessageId(40401, entry.path);
            used.erase(used.begin() + index);
            dropped = true;
            continue;
        }
        ShowEngineError(result);
        return 0;
    }
}

// The block holds a header string, the entry count, then path, name, kind, id and colour per
// entry, in the order ReadDictConfigBlock expects. A kDictNone entry is still written but ends the
// block, so the count can exceed what follows; the reader stops at the same entry.
std::vector<uint8_t> CAppSettings::WriteDictConfigBlock(int direction) {
    SelectDirection(direction);
    platform::ByteWriter out;
    WriteCountedString(out, SjisText("辞書設定"));
    const DictListArray& used = *currentUsedList;
    out.U32(static_cast<uint32_t>(used.size()));
    for (const auto& entry : used) {
        WriteCountedString(out, entry.path);
        WriteCountedString(out, entry.name);
        out.U32(static_cast<uint32_t>(entry.kind));
        out.U32(static_cast<uint32_t>(entry.id));
        out.U32(entry.colour);
        if (entry.kind == kDictNone) break;
    }
    return out.Take();
}

// A block from a file is parsed whole before the used list changes, and every entry
// is checked like the profile reader checks its rows: a dictionary file must exist,
// and only a file the engine calls a user dictionary may become the writable one.
int CAppSettings::ReadDictConfigBlock(int direction, size_t size, const uint8_t* block,
                                      int olderForm) {
    SelectDirection(direction);
    if (!block) return 0;
    platform::ByteReader in(block, size);
    CString header;
    if (!ReadCountedString(in, header)) return 0;

    std::vector<DictListEntry> parsed;
    if (!olderForm) {
        uint32_t count = in.U32();
        if (!in.ok()) return 0;
        // The count only bounds the loop and reserves no memory. If it exceeds the data, a read
        // fails and the method returns 0 with the used list unchanged.
        for (uint32_t i = 0; i < count; ++i) {
            DictListEntry entry;
            if (!ReadCountedString(in, entry.path) || !ReadCountedString(in, entry.name)) return 0;
            entry.kind = in.I32();
            entry.id = in.I32();
            in.U32();  // colour: the editor's own is used
            if (!in.ok()) return 0;
            if (entry.kind == kDictNone) break;
            parsed.push_back(entry);
        }
    } else {
        // The older form carries no count, names or ids: just path and kind, for up to 13 rows or
        // until the first kDictNone.
        for (int row = 0; row < 13; ++row) {
            DictListEntry entry;
            if (!ReadCountedString(in, entry.path)) return 0;
            entry.kind = in.I32();
            if (!in.ok()) return 0;
            if (entry.kind == kDictNone) break;
            parsed.push_back(entry);
        }
    }

    bool dropped = false;
    std::vector<DictListEntry> kept;
    for (DictListEntry entry : parsed) {
        if (entry.kind < kDictBasic || entry.kind > kDictShared) {
            dropped = true;
            continue;
        }
        if (entry.kind == kDictBasic) {
            entry.path = BasicDictText();
            if (entry.name.IsEmpty()) entry.name = BasicDictText();
            entry.id = 1;
        } else {
            CString file = entry.path;
            UserDictExtension(file, direction);
            auto found = FindFileNoCase(file);
            int engineKind = found ? CheckDictionaryFile(*found, direction) : kDictMissing;
            bool usable =
                engineKind != kDictMissing && engineKind != kDictNone && engineKind != kDictBasic;
            if (entry.kind == kDictWritable && engineKind != kDictUser) usable = false;
            if (!usable) {
                dropped = true;
                continue;
            }
            entry.path = *found;
            // The lists hold paths without extension because other methods append DirExt
            // themselves.
            StripExtension(entry.path);
        }
        entry.colour = WindowText();
        entry.use = 1;
        if (olderForm) {
            entry.name.Empty();
            DictDisplayName(entry);
            // A zero id makes AssignDictId ask the pool for one.
            entry.id = 0;
            AssignDictId(entry);
        }
        // SaveDictLists stores at most kUsedListMax used rows, so entries beyond that are not
        // taken in.
        if (kept.size() < static_cast<size_t>(kUsedListMax)) kept.push_back(entry);
    }

    SelectDirection(direction);
    currentUsedList->clear();
    for (const auto& entry : kept) {
        currentUsedList->push_back(entry);
        if (olderForm) continue;
        // Brings the full list into step. A writable dictionary is added there if its path is
        // missing; for other kinds the first full entry with the same name is marked as in use.
        if (entry.kind == kDictWritable) {
            AddToFullDictList(direction, entry.path, entry.name, entry.id, 0, 1);
            SelectDirection(direction);
        } else {
            for (auto& full : *currentFullList) {
                if (full.name == entry.name) {
                    full.use = 1;
                    break;
                }
            }
        }
    }
    // Dropped entries lead to a message but the result is still 1; 0 means that the block could
    // not be read.
    if (dropped && application_) application_->ShowMessageId(40402, CString());
    return 1;
}

}  // namespace tq
