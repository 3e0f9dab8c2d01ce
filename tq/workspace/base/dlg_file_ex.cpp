/*
 * Keeps the state of a file dialog apart from its window: the constructors fill it from the
 * profile, the handlers change it as the user acts, and the destructors write part of it back.
 * OnInitDialog must run after baseName and sourceExtension are set, since the proposed names are
 * built from them. In output mode a purpose index becomes a kind and a file name; a save-as in
 * direction 2 keeps a pair of names instead. OnFileNameOK decides whether the dialog may close and
 * reads chosenPath, so the window side sets that first.
 */
#include "tq/workspace/base/dlg_file_ex.h"

#include "platform/message_ui.h"
#include "tq/core/app_settings.h"
#include "tq/core/message_format.h"
#include "tq/core/sjis_chars.h"
#include "tq/core/sjis_text.h"
#include "tq/workspace/base/file_names.h"

namespace tq {

DlgFile::DlgFile(const char* dialogName, bool open, const char* defaultExt, const char* startName,
                 unsigned dialogFlags, const char* dialogFilter)
    : openDialog(open),
      defaultExtension(defaultExt ? defaultExt : ""),
      flags(dialogFlags),
      filter(dialogFilter ? dialogFilter : ""),
      fileName(startName ? startName : "") {
    // Without a name the keys stay empty, and the destructor then stores nothing.
    if (dialogName && *dialogName) {
        name = dialogName;
        folderKey = name + "DIR";
        filterKey = name + "FILTER";
        startFolder = TheSettings().ProfileString("DIR", folderKey, "");
        filterIndex = TheSettings().ProfileInt("DIR", filterKey, 1);
    }
}

DlgFile::~DlgFile() {
    if (chosenPath.IsEmpty()) return;
    CString folder = FolderOf(chosenPath);
    // FolderOf leaves a trailing "/", which is dropped except for the root: "/d/x/" is stored as
    // "/d/x", while "/" stays.
    if (folder.GetLength() > 1 && folder[folder.GetLength() - 1] == '/')
        folder = folder.Left(folder.GetLength() - 1);
    if (folderKey.IsEmpty() || folder.IsEmpty()) return;
    TheSettings().WriteString("DIR", folderKey, folder);
    TheSettings().WriteInt("DIR", filterKey, filterIndex);
}

std::vector<std::pair<CString, CString>> DlgFile::FilterEntries() const {
    std::vector<std::pair<CString, CString>> entries;
    std::vector<CString> parts;
    const std::string& text = filter.str();
    // The bound is <= so that a text ending in "|" still yields a last, empty part. The search
    // goes by Shift-JIS characters because the byte of "|" can also be the second half of a
    // double-byte character.
    for (size_t start = 0; start <= text.size();) {
        size_t end = FindSjisChar(text, '|', start);
        if (end == std::string::npos) end = text.size();
        parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    // Parts pair up as description and pattern. An empty description ends the list, so "A|*.a||"
    // gives one pair, and an odd part at the end is dropped.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].IsEmpty()) break;
        entries.emplace_back(parts[i], parts[i + 1]);
    }
    return entries;
}

DlgFileEx::DlgFileEx(int dialogMode, const char* dialogName, bool open, const char* defaultExt,
                     const char* startName, unsigned dialogFlags, const char* dialogFilter,
                     int direction, bool ocrAvailable)
    : DlgFile(dialogName, open, defaultExt, startName, dialogFlags, dialogFilter),
      mode(dialogMode == kModeSaveBoth ? kModeSaveAs : dialogMode),
      direction_(direction),
      ocrAvailable_(ocrAvailable) {
    // Tests the argument, not mode: mode already holds save-as for kModeSaveBoth, which takes its
    // title from the default branch.
    switch (dialogMode) {
        case kModeOpen:
            title = SjisText("開く");
            break;
        case kModeOutput:
            title = SjisText("ﾃｷｽﾄ出力");
            break;
        case kModeSaveAs:
            title = SjisText("名前をつけて保存");
            break;
        default:
            title = SjisText("名前を付けて保存");
            break;
    }
    kind = mode == kModeOpen ? 0 : 2;
    cataloguePath = TheSettings().ProfileString("SGML", "CATFILE", "");
    purposeKey = name + "YOUTO";
    purposeIndex = mode == kModeOutput ? TheSettings().ProfileInt("DIR", purposeKey, 0) : 0;
    if (direction_ == 2) {
        edrBox = TheSettings().ProfileInt("DIR", "EDR", 1);
        jdrBox = TheSettings().ProfileInt("DIR", "JDR", 1);
    }
}

DlgFileEx::~DlgFileEx() {
    if ((mode == kModeOpen || mode == kModeOutput) && !name.IsEmpty()) {
        CString placement;
        placement.Format("%d,%d,%d,%d,%d,%d,%d,%d", 1, 0, 0, 0, 0, 0, detailsState, 0);
        TheSettings().WriteString("CORDINATE", name, placement);
    }
}

std::vector<CString> DlgFileEx::Purposes() const {
    std::vector<const char*> names;
    if (mode == kModeOpen) {
        names = {"拡張子で自動判別", "ﾃｷｽﾄﾌｧｲﾙ", "対訳ﾌｧｲﾙ"};
        if (ocrAvailable_) names.push_back("ｲﾒｰｼﾞﾌｧｲﾙ");
    } else if (mode == kModeOutput && direction_ == 2) {
        names = {"訳文ﾌｧｲﾙ:英語", "訳文ﾌｧｲﾙ:日本語", "対訳ﾌｧｲﾙ:日英",
                 "対訳ﾌｧｲﾙ:英日", "対訳ﾌｧｲﾙ:日英日", "原文ﾌｧｲﾙ"};
    } else if (mode == kModeOutput) {
        names = {"訳文ﾌｧｲﾙ", "対訳ﾌｧｲﾙ", "原文ﾌｧｲﾙ"};
    } else {
        names = {"訳文ﾌｧｲﾙ", "対訳ﾌｧｲﾙ", "編集ﾌｧｲﾙ", "原文ﾌｧｲﾙ"};
    }
    std::vector<CString> texts;
    for (const char* n : names) texts.push_back(SjisText(n));
    return texts;
}

void DlgFileEx::OnPurposeChange(int index) {
    purposeIndex = index;
    if (index < 0) return;
    if (mode == kModeOpen) {
        // Follows the order of Purposes(), as do the tables below, so list and table have to
        // change together. An index past the table leaves kind as it was.
        static constexpr int kOpenKinds[] = {0, 6, 2, 18};
        if (index < 4) kind = kOpenKinds[index];
    } else if (mode == kModeOutput) {
        // With baseName "a", no source extension and direction 0, index 0 proposes "a_j.txt" and
        // sets kind to 11.
        fileName = baseName + OutputSuffix(index, mode);
        static constexpr int kJej[] = {10, 11, 3, 4, 5, 9};
        static constexpr int kEj[] = {11, 2, 10};
        static constexpr int kJe[] = {10, 2, 9};
        if (direction_ == 2) {
            if (index < 6) kind = kJej[index];
        } else if (index < 3) {
            kind = direction_ == 0 ? kEj[index] : kJe[index];
        }
    }
}

CString DlgFileEx::OutputSuffix(int index, int forMode) const {
    CString extension = sourceExtension.IsEmpty() ? CString(".txt") : sourceExtension;
    if (direction_ == 2 && forMode == kModeOutput) {
        switch (index) {
            case 0:
                return "_e" + extension;
            case 1:
                return "_j" + extension;
            case 2:
                return "_je.out";
            case 3:
                return "_ej.out";
            case 4:
                return "_jej.out";
            default:
                return extension;
        }
    }
    if (index == 1) return ".out";
    // Index 0 is the translation and index 2 the source text, so they get opposite letters: "_j"
    // and "_e" in direction 0, the reverse otherwise.
    const bool ej = direction_ == 0;
    if (index == 0) return (ej ? "_j" : "_e") + extension;
    return (ej ? "_e" : "_j") + extension;
}

void DlgFileEx::OnInitDialog() {
    if (direction_ == 2 && mode == kModeSaveAs) LayoutBothFiles();
    if (mode == kModeOpen) scriptChoice = TheSettings().ProfileInt("SYSTEM", "SCRIPTIN", 0);
    if (mode == kModeOutput) scriptChoice = TheSettings().ProfileInt("SYSTEM", "SCRIPTTXOUT", 0);
    // Runs the handler once for the start selection, so that kind and, in output mode, fileName
    // match it before the user touches the list.
    OnPurposeChange(purposeIndex);
}

void DlgFileEx::LayoutBothFiles() {
    bothFiles_ = true;
    edrName = baseName + ".EDR";
    jdrName = baseName + ".JDR";
    fileName = jdrBox ? jdrName : edrName;
}

void DlgFileEx::OnJdrNameChanged(const CString& text) {
    jdrName = text;
    int dot = text.ReverseFind('.');
    // Only the last extension is replaced: "a.b.JDR" gives "a.b.EDR".
    edrName = dot > 0 ? text.Left(dot) + ".EDR" : text;
    fileName = jdrName;
}

void DlgFileEx::OnEdrNameChanged(const CString& text) {
    edrName = text;
    if (!jdrBox) fileName = edrName;
}

void DlgFileEx::OnJdrBoxClicked(bool checked) {
    jdrBox = checked ? 1 : 0;
    if (!jdrBox && edrBox) fileName = edrName;
}

void DlgFileEx::OnEdrBoxClicked(bool checked) {
    edrBox = checked ? 1 : 0;
}

bool DlgFileEx::OnFileNameOK() {
    if (bothFiles_) {
        // The field holds a bare name, as its folder comes from chosenPath; a separator is
        // therefore refused along with the other characters listed.
        if (edrName.FindOneOf(" #%;/\\") >= 0) {
            platform::GetMessageUi().ShowMessageBox(
                (edrName + SjisText("\n上記のファイル名は無效です。")).str(), title.str(),
                platform::MessageIcon::Warning, platform::MessageButtons::Ok);
            return false;
        }
        // The EDR file goes into the folder of the chosen path: "/d/a.JDR" and "b.EDR" give
        // "/d/b.EDR".
        if (!chosenPath.IsEmpty()) edrPath = FolderOf(chosenPath) + edrName;
        if (edrBox && FileExists(edrPath)) {
            auto answer = platform::GetMessageUi().ShowMessageBox(
                (edrPath + SjisText("は既に存在します。\n上書きしますか?")).str(), "",
                platform::MessageIcon::Warning, platform::MessageButtons::OkCancel);
            if (answer != platform::MessageAnswer::Ok) return false;
        }
    }
    // Reached only when nothing above refused, so the boxes are remembered on an accepted OK
    // alone.
    if (direction_ == 2) {
        TheSettings().WriteInt("DIR", "EDR", edrBox);
        TheSettings().WriteInt("DIR", "JDR", jdrBox);
    }
    return true;
}

}  // namespace tq
