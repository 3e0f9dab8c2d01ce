#include "platform/wx/help_book.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filesys.h>
#include <wx/fs_zip.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpdlg.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/codepage.h"
#include "platform/message_ui.h"

namespace platform {

namespace {

// wx reads a book's project file as Latin-1, so the book's own title stays ASCII and out
// of sight: the contents show the book's pages at the top, the caption the page's title.
constexpr long kStyle = wxHF_DEFAULT_STYLE | wxHF_MERGE_BOOKS;
const wxString kTitleFormat = wxString::FromUTF8("%s - トヴァル ヘルプ");

bool CanRead(const std::string& path) {
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return false;
    return std::ifstream(path, std::ios::binary).good();
}

wxString BookUrl(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return wxFileSystem::FileNameToURL(wxFileName(wxString::FromUTF8(error ? path : absolute.string())));
}

void ReportMissingBook(const std::string& path) {
    char text[1200];
    std::snprintf(text, sizeof text, "Not Exist Html Help File\n\n   File Path [ %s ]",
                  Utf8ToSjis(path.substr(0, 1024)).c_str());
    GetMessageUi().ShowMessageBox(text, "", MessageIcon::Warning, MessageButtons::Ok);
}

// The navigation notebook of a help window: contents, index and search, in that order.
wxNotebook* FindNotebook(wxWindow* window) {
    if (auto* notebook = dynamic_cast<wxNotebook*>(window)) return notebook;
    for (wxWindow* child : window->GetChildren()) {
        if (wxNotebook* found = FindNotebook(child)) return found;
    }
    return nullptr;
}

wxHtmlWindow* FindHtmlWindow(wxWindow* window) {
    if (auto* html = dynamic_cast<wxHtmlWindow*>(window)) return html;
    for (wxWindow* child : window->GetChildren()) {
        if (wxHtmlWindow* found = FindHtmlWindow(child)) return found;
    }
    return nullptr;
}

wxDialog* ModalDialogOf(wxWindow* window) {
    wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
    auto* dialog = dynamic_cast<wxDialog*>(top);
    return dialog && dialog->IsModal() ? dialog : nullptr;
}

}  // namespace

HelpBook& HelpBook::Instance() {
    // Never destroyed: its windows belong to wx, which may end after static objects.
    static HelpBook* book = new HelpBook;
    return *book;
}

HelpBook::HelpBook() {
    // Books are zip archives (.htb) that wx reads through its file system.
    wxFileSystem::AddHandler(new wxZipFSHandler);
}

HelpBook::~HelpBook() = default;

void HelpBook::SetLocator(Locator locator) {
    locator_ = std::move(locator);
}

wxHtmlHelpController* HelpBook::Controller(const std::string& path) {
    if (controller_ && loadedPath_ == path) return controller_.get();
    Close();
    auto controller = std::make_unique<wxHtmlHelpController>(kStyle);
    controller->SetTitleFormat(kTitleFormat);
    if (!controller->AddBook(BookUrl(path))) return nullptr;
    controller_ = std::move(controller);
    loadedPath_ = path;
    return controller_.get();
}

bool HelpBook::Show(View view) {
    std::string path;
    if (!locator_ || !locator_(&path)) return false;
    wxHtmlHelpController* controller = Controller(path);
    if (!controller) return false;
    switch (view) {
        case View::kIndex:
            controller->DisplayIndex();
            break;
        case View::kSearch: {
            // The search page with an empty query: wx's own search would run one.
            controller->DisplayContents();
            if (wxWindow* window = Window()) {
                if (wxNotebook* notebook = FindNotebook(window); notebook && notebook->GetPageCount() > 0) {
                    notebook->SetSelection(notebook->GetPageCount() - 1);
                }
            }
            break;
        }
        case View::kContents:
            controller->DisplayContents();
            break;
    }
    if (wxWindow* window = Window()) window->Raise();
    return true;
}

bool HelpBook::ShowPage(const std::string& page, wxWindow* asker) {
    std::string path;
    if (locator_) locator_(&path);
    if (!CanRead(path)) {
        ReportMissingBook(path);
        return false;
    }
    if (wxDialog* modal = ModalDialogOf(asker)) {
        // Windows other than the modal dialog's own take no input while it runs.
        wxHtmlHelpController help(kStyle | wxHF_DIALOG | wxHF_MODAL, modal);
        help.SetTitleFormat(kTitleFormat);
        if (!help.AddBook(BookUrl(path))) return false;
        return help.Display(wxString::FromUTF8(page));
    }
    wxHtmlHelpController* controller = Controller(path);
    if (!controller || !controller->Display(wxString::FromUTF8(page))) return false;
    if (wxWindow* window = Window()) window->Raise();
    return true;
}

wxWindow* HelpBook::Window() const {
    return controller_ ? controller_->GetFrame() : nullptr;
}

std::string HelpBook::ShownPage() const {
    wxWindow* window = Window();
    wxHtmlWindow* html = window ? FindHtmlWindow(window) : nullptr;
    return html ? html->GetOpenedPage().utf8_string() : std::string();
}

void HelpBook::Close() {
    if (controller_) controller_->Quit();
    controller_.reset();
    loadedPath_.clear();
}

void BindHelpPage(wxWindow& dialog, const std::string& page, int buttonId) {
    wxWindow* self = &dialog;
    dialog.Bind(wxEVT_BUTTON, [self, page](wxCommandEvent&) { HelpBook::Instance().ShowPage(page, self); },
                buttonId);
    BindHelpKey(dialog, page);
}

void BindHelpKey(wxWindow& dialog, const std::string& page) {
    wxWindow* self = &dialog;
    // F1 from any control of the dialog, before the control takes the key.
    dialog.Bind(wxEVT_CHAR_HOOK, [self, page](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_F1 && event.GetModifiers() == wxMOD_NONE) {
            HelpBook::Instance().ShowPage(page, self);
            return;
        }
        event.Skip();
    });
}

}  // namespace platform
