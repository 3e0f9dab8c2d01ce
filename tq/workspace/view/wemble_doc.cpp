// The document class: the framework's part (path, title, modified flag, the save
// question) and the open of a file by its kind.
#include "tq/workspace/view/wemble_doc.h"

#include <strings.h>

#include "platform/automation/dispatch_types.h"
#include "platform/message_ui.h"
#include "tq/core/app_settings.h"
#include "tq/core/file_utils.h"
#include "tq/core/message_display.h"
#include "tq/core/file_kinds.h"
#include "tq/core/sjis_text.h"
#include "tq/script/script_manager.h"
#include "tq/workspace/base/file_names.h"
#include "tq/workspace/base/script_job.h"
#include "tq/workspace/base/view_pane.h"
#include "tq/workspace/base/workspace_messages.h"
#include "tq/workspace/base/workspace_state.h"
#include "tq/workspace/run/translation_engine.h"
#include "tq/workspace/view/wemble_view.h"

namespace tq {

namespace {

// The requested script, taken before it runs: a document the script opens or creates
// must not start it again.
CString TakeScriptToRun() {
    CString& script = TheWorkspace().requests.scriptToRun;
    // The reference points at the request itself, so the name has to be copied before Empty clears
    // it.
    CString name = script;
    script.Empty();
    return name;
}

// Runs the requested script; a job learns how it ended.
int16_t RunRequestedScript(CWembleView& view, const char* infile, const char* outfile) {
    // The request is taken while the arguments are evaluated, so it is already empty when the
    // script's first step runs.
    const int16_t result = view.scriptManager()->RunScript(TakeScriptToRun(), view.scriptView(),
                                                           infile, outfile, nullptr, 1);
    if (ScriptJob* job = ScriptJob::Answering()) job->ScriptEnded(result);
    return result;
}

}  // namespace

CWembleDoc::CWembleDoc(DocumentHost& host, CAppSettings& settings) : host_(host), settings_(settings) {
    if (SettingsHost* app = settings_.Application()) {
        backupEnabled_ = app->GetProfileInt("SYSTEM", "BACKUP", 0) != 0;
        // The profile holds minutes: a value of 5 becomes 300000 ms. Without an application,
        // backups stay off and the interval stays 0.
        backupIntervalMs_ = app->GetProfileInt("SYSTEM", "BACKUPINTERVAL", 0) * 60000;
    }
}

CWembleDoc::~CWembleDoc() {
    DeleteFileAt(currentBackupPath_);
}

int CWembleDoc::TranslationDirection() const {
    return settings_.g_TranslationDirection;
}

// ---- the framework's document ------------------------------------------------------

void CWembleDoc::SetTitle(const CString& title) {
    title_ = title;
    host_.DocumentChanged();
}

void CWembleDoc::SetPathName(const CString& path, bool addToRecentList) {
    pathName_ = path;
    // The title follows the path at each call, so a title of its own must be set after the path. A
    // path that cannot be read yet, such as a translation file still to be written, is accepted
    // but stays out of the recent list.
    title_ = FileNameOf(path);
    if (addToRecentList && IsReadableFile(path)) host_.AddToRecentFileList(path);
    host_.DocumentChanged();
}

void CWembleDoc::SetModifiedFlag(bool modified) {
    // The host is told only of a real change, so setting the same value again costs no update of
    // the frame.
    if (modified_ == modified) return;
    modified_ = modified;
    host_.DocumentChanged();
}

bool CWembleDoc::SaveModified() {
    if (!modified_) return true;
    CString name = pathName_.IsEmpty() ? title_ : FileNameOf(pathName_);
    auto answer = platform::GetMessageUi().ShowMessageBox(
        FormatMessageText(SjisText("%s への変更を保存しますか?"), {name}).str(), "",
        platform::MessageIcon::Question, platform::MessageButtons::YesNoCancel);
    if (answer == platform::MessageAnswer::Cancel) return false;
    // Yes passes on the result of the save, so a save that fails also keeps the document from
    // being replaced. No returns true and leaves the modified flag set.
    if (answer == platform::MessageAnswer::Yes) return DoFileSave();
    return true;
}

// ---- new document -------------------------------------------------------------------

bool CWembleDoc::OnNewDocument() {
    pathName_.Empty();
    modified_ = false;
    callerContent_ = false;
    needsName_ = true;
    auto& state = TheWorkspace();
    auto& script = state.requests.scriptToRun;
    ScriptManager* scripts = view_ ? view_->scriptManager() : nullptr;
    if (!script.IsEmpty() && scripts) {
        // This first call, with no files and a last argument of 0, leaves the request in place.
        // Only when its result is not negative does RunRequestedScript take the request and run it
        // with the request's files.
        if (scripts->RunScript(script, view_->scriptView(), nullptr, nullptr, nullptr, 0) >= 0) {
            int16_t result = RunRequestedScript(*view_, state.requests.requestFile,
                                                state.requests.requestOutput);
            // A failed script ends here, before the backup is started, the caret placed and the
            // host told.
            if (result < 0) return false;
        } else {
            // Said once: the next new document (a change of direction makes one) does
            // not load it again.
            TakeScriptToRun();
        }
    }
    if (state.startupComplete) StartBackup(CString());
    // The caret goes to the start of sentence 1 on the source side: side 1, English, in direction
    // 0, and side 0 in the others.
    if (view_ && view_->pane())
        view_->pane()->PutCaret(1, 0, TranslationDirection() == 0 ? 1 : 0);
    host_.DocumentChanged();
    return true;
}

bool CWembleDoc::OpenNewDocument() {
    // Set first, so that the host finds the new title when OnNewDocument reports the change.
    title_ = SjisText("無題");
    return OnNewDocument();
}

// ---- open ---------------------------------------------------------------------------

bool CWembleDoc::OnOpenDocument(const CString& path) {
    auto& state = TheWorkspace();
    bool result = false;
    // Cleared for each open; OpenDocumentBody sets it once the view has been emptied, so an
    // earlier failure keeps the old name.
    forgetNameOnFailure_ = false;
    callerContent_ = false;
    // The view is emptied before the file is read: a failure that raises is said, never
    // left as an empty view without a word.
    try {
        result = OpenDocumentBody(path);
    } catch (const platform::automation::DispatchException&) {
        ShowErrorCode(kErrEngineConnection, "");
    } catch (const std::exception& e) {
        // The exception's text is passed as an argument, so a percent sign in it is not read as a
        // format.
        ShowErrorText("%s", e.what());
    } catch (...) {
        ShowErrorMessage(kMsgFileNotOpened);
    }
    // The view was emptied for the new file: keeping the name of the file open before
    // would let the next save put other content over it without a question.
    if (!result && forgetNameOnFailure_) {
        pathName_.Empty();
        jdrPath_.Empty();
        edrPath_.Empty();
        needsName_ = true;
        SetTitle(SjisText("無題"));
    }
    // Both requests hold for one open only, whether it succeeded or not. A kind left here would
    // override the extension of the next file.
    state.requestedFileKind = 0;
    state.requests.scriptToRun.Empty();
    return result;
}

bool CWembleDoc::OpenDocumentBody(const CString& path) {
    auto& state = TheWorkspace();
    if (!view_ || !view_->pane()) return false;
    needsName_ = true;
    // A kind requested by the caller wins; 0 means that none was requested and the extension
    // decides.
    if (state.requestedFileKind == 0) state.requestedFileKind = CAppSettings::FileKindByExtension(path);
    int kind = state.requestedFileKind;

    const CString extension = ExtensionOf(path);
    for (const char* refused : {".edk", ".jdk", ".jdv", ".edv"}) {
        // The comparison ignores case, and the refusal comes before the view is emptied, so the
        // open document keeps its content and name.
        if (strcasecmp(extension, refused) == 0) {
            platform::GetMessageUi().ShowMessageBox(
                SjisText("このファイルフォーマットは開けません。").str(),
                SjisText("ファイルオープン").str(), platform::MessageIcon::Warning,
                platform::MessageButtons::Ok);
            return false;
        }
    }

    CString fileToRead = path;
    // An image is read through a text file beside it: for "scan.bmp" the OCR is given "scan.txt",
    // which then takes the image's place as a text. Any result but 1 ends the open with the old
    // document untouched.
    if (kind == kFileImage) {
        CString text = ReplaceExtension(path, ".txt");
        if (view_->StartOcrSibling(path, text) != 1) return false;
        kind = kFileText;
        fileToRead = text;
    }
    if (kind == kFilePat || kind == kFilePat2 || kind == kFilePat3) {
        // The requested kind stays only when the extension says text, HTML or SGML; otherwise the
        // extension's own kind replaces it.
        int byExtension = CAppSettings::FileKindByExtension(fileToRead);
        if (byExtension != kFileText && byExtension != kFileHtml && byExtension != kFileSgml)
            kind = byExtension;
    }
    // This has to come before ResetDocument, so that an unreadable file does not cost the user the
    // open document.
    if (!IsReadableFile(fileToRead)) {
        ShowErrorMessage(kMsgFileNotOpened);
        return false;
    }

    view_->ResetDocument();
    forgetNameOnFailure_ = true;
    // The extension is that of the path asked for, so the text made from an image raises no
    // question. The question precedes the import because its answer may change the direction that
    // ImportByKind reads.
    if (extension == ".txt" && !CheckLanguage(fileToRead)) return false;

    int32_t scriptResult = 0;
    // An input script brings in the content itself, so the import and all steps after it are
    // skipped; a negative result fails the open.
    if (RunInputScript(fileToRead, &scriptResult)) return scriptResult >= 0;

    // Recorded before HTML is turned into text for the import, so later readers of the state can
    // still tell the two apart.
    state.lastOpenKind = kind;
    if (kind == kFileHtml) kind = kFileText;
    int32_t result = ImportByKind(kind, fileToRead, path);
    if (result < 0) return false;
    // Three outcomes: negative fails the open, 0 succeeds without a script or a backup, and a
    // positive result gets both.
    if (result > 0) {
        RunScriptAfterImport(fileToRead);
        if (state.startupComplete) StartBackup(path);
    }
    if (kind == kFileWork) {
        // Its text stays under the document's old name, which a save asks to confirm.
        forgetNameOnFailure_ = false;
        return false;
    }

    ViewPane* pane = view_->pane();
    if (TranslationDirection() == 0) pane->PutCaret(1, 0, 1);
    jdrPath_.Empty();
    edrPath_.Empty();
    // Only a JEJ open of this kind fills the two paths; other opens leave them empty. Opening
    // "a.JDR" gives "a.JDR" and "a.EDR", unless the profile's DIR section sets JDR or EDR to 0.
    if (TranslationDirection() == 2 && state.lastOpenKind == kFileTarnel) {
        SettingsHost* app = settings_.Application();
        if (!app || app->GetProfileInt("DIR", "JDR", 1) != 0) jdrPath_ = fileToRead;
        if (!app || app->GetProfileInt("DIR", "EDR", 1) != 0) edrPath_ = ReplaceExtension(path, ".EDR");
    }
    return true;
}

bool CWembleDoc::CheckLanguage(const CString& fileToRead) {
    CString text;
    // A file that cannot be read or is empty gives nothing to judge, so the open goes on without a
    // question.
    if (!ReadWholeFile(fileToRead, text) || text.IsEmpty()) return true;
    const int guess = GuessTextLanguage(text);
    const int direction = TranslationDirection();
    unsigned message = 0;
    int proposed = 0;
    // The question comes only when guess and direction disagree or the guess is 0. Guess 2 in
    // direction 0 proposes 2 and guess 1 in direction 2 proposes 0, while guess 2 in direction 1
    // asks nothing.
    if (guess == 1 && direction != 0) {
        message = kMsgNoJapanese;
        proposed = 0;
    } else if (guess == 2 && direction == 0) {
        message = kMsgHasJapanese;
        proposed = 2;
    } else if (guess == 0) {
        message = kMsgUnknownLanguage;
        proposed = direction == 0 ? 2 : 0;
    }
    if (message == 0) return true;
    int answer = host_.AskOpenMode(LoadMessageText(message),
                                   LoadMessageText(proposed == 0 ? kMsgModeEJ : kMsgModeJEJ), text);
    if (answer == kOpenModeCancel) return false;
    // Only this answer changes the direction; staying in the current mode also returns true, and
    // the open goes on.
    if (answer == kOpenModeNew) view_->SetDirection(proposed);
    return true;
}

bool CWembleDoc::RunInputScript(const CString& fileToRead, int32_t* result) {
    auto& state = TheWorkspace();
    CString& script = state.requests.scriptToRun;
    ScriptManager* scripts = view_ ? view_->scriptManager() : nullptr;
    if (script.IsEmpty() || !scripts) return false;
    // A negative result here leaves the request in place, and the file is then imported by its
    // kind.
    if (scripts->RunScript(script, view_->scriptView(), nullptr, nullptr, nullptr, 0) < 0)
        return false;
    ScriptListEntry entry;
    // The type comes from the script's header; when that cannot be read, the manager's usage value
    // stands in. Types other than input and both return false, and RunScriptAfterImport runs the
    // script once the file is in.
    int16_t type = scripts->ReadHeader(script, &entry) == 0 ? entry.type : scripts->GetUsage();
    if (type != kScriptTypeInput && type != kScriptTypeBoth) return false;
    // Cleared before the script runs, so that a document the script opens is judged by its own
    // extension and not by this file's kind.
    state.requestedFileKind = 0;
    state.lastOpenKind = 0;
    *result = RunRequestedScript(*view_, fileToRead, nullptr);
    return true;
}

void CWembleDoc::RunScriptAfterImport(const CString& fileToRead) {
    if (TheWorkspace().requests.scriptToRun.IsEmpty() || !view_->scriptManager()) return;
    RunRequestedScript(*view_, fileToRead, nullptr);
}

int32_t CWembleDoc::ImportByKind(int kind, const CString& fileToRead, const CString& /*givenPath*/) {
    ViewPane* pane = view_->pane();
    // Read at the time of the import, since CheckLanguage may have switched it during this same
    // open.
    const int direction = TranslationDirection();
    switch (kind) {
        case kFileWemble:
            return pane->ImportBilingualRecordFile(fileToRead);
        case kFileOut:
            return pane->LoadBilingualTarget(fileToRead);
        case kFileText:
        case kFileWork:
            return pane->LoadTextWhole(fileToRead);
        case kFileQuosset:
            return direction == 0 ? pane->SaveWorkCopy(fileToRead) : pane->ImportTextRecords(fileToRead);
        case kFileTemplate:
            // Templates belong to the Japanese-to-English directions; EJ refuses them as a
            // kind it does not read.
            if (direction != 0) return pane->LoadBilingualSource(fileToRead);
            break;
        case kFileTarnel:
        case kFileEpr:
        case kFileMed: {
            int32_t result = pane->ReadBilingualFile(fileToRead);
            // Only a bilingual file that was read successfully clears this flag; for the other
            // kinds it stays as OpenDocumentBody set it.
            if (result >= 0) needsName_ = false;
            return result;
        }
        case kFileSgml: {
            CString catalogue;
            if (SettingsHost* app = settings_.Application())
                catalogue = app->GetProfileString("SGML", "CATFILE", "");
            // Markup is loaded only with a readable catalogue; the message names the profile's
            // path so the user can correct it.
            if (!IsReadableFile(catalogue)) {
                ShowMessageId(kMsgCatalogueMissing, catalogue);
                return -1;
            }
            return pane->LoadMarkup512(fileToRead, catalogue);
        }
        default:
            break;
    }
    // Reached by kinds without a case above and by a template in direction 0; the negative result
    // makes the open fail.
    ShowMessageId(kMsgUnsupportedFileType);
    return -1;
}

// ---- the application's document opening --------------------------------------------

bool OpenDocumentWithTranslationPath(CWembleDoc& document, const CString& path) {
    CWembleView* view = document.view();
    // Tested before the save question, so the user is not asked about a document that could not be
    // replaced anyway.
    if (!view || !view->pane()) return false;
    if (!document.SaveModified()) return false;
    // The name follows the direction the document has once it is open: the language
    // question and a translation file of the other direction both change it.
    auto translationPath = [&path, &document] {
        return ReplaceExtension(path, document.TranslationDirection() != 0 ? ".JDR" : ".EDR");
    };
    // Work a session ended without saving waits in its backup: the user decides which to open.
    const CString left = document.FindLeftBackup(path);
    if (!left.IsEmpty() && AskYesNoText(SjisText("%s には、保存されずに終わった作業のバックアップがあります。\n%s\n"
                                                  "バックアップを開きますか？"),
                                         FileNameOf(path), left)) {
        // The kind is set explicitly, so OpenDocumentBody does not derive it from the backup's
        // extension.
        TheWorkspace().requestedFileKind = kFileTarnel;
        if (!document.OnOpenDocument(left)) return false;
        // The work belongs to the file: a save writes its translation file, not the backup.
        document.SetPathName(translationPath(), false);
        // The recovered work is not yet in the translation file, so it counts as modified and the
        // next SaveModified asks about it. This follows the open, which sets the content the flag
        // speaks of.
        document.SetModifiedFlag(true);
        if (document.backupEnabled()) document.StartBackup(translationPath());
        return true;
    }
    if (!document.OnOpenDocument(path)) return false;
    // Two names are set in turn: the first puts the file the user chose into the recent list, the
    // second becomes the document's path. In direction 0, "a.txt" is listed and the document ends
    // as "a.EDR".
    document.SetPathName(path, true);
    if (TheWorkspace().lastOpenKind != kFilePat) document.SetModifiedFlag(false);
    document.SetPathName(translationPath(), false);
    return true;
}

}  // namespace tq
