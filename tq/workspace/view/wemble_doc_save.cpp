// The document's save: names, the extension of the direction, the two files of JEJ,
// and the automatic backups beside the open file.
#include <strings.h>

#include <algorithm>
#include <filesystem>

#include "platform/message_ui.h"
#include "platform/native_path.h"
#include "tq/core/app_settings.h"
#include "tq/core/file_utils.h"
#include "tq/core/message_display.h"
#include "tq/core/sjis_chars.h"
#include "tq/core/sjis_text.h"
#include "tq/workspace/base/file_names.h"
#include "tq/workspace/base/view_host.h"
#include "tq/workspace/base/view_pane.h"
#include "tq/workspace/base/workspace_ids.h"
#include "tq/workspace/base/workspace_messages.h"
#include "tq/workspace/view/wemble_doc.h"
#include "tq/workspace/view/wemble_view.h"

namespace tq {

namespace {

// Only direction 0 gives .EDR. Directions 1 and 2 both give .JDR, so the default names and backups
// of a JEJ document end in .JDR too.
const char* DirectionExtension(int direction) {
    return direction == 0 ? ".EDR" : ".JDR";
}

// Compared with CString lengths, which count bytes: a two-byte Shift-JIS character uses up two of
// the 260.
constexpr int kMaxPathBytes = 260;
// "$name.ext", "$name2.ext", ... "$name9999.ext".
constexpr int kBackupCandidates = 9999;

}  // namespace

bool CWembleDoc::DoFileSave() {
    // A JEJ document with neither file named would write nothing and report success.
    if (TranslationDirection() == 2 && jdrPath_.IsEmpty() && edrPath_.IsEmpty())
        return DoSave(CString(), true);
    // An empty path makes DoSave ask for a name. That happens for a document without a path, for
    // one whose file has gone or is read-only, and while needsName_ is set, which lasts until
    // OnSaveDocument succeeds.
    if (pathName_.IsEmpty() || !FileExists(pathName_) || IsReadOnlyFile(pathName_) || needsName_)
        return DoSave(CString(), true);
    return DoSave(pathName_, true);
}

// An empty path means the user is asked; a given path is written without the dialog. With replace
// set, the document takes over the written name, otherwise it keeps its own. False means a
// cancelled dialog, a refused overwrite or a failed write.
bool CWembleDoc::DoSave(const CString& path, bool replace) {
    CString newName = path;
    CString nameBefore = newName;
    if (newName.IsEmpty()) {
        newName = pathName_;
        if (newName.IsEmpty() && replace) {
            CString title = title_;
            // The proposed name stops at the first of these characters: in direction 0 the title
            // "Report #2" is cut at the blank, index 6, and gives "Report.EDR".
            int cut = title.FindOneOf(" #%;/\\");
            if (cut >= 0) title = title.Left(cut);
            newName = title + DirectionExtension(TranslationDirection());
        }
        // Remembers the name proposed to the user, so that WriteTranslationFile can tell a newly
        // chosen name from an accepted one.
        nameBefore = newName;
        if (TranslationDirection() == 2) {
            if (!view_ || !view_->SaveAsBothFiles()) return false;
        } else {
            CString filter = TranslationDirection() == 0
                                 ? SjisText("翻訳 ﾌｧｲﾙ (*.edr)|*.edr|")
                                 : SjisText("翻訳 ﾌｧｲﾙ (*.jdr)|*.jdr|");
            filter += LoadMessageText(kMsgAllFilesFilter) + "|*.*||";
            if (!host_.AskSavePath(&newName, filter, LoadMessageText(kMsgSaveAsTitle))) return false;
        }
    }
    return WriteTranslationFile(newName, nameBefore, path, replace);
}

// All names get their extension, and overwriting is agreed, before anything is written. Title,
// path and backup follow only after a successful write, so a failure leaves the document attached
// to its former file.
bool CWembleDoc::WriteTranslationFile(CString newName, const CString& nameBefore,
                                      const CString& /*givenPath*/, bool replace) {
    CString title;
    if (TranslationDirection() == 2) {
        if (!jdrPath_.IsEmpty() && !ChangeExtension(".JDR", &jdrPath_, &title)) return false;
        if (!edrPath_.IsEmpty()) {
            CString edrName;
            if (!ChangeExtension(".EDR", &edrPath_, &edrName)) return false;
            // With both files named the title shows both, for example "a.JDR / a.EDR".
            if (!title.IsEmpty()) title += " / ";
            title += edrName;
        }
    } else if (!ChangeExtension(DirectionExtension(TranslationDirection()), &newName, &title)) {
        return false;
    }

    host_.ShowWaitCursor(true);
    // A failed write deletes nothing: files are written to a temporary file and
    // renamed into place, so the file under the new name is still the old, good one.
    bool saved = OnSaveDocument(newName);
    host_.ShowWaitCursor(false);
    if (!saved) return false;

    // The name differs when the user chose another one or ChangeExtension altered it: "a.txt"
    // becomes "a.EDR" in direction 0. The backup then moves beside the new file, and WriteBackup
    // removes the former one.
    if (newName != nameBefore) {
        CString backup;
        if (TranslationDirection() == 2) {
            for (const CString* path : {&jdrPath_, &edrPath_}) {
                if (path->IsEmpty()) continue;
                MakeBackupName(*path, &backup);
                WriteBackup(backup, true);
            }
        } else {
            MakeBackupName(newName, &backup);
            WriteBackup(backup, true);
        }
    }
    if (replace) {
        if (TranslationDirection() == 2) {
            // The JDR path is set last, so it is the one that remains when both files are named.
            if (!edrPath_.IsEmpty()) SetPathName(edrPath_, true);
            if (!jdrPath_.IsEmpty()) SetPathName(jdrPath_, true);
        } else {
            SetPathName(newName, true);
        }
    }
    if (TranslationDirection() == 2) SetTitle(title);
    return true;
}

bool CWembleDoc::ChangeExtension(const char* extension, CString* path, CString* displayName) {
    *displayName = FileNameOf(*path);
    // The comparison ignores case, so "a.edr" keeps its spelling. The overwrite question below is
    // reached only when the extension was replaced, because the resulting name is not the one that
    // was passed in.
    if (strcasecmp(ExtensionOf(*path), extension) == 0) return true;
    *path = ReplaceExtension(*path, extension);
    ShowInfoText(SjisText("拡張子は%sになります。(%s)"), extension, *path);
    if (!FileExists(*path) || IsReadOnlyFile(*path)) return true;
    auto answer = platform::GetMessageUi().ShowMessageBox(
        LoadMessageText(kMsgOverwrite, {*path}).str(), "", platform::MessageIcon::Warning,
        platform::MessageButtons::YesNo);
    return answer == platform::MessageAnswer::Yes;
}

void CWembleDoc::SetFileNames(const CString& jdrPath, const CString& edrPath) {
    jdrPath_ = jdrPath;
    edrPath_ = edrPath;
}

bool CWembleDoc::OnSaveDocument(const CString& path) {
    if (!view_ || !view_->pane()) return false;
    ViewPane* pane = view_->pane();
    // Only a save that succeeded clears the modified flag: closing after a failed one
    // must still ask. The writer answers 0 or a negative code.
    bool ok = true;
    // In JEJ the path argument is not used: each named file is written from its own member, with 1
    // as the last argument for the JDR and 0 for the EDR. Other directions pass -1.
    if (TranslationDirection() == 2) {
        if (!jdrPath_.IsEmpty()) ok = pane->WriteBilingualFile(jdrPath_, 0, 1) >= 0 && ok;
        // The write stands before "&& ok" so that the EDR is still written when the JDR failed;
        // the other order would skip it.
        if (!edrPath_.IsEmpty()) ok = pane->WriteBilingualFile(edrPath_, 0, 0) >= 0 && ok;
    } else {
        ok = pane->WriteBilingualFile(path, 0, -1) >= 0;
    }
    if (!ok) return false;
    needsName_ = false;
    SetModifiedFlag(false);
    return true;
}

// ---- backups ------------------------------------------------------------------------

CString CWembleDoc::BackupCandidate(const CString& path, int n) const {
    // For a file "a" in direction 0, n = 1 gives "$a.EDR" and n = 2 gives "$a2.EDR". The parts are
    // joined without a separator, so the folder must bring its own.
    const CString folder = FolderOf(path);
    const CString base = BaseNameOf(path);
    const char* extension = DirectionExtension(TranslationDirection());
    CString number;
    if (n > 1) number.Format("%d", n);
    CString candidate = folder + "$" + base + number + extension;
    if (candidate.GetLength() > kMaxPathBytes) {
        // Shorten the file name part, never between the bytes of one character.
        int excess = candidate.GetLength() - kMaxPathBytes;
        // The excess is taken from the base name alone, since number and extension keep the
        // candidates apart. A candidate of 263 bytes is 3 too long, so a base of 20 bytes keeps at
        // most 17.
        int keep = std::max(0, base.GetLength() - excess);
        int cut = 0;
        // Walks from the start because a trail byte cannot be recognised by itself. With keep = 17
        // and only two-byte characters, i reaches 16, the next character would end at 18, and cut
        // stays 16.
        for (int i = 0; i < keep;) {
            int width = IsSjisLeadByte(static_cast<unsigned char>(base[i])) && i + 1 < base.GetLength() ? 2 : 1;
            if (i + width > keep) break;
            i += width;
            cut = i;
        }
        candidate = folder + "$" + base.Left(cut) + number + extension;
    }
    return candidate;
}

// Picks the first name not in use, so backups left by earlier sessions are not overwritten. It
// creates no file: until one is written, a second call gives the same name. With all 9999 taken it
// falls back to "backup" in the work folder.
void CWembleDoc::MakeBackupName(const CString& path, CString* name) const {
    for (int n = 1; n <= kBackupCandidates; ++n) {
        CString candidate = BackupCandidate(path, n);
        if (!FileExists(candidate)) {
            *name = candidate;
            return;
        }
    }
    *name = settings_.workFolder + "backup" + DirectionExtension(TranslationDirection());
}

// Returns the newest backup written after both the file and its saved translation, or an empty
// string when there is none or the file's time cannot be read.
CString CWembleDoc::FindLeftBackup(const CString& path) const {
    std::error_code error;
    auto modified = [&](const CString& file) {
        return std::filesystem::last_write_time(platform::SjisToNativePath(file.str()), error);
    };
    auto newest = modified(path);
    if (error) return CString();
    const CString translation = ReplaceExtension(path, DirectionExtension(TranslationDirection()));
    // When the opened file is not itself the translation, say "a.txt", a later save went to
    // "a.EDR". Its time counts as well, or a backup older than that save would be offered.
    if (translation != path && FileExists(translation)) {
        auto saved = modified(translation);
        if (!error && saved > newest) newest = saved;
    }
    // Backup names are taken from the first free one on: those left lie before a gap.
    CString found;
    for (int n = 1; n <= kBackupCandidates; ++n) {
        const CString candidate = BackupCandidate(path, n);
        if (!FileExists(candidate)) break;
        // The backup this document is writing now is not a leftover.
        if (candidate == currentBackupPath_) continue;
        auto written = modified(candidate);
        // Each call sets or clears the error anew, so one unreadable candidate is passed over
        // without spoiling the next. With the file at 10:00, "$a.EDR" at 10:05 and "$a2.EDR" at
        // 10:20, the last one wins.
        if (error || written <= newest) continue;
        newest = written;
        found = candidate;
    }
    return found;
}

// Writes a first backup at once under a fresh name, which BackupNow then keeps rewriting. The
// result is 0 in every case, also when backups are off.
int CWembleDoc::StartBackup(const CString& name) {
    if (!backupEnabled_) return 0;
    CString file = name;
    if (file.IsEmpty())
        file = settings_.workFolder + title_ + DirectionExtension(TranslationDirection());
    CString backup;
    MakeBackupName(file, &backup);
    WriteBackup(backup, true);
    // An interval of 0 or less would fire the timer without pause.
    if (view_ && backupIntervalMs_ > 0) view_->host().StartTimer(kBackupTimerId, backupIntervalMs_);
    return 0;
}

bool CWembleDoc::WriteBackup(const CString& path, bool deletePrevious) {
    // The busy flag turns away a second backup that is asked for while one is being written.
    if (!backupEnabled_ || backupBusy_) return false;
    backupBusy_ = true;
    host_.ShowWaitCursor(true);
    const CString previous = currentBackupPath_;
    // A backup that could not be written neither becomes the current one nor removes
    // the last good one.
    bool written = WriteBackupFile(path);
    if (written) {
        currentBackupPath_ = path;
        // BackupNow writes to the current path again; without the comparison with path, a caller
        // asking for deletion could remove the file just written.
        if (deletePrevious && !previous.IsEmpty() && previous != path && FileExists(previous))
            DeleteFileAt(previous);
    }
    host_.ShowWaitCursor(false);
    backupBusy_ = false;
    return written;
}

// Goes straight to the pane's writer and not through OnSaveDocument, so the modified flag and
// needsName_ stay as they are.
bool CWembleDoc::WriteBackupFile(const CString& path) {
    if (!backupEnabled_ || !view_ || !view_->pane() || path.IsEmpty()) return false;
    return view_->pane()->WriteBilingualFile(path, 1, -1) >= 0;
}

// Rewrites the current backup in place. Until a first backup has been written there is no path and
// nothing happens.
void CWembleDoc::BackupNow() {
    if (backupEnabled_ && !currentBackupPath_.IsEmpty()) WriteBackup(currentBackupPath_, false);
}

// Does not look at backupEnabled_: modified work is kept at the session's end even with automatic
// backups off. An unmodified document gives false and writes nothing.
bool CWembleDoc::WriteSessionEndBackup(CString* written) {
    if (!modified_ || !view_ || !view_->pane()) return false;
    // Written again (the session's end waited for a script), it is the same file.
    CString backup = sessionEndBackup_.IsEmpty() ? currentBackupPath_ : sessionEndBackup_;
    if (backup.IsEmpty()) {
        const CString file = pathName_.IsEmpty()
                                 ? settings_.workFolder + title_ + DirectionExtension(TranslationDirection())
                                 : pathName_;
        MakeBackupName(file, &backup);
    }
    if (view_->pane()->WriteBilingualFile(backup, 1, -1) < 0) return false;
    if (written) *written = backup;
    // Kept apart because currentBackupPath_ is emptied next; a second call finds the same file
    // through this member instead of taking a new name.
    sessionEndBackup_ = backup;
    // The user finds the work here after the session: the document's end leaves it.
    currentBackupPath_.Empty();
    return true;
}

}  // namespace tq
