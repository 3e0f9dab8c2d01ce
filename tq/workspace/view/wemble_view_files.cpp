// The File menu of the view: new, open, save as, text output; the opening of a file of
// a stated kind; the hand-off of an image to the OCR program; the output files that a
// second start or the file-translation program hands over.
#include <strings.h>

#include "platform/message_ui.h"
#include "platform/named_mutex.h"
#include "tq/core/app_settings.h"
#include "tq/core/message_display.h"
#include "tq/core/sjis_text.h"
#include "tq/script/script_manager.h"
#include "tq/workspace/base/call_words.h"
#include "tq/workspace/base/dlg_file_ex.h"
#include "tq/workspace/base/file_names.h"
#include "tq/workspace/view/request_windows.h"
#include "tq/workspace/base/sibling_programs.h"
#include "tq/workspace/base/view_host.h"
#include "tq/workspace/base/view_pane.h"
#include "tq/workspace/view/wemble_doc.h"
#include "tq/workspace/view/wemble_view.h"
#include "tq/workspace/base/workspace_ids.h"
#include "tq/workspace/base/workspace_messages.h"
#include "tq/workspace/base/workspace_state.h"

namespace tq {

namespace {

// Runs the view's file commands and the requests that reach it from other programs. The commands
// that show a dialog fill a DlgFileEx, let the host run it, and then act on the fields it leaves:
// an opened path goes to the host, a save to the document, a text output to the pane and then to a
// chosen script. The workspace state carries folders, the requested file kind and the script to
// run between commands. saveDialogMode_ joins OnFileSaveAs to SaveAsBothFiles: it takes the wanted
// mode in and brings a cancel back as -1.
constexpr unsigned kDialogFlags = kDlgHideReadOnly | kDlgOverwritePrompt;

// The path of entry n (from 1) of the script list; empty when there is none.
CString ScriptOfChoice(ScriptManager* manager, int choice) {
    // Choices count from 1 and entries from 0, so choice 1 reads entry 0. A null manager also ends
    // here, so a caller that gets a non-empty path knows the manager exists.
    if (choice <= 0 || !manager) return CString();
    ScriptListEntry* entry = manager->GetEntry(choice - 1);
    return entry ? CString(manager->ScriptPath(entry->file)) : CString();
}

// Builds pairs of label and pattern separated by bars, with a double bar at the end. Direction 0
// offers edr files and direction 1 jdr files; the OCR lists add the image types.
CString OpenFilter(int direction, bool ocr) {
    const char* text;
    if (direction == 0) {
        text = ocr ? "入力ﾌｧｲﾙ (*.edr *.txt *.out)|*.edr;*.txt;*.out|ﾃｷｽﾄﾌｧｲﾙ (*.txt)|*.txt|"
                     "対訳ﾌｧｲﾙ (*.out)|*.out|翻訳ﾌｧｲﾙ (*.edr)|*.edr|ｲﾒｰｼﾞﾌｧｲﾙ (*.tif *.tiff "
                     "*.bmp)|*.tif;*.tiff;*.bmp|全てのﾌｧｲﾙ (*.*)|*.*||"
                   : "入力ﾌｧｲﾙ (*.edr *.txt *.out)|*.edr;*.txt;*.out|ﾃｷｽﾄﾌｧｲﾙ (*.txt)|*.txt|"
                     "対訳ﾌｧｲﾙ (*.out)|*.out|翻訳ﾌｧｲﾙ (*.edr)|*.edr|全てのﾌｧｲﾙ (*.*)|*.*||";
    } else if (ocr) {
        text = "入力ﾌｧｲﾙ (*.jdr *.txt *.out)|*.jdr;*.txt;*.out|ﾃｷｽﾄﾌｧｲﾙ (*.txt)|*.txt|"
               "対訳ﾌｧｲﾙ (*.out)|*.out|翻訳ﾌｧｲﾙ (*.jdr)|*.jdr|ｲﾒｰｼﾞﾌｧｲﾙ (*.tif *.tiff "
               "*.bmp)|*.tif;*.tiff;*.bmp|全てのﾌｧｲﾙ (*.*)|*.*||";
    } else if (direction == 1) {
        text = "入力ﾌｧｲﾙ (*.jdr *.txt *.out)|*.jdr;*.txt;*.out|ﾃｷｽﾄﾌｧｲﾙ (*.txt)|*.txt|"
               "対訳ﾌｧｲﾙ (*.out)|*.out|翻訳ﾌｧｲﾙ (*.jdr)|*.jdr|全てのﾌｧｲﾙ (*.*)|*.*||";
    } else {
        text = "入力ﾌｧｲﾙ (*.jdr *.edr *.txt *.out)|*.jdr;*.edr;*.txt;*.out|ﾃｷｽﾄﾌｧｲﾙ (*.txt)|*.txt|"
               "対訳ﾌｧｲﾙ (*.out)|*.out|翻訳ﾌｧｲﾙ (*.jdr)|*.jdr|翻訳ﾌｧｲﾙ (*.edr)|*.edr|"
               "全てのﾌｧｲﾙ (*.*)|*.*||";
    }
    return SjisText(text);
}

}  // namespace

void CWembleView::OnFileNew() {
    // The question must come before the reset, which empties the document; a false answer leaves
    // everything as it was.
    if (document_ && !document_->SaveModified()) return;
    ResetDocument();
    if (document_) document_->OpenNewDocument();
}

void CWembleView::OnFileOpen() {
    auto& state = TheWorkspace();
    const int direction = TranslationDirection();
    const bool ocr = state.ocrAvailable != 0;
    DlgFileEx dialog(DlgFileEx::kModeOpen, "FILEOPEN", true, "", "",
                     kDlgFileMustExist | kDialogFlags, OpenFilter(direction, ocr), direction, ocr);
    dialog.OnInitDialog();
    const bool ok = host_.RunFileDialog(dialog);
    // These settings are stored before the result is looked at, so a cancelled dialog still keeps
    // its catalogue path and script choice.
    settings_.WriteString("SGML", "CATFILE", dialog.cataloguePath);
    settings_.WriteInt("SYSTEM", "NEWWIN", 0);
    if (direction == 0) settings_.WriteInt("SYSTEM", "HASJPN", 1);
    settings_.WriteInt("SYSTEM", "SCRIPTIN", dialog.scriptChoice);
    if (!ok) return;
    CString path = dialog.chosenPath;
    // The script is only noted here, not run. No choice stores an empty path, which wipes the
    // script of an earlier open.
    state.requests.scriptToRun = ScriptOfChoice(scriptManager_, dialog.scriptChoice);
    if (path.IsEmpty()) return;
    const int index = FolderIndexOf(direction);
    state.openFolder[index] = FolderOf(path);
    // The save folder follows the open folder until a save picks another one. Opening from A sets
    // both to A; after a save to B, opening from C moves only the open folder.
    if (!state.saveFolderSetApart) state.saveFolder[index] = state.openFolder[index];
    OpenFileOfKind(path, dialog.kind);
}

// Kind 0 means that the extension decides. The kind has to be in the workspace state before the
// host is called, because OpenDocumentFile is given the path alone.
bool CWembleView::OpenFileOfKind(const CString& path, int kind) {
    TheWorkspace().requestedFileKind = kind != 0 ? kind : CAppSettings::FileKindByExtension(path);
    return host_.OpenDocumentFile(path);
}

void CWembleView::OnFileSaveAs() {
    auto& state = TheWorkspace();
    const int direction = TranslationDirection();
    const int index = FolderIndexOf(direction);
    const bool ocr = state.ocrAvailable != 0;
    const char* filter;
    const char* extension = direction == 0 ? "edr" : "jdr";
    if (ocr) {
        filter = direction == 0 ? "翻訳ﾌｧｲﾙ (*.edv)|*.edv|全てのﾌｧｲﾙ (*.*)|*.*||"
                                : "翻訳ﾌｧｲﾙ (*.jdv)|*.jdv|全てのﾌｧｲﾙ (*.*)|*.*||";
    } else if (direction == 0) {
        filter = "翻訳ﾌｧｲﾙ (*.edr)|*.edr|全てのﾌｧｲﾙ (*.*)|*.*||";
    } else if (direction == 1) {
        filter = "翻訳ﾌｧｲﾙ (*.jdr)|*.jdr|全てのﾌｧｲﾙ (*.*)|*.*||";
    } else {
        filter = "翻訳ﾌｧｲﾙ (*.jdr *.edr)|*.jdr;*.edr|翻訳ﾌｧｲﾙ (*.jdr)|*.jdr|翻訳ﾌｧｲﾙ "
                 "(*.edr)|*.edr|全てのﾌｧｲﾙ (*.*)|*.*||";
    }
    // Anything but the both-files mode becomes a plain save, including the -1 that an earlier
    // cancel left behind.
    if (saveDialogMode_ != DlgFileEx::kModeSaveBoth) saveDialogMode_ = DlgFileEx::kModeSaveAs;
    DlgFileEx dialog(saveDialogMode_, "FILESAVE", false, extension, "", kDialogFlags,
                     SjisText(filter), direction, ocr);
    // The both-files mode holds for a single dialog, so it is dropped as soon as the dialog has
    // taken it.
    saveDialogMode_ = DlgFileEx::kModeSaveAs;

    const CString documentPath = document_ ? document_->GetPathName() : CString();
    if (!documentPath.IsEmpty()) {
        dialog.baseName = BaseNameOf(documentPath);
        CString ownExtension = ExtensionOf(documentPath);
        // In direction 2 the document's own extension is kept only while the jdr box is ticked:
        // with the box off, a.jdr is suggested as a.EDR.
        if (direction == 2 && !dialog.jdrBox) ownExtension = ".EDR";
        dialog.fileName = dialog.baseName + ownExtension;
        dialog.startFolder = FolderOf(documentPath);
    } else {
        dialog.baseName = SjisText("無題");
        // An unnamed document has no extension to keep, so the direction picks it, and in
        // direction 2 the jdr box does.
        const bool jdr = direction == 1 || (direction == 2 && dialog.jdrBox);
        dialog.fileName = dialog.baseName + (jdr ? ".JDR" : ".EDR");
        dialog.startFolder = state.saveFolder[index];
    }
    if (dialog.fileName.GetLength() > 512) dialog.fileName = dialog.fileName.Left(512);
    dialog.OnInitDialog();
    if (!host_.RunFileDialog(dialog)) {
        // This is the mark by which SaveAsBothFiles recognises a cancel; the other ways out of
        // this method leave kModeSaveAs.
        saveDialogMode_ = -1;
        return;
    }
    const CString chosen = dialog.chosenPath;
    if (!chosen.IsEmpty()) {
        state.saveFolder[index] = FolderOf(chosen);
        // The flag is only ever set here, not cleared when the folders agree again. From then on
        // OnFileOpen leaves the save folder alone.
        if (state.saveFolder[index] != state.openFolder[index]) state.saveFolderSetApart = 1;
    }
    if (!document_) return;
    if (direction == 2) {
        const CString folder = FolderOf(chosen);
        // Both files go to the folder of the chosen path under the names from the dialog. A box
        // that is not ticked passes an empty name for its side.
        document_->SetFileNames(dialog.jdrBox ? folder + dialog.jdrName : CString(),
                                dialog.edrBox ? folder + dialog.edrName : CString());
        document_->WriteTranslationFile(CString(), CString(), CString(), true);
    } else if (document_->OnSaveDocument(chosen)) {
        // The document takes the new name only after the save succeeded; a failed save leaves it
        // under the old one.
        document_->SetPathName(chosen, true);
    }
}

// Sets the mode that OnFileSaveAs reads, then looks at what it left there. True means that the
// dialog was not cancelled; it does not tell whether the files were written.
bool CWembleView::SaveAsBothFiles() {
    saveDialogMode_ = DlgFileEx::kModeSaveBoth;
    OnFileSaveAs();
    return saveDialogMode_ != -1;
}

void CWembleView::OnTextOutput() {
    if (!pane_) return;
    auto& state = TheWorkspace();
    const int direction = TranslationDirection();
    const CString documentPath = document_ ? document_->GetPathName() : CString();
    CString name = documentPath.IsEmpty() ? SjisText("無題") : BaseNameOf(documentPath);
    DlgFileEx dialog(DlgFileEx::kModeOutput, "TEXTOUT", false, "", documentPath, kDialogFlags,
                     SjisText("出力ﾌｧｲﾙ (*.out *.txt, *.jpn, *.eng)|*.out;*.txt;*.jpn;*.eng|"
                              "対訳ﾌｧｲﾙ (*.out)|*.out|ﾃｷｽﾄﾌｧｲﾙ (*.txt, *.jpn, *.eng)|"
                              "*.txt;*.jpn;*.eng|全てのﾌｧｲﾙ (*.*)|*.*||"),
                     direction, state.ocrAvailable != 0);
    dialog.sourceExtension = pane_->GetImporterName();
    if (!name.IsEmpty()) dialog.baseName = name;
    // Until a text output of this session chose a folder, the document's own: the dialog
    // would otherwise offer its working folder, the program's.
    dialog.startFolder = state.textOutputFolder.IsEmpty() ? FolderOf(documentPath) : state.textOutputFolder;
    dialog.OnInitDialog();
    if (!host_.RunFileDialog(dialog)) return;
    const CString path = dialog.chosenPath;
    if (!path.IsEmpty()) state.textOutputFolder = FolderOf(path);
    // Unlike the open dialog, this one stores its script choice only after an OK.
    settings_.WriteInt("SYSTEM", "SCRIPTTXOUT", dialog.scriptChoice);

    // The word tells the script what the file holds: ORIG for source text, TRAN for a translation,
    // PAIR for the sectioned output.
    const char* option = "TRAN";
    switch (dialog.kind) {
        case 2:
            pane_->SaveSectionedText(static_cast<int16_t>(direction), path, kFirstSentence,
                                     kToLastSentence);
            option = "PAIR";
            break;
        case 3:
        case 4:
        case 5:
            // Kinds 3, 4 and 5 fix the direction of the output to 1, 0 and 2, whatever the view is
            // set to, while kind 2 uses the view's own. Kind 4 in a view of direction 1 thus
            // writes with 0.
            pane_->SaveSectionedText(static_cast<int16_t>(dialog.kind == 3 ? 1 : dialog.kind == 4 ? 0 : 2),
                                     path, kFirstSentence, kToLastSentence);
            option = "PAIR";
            break;
        case 9:
            pane_->ExportText(path, 0, kFirstSentence, kToLastSentence);
            option = "ORIG";
            break;
        case 10:
            pane_->ExportText(path, 1, kFirstSentence, kToLastSentence);
            // Side 1 is the source when the direction is 0 and the translation otherwise, so the
            // word depends on the direction.
            option = direction == 0 ? "ORIG" : "TRAN";
            break;
        case 11:
            pane_->ExportText(path, 12, kFirstSentence, kToLastSentence);
            break;
        default:
            ShowWarningText(SjisText("未サポート"));
            break;
    }
    CString script = ScriptOfChoice(scriptManager_, dialog.scriptChoice);
    // The script runs twice: first without a file and with 0 as its last argument, then with the
    // path, the option word and 1. A negative result of the first call stops the second.
    if (!script.IsEmpty() &&
        scriptManager_->RunScript(script, scriptView(), nullptr, nullptr, nullptr, 0) >= 0)
        scriptManager_->RunScript(script, scriptView(), nullptr, path, option, 1);
}

// Returns -2000 when the request is refused before the tool is tried. After a run the result rests
// on the text file alone: 1 when it exists, 0 when it does not.
int16_t CWembleView::StartOcrSibling(const CString& imagePath, const CString& textPath) {
    auto& state = TheWorkspace();
    auto box = [](const char* text) {
        platform::GetMessageUi().ShowMessageBox(SjisText(text).str(), "", platform::MessageIcon::Warning,
                                                platform::MessageButtons::Ok);
    };
    if (!state.ocrAvailable) {
        box("Mirvaneがインストールされていません!");
        return -2000;
    }
    // The comparison ignores case, so .TXT is turned away as well.
    if (strcasecmp(ExtensionOf(imagePath), ".txt") == 0) {
        ShowMessageId(kMsgTextAsImage, imagePath);
        return -2000;
    }
    // The result at the end only asks whether this file exists, so an old one is removed first if
    // the user agrees.
    if (FileExists(textPath) && AskYesNo(kMsgOcrTextExists)) DeleteFileAt(textPath);
    // The availability flag does not prove that the program file is still there, so the path is
    // checked as well.
    const CString program = OcrProgramPath();
    if (!FileExists(program)) {
        box("Mirvaneがインストールされていません!");
        return -2000;
    }
    // The named mutex is held for the whole run of the tool, so that another holder of the same
    // name keeps this one from starting. TryLock does not wait for it.
    platform::NamedMutex mutex("MirvaneOcrMutexInterface");
    if (!mutex.TryLock()) {
        box("スキャンツールはすでに使用されています。");
        return 1;
    }
    host_.ShowMainWindow(false);
    // The flag and the hidden window span the blocking call. A failed start only shows its message
    // and falls through, so both are put back and the mutex is released in that case too.
    state.ocrRunning = 1;
    if (!host_.RunProgramAndWait({program.str(), imagePath.str()})) box("OCRの起動に失敗しました。");
    state.ocrRunning = 0;
    host_.ShowMainWindow(true);
    host_.BringToFront();
    mutex.Unlock();
    return FileExists(textPath) ? 1 : 0;
}

// ---- what a second start or the file-translation program hands over ---------------

void CWembleView::OnRequestTranslateFile(int32_t /*wparam*/, int32_t lparam) {
    auto& state = TheWorkspace();
    // The path in the settings wins; the one in the workspace state serves only when that entry is
    // empty.
    CString path = settings_.ProfileString("Dossvane", "OutFilePath");
    if (path.IsEmpty()) path = state.requests.requestFile;
    state.requestedFileKind = lparam;
    if (lparam != 0 && !path.IsEmpty()) {
        if (!FileExists(path)) {
            platform::GetMessageUi().ShowMessageBox(
                (SjisText("ファイルが見つかりません。\n") + path).str(), SjisText("ファイル開く").str(),
                platform::MessageIcon::Error, platform::MessageButtons::Ok);
        } else {
            OpenFileOfKind(path, lparam);
        }
        // The request counts as used up even when its file was not found, so it is not tried
        // again.
        state.requests.requestFile.Empty();
    }
    // OpenFileOfKind has set the kind again, so it is cleared after the open. Emptying the
    // settings entry keeps the next request from picking up this path.
    state.requestedFileKind = 0;
    settings_.WriteString("Dossvane", "OutFilePath", "");
}

// Only a requested 1 can change: it becomes 2 while JEJClipMode is on. Other values pass through,
// out-of-range ones included, so the caller checks the range.
int CWembleView::RequestedDirection(int requested) const {
    return requested == 1 && settings_.JEJClipMode != 0 ? 2 : requested;
}

void CWembleView::OnRequestFromInstance(int32_t wparam, int32_t lparam) {
    if (wparam == kRequestFile) {
        OnRequestTranslateFile(wparam, lparam);
        return;
    }
    auto& state = TheWorkspace();
    host_.BringToFront();
    const int direction = RequestedDirection(lparam);
    state.requests.direction = direction;
    // The requested value is stored in any case, but only 0 to 2 may reach SetDirection.
    if (direction >= 0 && direction <= 2) SetDirection(direction);
    // Only a program started with the forward switch pastes and translates.
    if (!state.requests.direct || !pane_) return;
    int32_t first = 0;
    int32_t last = 0;
    // Read before the paste, so that the same sentences can be selected again afterwards.
    const int16_t selection = pane_->GetSelectionSentences(&first, &last);
    SettingsHost* app = settings_.Application();
    const int clearLoad = app ? app->GetProfileInt("System", "ClrLoad", 1) : 1;
    if (clearLoad) {
        // A refusal drops the paste and the translation, but the direction has already been
        // switched.
        if (document_ && !document_->SaveModified()) return;
        ResetDocument();
        if (document_) document_->OpenNewDocument();
    }
    const int split = wparam == kRequestDirectionWithClipOption ? 1 : wparam;
    pane_->PasteAtEnd(clearLoad ? 1 : 0, split);
    // A missing entry or a missing settings host counts as on, as it does for ClrLoad above.
    if (!app || app->GetProfileInt("SYSTEM", "AutoTran", 1)) {
        // The old selection is restored only when the text was appended; after a reset its
        // sentence numbers would refer to text that is gone.
        if (!clearLoad && selection != 0) pane_->SelectSentences(first, last);
        state.automaticTranslation = 1;
        // The command is posted rather than called, like the other steps of a run.
        host_.PostFrameCommand(kCmdTranslate);
    }
    // The pasted text is not to count as an unsaved change.
    if (document_) document_->SetModifiedFlag(false);
}

bool CWembleView::FindTranslateFilesWindow() {
    return requestWindows_ && requestWindows_->FindTranslateFilesWindow();
}

// The command is disabled only while a run is active or the program was started and its window can
// also be found. Once that window is closed, the next update clears the marker and enables the
// command again.
bool CWembleView::OnUpdateTranslateFiles() {
    if (!runActive_ && !fileTranslationStarted_) return true;
    if (FindTranslateFilesWindow()) return false;
    // The program's window is gone: the marker with it.
    fileTranslationStarted_ = false;
    return true;
}

void CWembleView::OnTranslateFiles() {
    const CString program = FileTranslationProgramPath();
    // A program that cannot be started shows nothing: it is an optional sibling.
    if (host_.StartProgram(
            FileTranslationArguments(program, TranslationDirection(),
                                     static_cast<uint32_t>(host_.ViewWindowHandle()))))
        fileTranslationStarted_ = true;
}

}  // namespace tq
