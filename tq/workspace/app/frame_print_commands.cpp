/*
 * Prints the pane's sentences, directly or through a preview, and lets the user change the page
 * setup. Print and preview first run the selection dialog, whose answers go into the shared print
 * state; the printer and page choices live in the shared print data. A print started from the
 * preview sets printingFromPreview, so the dialog is skipped and the state stays as the preview's
 * dialog left it.
 */
#include "tq/workspace/app/frame_print_commands.h"

#include <wx/cmndata.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/stdpaths.h>
#include <wx/gtk/print.h>

#include <dlfcn.h>

#include <cctype>
#include <string>

#include "platform/paths.h"

#include "tq/core/app_settings.h"
#include "tq/workspace/app/main_frame.h"
#include "tq/workspace/print/print_select_dlg.h"
#include "tq/workspace/base/view_pane.h"
#include "tq/workspace/print/print_job.h"
#include "tq/workspace/view/wemble_doc.h"
#include "tq/workspace/view/wemble_view.h"
#include "tq/workspace/base/workspace_ids.h"

namespace tq {

namespace {

// The preview's print button prints with the preview's selection: the print command
// then runs no selection dialog.
class PreviewFrame : public wxPreviewFrame {
  public:
    PreviewFrame(wxPrintPreview* preview, CMainFrame& frame)
        : wxPreviewFrame(preview, &frame, wxString::FromUTF8("印刷ﾌﾟﾚﾋﾞｭｰ")), frame_(frame) {
        // The main window would judge the preview's buttons as commands of its own
        // (and grey out 閉じる): the preview's events stay in the preview.
        SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
        // Escape closes the preview only when pressed without modifiers; other keys go on through
        // Skip.
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
            if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE) {
                Close();
                return;
            }
            event.Skip();
        });
    }

  protected:
    void CreateControlBar() override {
        wxPreviewFrame::CreateControlBar();
        m_controlBar->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            // Set before the print command runs, so that RunPrintSelectDialog lets it through
            // without asking.
            ThePrintState().printingFromPreview = 1;
            // Copied out first, because frame_ belongs to the window that Close is about to end.
            CMainFrame* frame = &frame_;
            Close(true);
            frame->PostFrameCommand(kCmdFilePrint);
        }, wxID_PREVIEW_PRINT);
    }

  private:
    CMainFrame& frame_;
};

CString DocumentTitle(CMainFrame& frame) {
    CWembleDoc* doc = frame.application().document();
    return doc ? doc->GetTitle() : CString();
}

// "file://" and the path with every byte outside the unreserved set escaped.
std::string FileUri(const std::filesystem::path& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : path.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            // The high half comes first, then the low one: a space, byte 32, gives 2 and 0 and so
            // %20.
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

bool RunPrintLoop(CMainFrame& frame) {
    ViewPane* pane = frame.view().pane();
    if (pane == nullptr) return false;
    // GTK would offer its working folder, the program's, for a print to a file.
    OfferPrintFile(ThePrintData(), PrintFileFor(frame.application().document()));
    wxPrintDialogData data(ThePrintData());
    wxPrinter printer(&data);
    CWembleViewPrintout printout(*pane, DocumentTitle(frame));
    // Without a printer chosen yet, GTK's dialog offers one (and printing to a file).
    const bool prompt = ThePrintData().GetPrinterName().empty();
    const bool printed = printer.Print(&frame, &printout, prompt);
    // Kept only after a successful print. Once the data names a printer, the next print goes
    // without GTK's dialog.
    if (printed) ThePrintData() = printer.GetPrintDialogData().GetPrintData();
    return printed;
}

void OnFilePrint(CMainFrame& frame) {
    // A non-zero answer cannot come while printingFromPreview is set, so this return leaves no
    // flag behind.
    if (RunPrintSelectDialog(frame, 0) != 0) return;
    RunPrintLoop(frame);
    // Cleared whether or not the print succeeded, so the next print asks for its selection again.
    ThePrintState().printingFromPreview = 0;
}

void OnFilePrintPreview(CMainFrame& frame) {
    ThePrintState().printingFromPreview = 0;
    ViewPane* pane = frame.view().pane();
    if (pane == nullptr || RunPrintSelectDialog(frame, 1) != 0) return;
    wxPrintDialogData data(ThePrintData());
    const CString title = DocumentTitle(frame);
    // wxPrintPreview owns both printouts: the first draws the pages on screen, the second makes it
    // offer the print button.
    auto* preview = new wxPrintPreview(new CWembleViewPrintout(*pane, title), new CWembleViewPrintout(*pane, title), &data);
    if (!preview->IsOk()) {
        // No window owns the preview yet, so it is deleted here, and its printouts with it.
        delete preview;
        return;
    }
    auto* window = new PreviewFrame(preview, frame);
    window->Initialize();
    window->Show();
}

void OnPrintSetup(CMainFrame& frame) {
    wxPageSetupDialogData setup(ThePrintData());
    wxPageSetupDialog dialog(&frame, &setup);
    // Cancelling leaves the shared data unchanged.
    if (dialog.ShowModal() == wxID_OK) ThePrintData() = dialog.GetPageSetupDialogData().GetPrintData();
}

}  // namespace

// Offers the document's own name as a PDF beside it: /home/u/a.txt gives /home/u/a.pdf. A document
// without a path gives its title in the documents folder, and tq.pdf when no usable name is left.
std::filesystem::path PrintFileFor(const CWembleDoc* document) {
    CString title = document ? document->GetTitle() : CString();
    std::filesystem::path folder;
    if (document && !document->GetPathName().IsEmpty()) {
        const std::filesystem::path file = platform::SjisToNativePath(document->GetPathName().str());
        folder = file.parent_path();
        title = CString(platform::NativeToSjisPath(file.filename()));
    }
    if (folder.empty()) folder = std::filesystem::path(wxStandardPaths::Get().GetDocumentsDir().utf8_string());
    std::filesystem::path name = platform::SjisToNativePath(title.str());
    // Only the last part counts, so a title with slashes cannot lead out of the folder: a/b
    // becomes b.
    name = name.filename();
    if (name.empty() || name == "." || name == "..") name = "tq";
    return folder / name.replace_extension(".pdf");
}

bool OfferPrintFile(wxPrintData& data, const std::filesystem::path& pdf) {
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
    // Without GTK's own print settings there is nothing to set, and the data is left as it was.
    if (native == nullptr || native->GetPrintConfig() == nullptr) return false;
    // GTK is in the process under wx; its headers are not needed for one setter.
    using Setter = void (*)(GtkPrintSettings*, const char*, const char*);
    // Looked up once, among the libraries already loaded. The type must match GTK's function,
    // since nothing checks the cast.
    static const auto set = reinterpret_cast<Setter>(dlsym(RTLD_DEFAULT, "gtk_print_settings_set"));
    if (set == nullptr) return false;
    set(native->GetPrintConfig(), "output-uri", FileUri(pdf).c_str());
    return true;
}

// One object for the whole program, made at the first call and shared by print, preview and page
// setup.
wxPrintData& ThePrintData() {
    static wxPrintData data;
    return data;
}

// Answers 0 to go on and 1 to stop, be it cancelled or without a pane or settings. The print state
// changes only after OK, so a cancel keeps the earlier choices.
int RunPrintSelectDialog(CMainFrame& frame, int preview) {
    PrintState& state = ThePrintState();
    if (preview == 0 && state.printingFromPreview) return 0;
    ViewPane* pane = frame.view().pane();
    SettingsHost* profile = TheSettings().Application();
    if (pane == nullptr || profile == nullptr) return 1;
    const int direction = frame.view().TranslationDirection();
    CPrintSelectDlg dialog(&frame, ThePrintData(), *profile, direction);
    dialog.viewFont = TheSettings().fonts[direction == 0 ? 0 : 1];
    dialog.preview = preview;
    dialog.sentenceCount = pane->GetSentenceCount();
    dialog.printKind = state.printKind;
    int32_t first = 0;
    int32_t last = 0;
    // An answer of 0 is taken as no selection: the dialog then starts with all sentences,
    // otherwise with the selected ones.
    if (pane->GetSelectionSentences(&first, &last) == 0) {
        dialog.rangeChoice = 0;
        dialog.first = 1;
        dialog.last = dialog.sentenceCount;
    } else {
        dialog.rangeChoice = 1;
        dialog.first = first;
        dialog.last = last;
    }
    if (dialog.DoModal() != wxID_OK) return 1;
    state.printKind = dialog.printKind;
    state.printFont = dialog.printFont;
    state.hasPrintFont = true;
    state.marginsMm = {dialog.margins.left, dialog.margins.top, dialog.margins.right, dialog.margins.bottom};
    // Choice 0 means everything, whatever the dialog's first and last hold: 12 sentences give 1 to
    // 12.
    state.firstSentence = dialog.rangeChoice == 0 ? 1 : dialog.first;
    state.lastSentence = dialog.rangeChoice == 0 ? dialog.sentenceCount : dialog.last;
    return 0;
}

bool DispatchPrintCommand(CMainFrame& frame, int command, bool* enabled) {
    switch (command) {
        case kCmdFilePrint:
        case kCmdFilePrintPreview:
        case kCmdPrintSetup:
        case kCmdFilePrintDirect:
            break;
        default:
            // Not a print command, so the caller can tell that it is still unhandled.
            return false;
    }
    if (enabled) {
        *enabled = frame.view().IsIdle() && frame.view().pane() != nullptr;
        return true;
    }
    // A busy view swallows the command: true says it was handled, though nothing ran.
    if (!frame.view().IsIdle()) return true;
    switch (command) {
        case kCmdFilePrint:
            OnFilePrint(frame);
            break;
        case kCmdFilePrintPreview:
            OnFilePrintPreview(frame);
            break;
        case kCmdPrintSetup:
            OnPrintSetup(frame);
            break;
        case kCmdFilePrintDirect:
            // Goes without the selection dialog, so the print state stays as last set.
            RunPrintLoop(frame);
            break;
        default:
            break;
    }
    return true;
}

}  // namespace tq
