/*
 * Builds the settings dialog, fills it from the stored settings and writes them back on OK.
 * Selecting a product merely sets productChanged_; the choice is stored by
 * OnBnClickedGetEnginelist, reached from its own button or at the end of OnOK, which then asks the
 * bar for a new engine list. The list box and implementations_ run in parallel, so one index
 * serves both. Handlers that can fail catch and report their errors, as nothing may escape into
 * the wx event loop.
 */
#include "ieoltrex/wx/config_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <filesystem>
#include <thread>

#include "ieoltrex/client_objects.h"
#include "ieoltrex/ieo_exception.h"
#include "ieoltrex/product_names.h"
#include "ieoltrex/registry_settings.h"
#include "ieoltrex/satellite_strings.h"
#include "ieoltrex/string_ids.h"
#include "parlinkloader/parlink_library.h"
#include "platform/process.h"

namespace ieoltrex {
namespace {

// Each entry must equal the stored number followed by "%" to be found again when the dialog opens.
constexpr const char* kSizes[] = {"150%", "140%", "130%", "120%", "110%", "100%",
                                  "90%",  "80%",  "70%",  "60%",  "50%"};
constexpr const char* kVersion = "1.0.0.0";

wxString U(const std::string& text) { return wxString::FromUTF8(text.c_str()); }

// The satellite's text, or the template's when the string is missing.
wxString Text(uint32_t id, const char* fallback) {
    const std::string text = LoadStringToStdString(id);
    return U(text.empty() ? fallback : text);
}

// The settings hold colours as 0xRRGGBB, so 0xFF8000 is red 255, green 128, blue 0.
// wxColour::GetRGB packs red into the low byte instead, so it cannot replace these two functions.
wxColour FromRgb(uint32_t rgb) { return wxColour(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF); }
uint32_t ToRgb(const wxColour& c) { return uint32_t(c.Red()) << 16 | uint32_t(c.Green()) << 8 | c.Blue(); }

}  // namespace

CIEOConfigDlg::CIEOConfigDlg(wxWindow* owner, std::function<void()> reload)
    : wxDialog(owner, wxID_ANY, Text(kStrConfigCaption, "Orvanta IEアドイン 設定")), reload_(std::move(reload)) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);

    // The controls of a group are children of its static box, not of the dialog. wx deletes child
    // windows with their parent and sizers with their window, so nothing created here is deleted
    // by hand.
    auto* window = new wxStaticBoxSizer(new wxStaticBox(this, kIdGroupWindow, Text(kStrWindowGroup, "翻訳結果表示")), wxVERTICAL);
    window->Add(new wxStaticText(window->GetStaticBox(), kIdExplanationWindow,
                                 Text(kStrWindowExplanation, "翻訳結果表示ウィンドウを選択できます。")), 0, wxALL, 4);
    // wxRB_GROUP opens a group that the next radio button joins, which makes the two exclude each
    // other.
    newWindow_ = new wxRadioButton(window->GetStaticBox(), kIdNewWindow, Text(kStrNewWindow, "新規ブラウザウィンドウ"),
                                   wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    mainWindow_ = new wxRadioButton(window->GetStaticBox(), kIdMainWindow, Text(kStrMainWindow, "メインウィンドウ"));
    window->Add(newWindow_, 0, wxALL, 4);
    window->Add(mainWindow_, 0, wxALL, 4);
    left->Add(window, 0, wxEXPAND | wxALL, 4);

    auto* font = new wxStaticBoxSizer(new wxStaticBox(this, kIdGroupFont, Text(kStrFontGroup, "訳語フォント")), wxVERTICAL);
    wxWindow* fontBox = font->GetStaticBox();
    font->Add(new wxStaticText(fontBox, kIdExplanationFont, Text(kStrFontExplanation, "翻訳結果の訳語フォントを設定できます。")), 0,
              wxALL, 4);
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    grid->Add(new wxStaticText(fontBox, kIdLabelSize, Text(kStrFontSize, "フォントサイズ")), 0, wxALIGN_CENTER_VERTICAL);
    size_ = new wxChoice(fontBox, kIdFontSize);
    grid->Add(size_);
    grid->Add(new wxStaticText(fontBox, kIdLabelStyle, Text(kStrFontStyle, "フォントスタイル")), 0, wxALIGN_CENTER_VERTICAL);
    auto* styles = new wxBoxSizer(wxHORIZONTAL);
    bold_ = new wxCheckBox(fontBox, kIdBold, Text(kStrBold, "ボールド"));
    italic_ = new wxCheckBox(fontBox, kIdItalic, Text(kStrItalic, "イタリック"));
    styles->Add(bold_, 0, wxRIGHT, 8);
    styles->Add(italic_);
    grid->Add(styles);
    grid->Add(new wxStaticText(fontBox, kIdLabelColour, Text(kStrFontColour, "フォントカラー")), 0, wxALIGN_CENTER_VERTICAL);
    colour_ = new wxColourPickerCtrl(fontBox, kIdColour, *wxBLACK);
    grid->Add(colour_);
    font->Add(grid, 0, wxALL, 4);
    left->Add(font, 0, wxEXPAND | wxALL, 4);
    columns->Add(left, 1, wxEXPAND);

    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* product = new wxStaticBoxSizer(new wxStaticBox(this, kIdGroupProduct, Text(kStrProductGroup, "製品選択")), wxVERTICAL);
    chosen_ = new wxStaticText(product->GetStaticBox(), kIdProductChosen, Text(kStrProductChosen, "選択された製品"));
    products_ = new wxListBox(product->GetStaticBox(), kIdProducts, wxDefaultPosition, wxSize(180, 80));
    product->Add(chosen_, 0, wxALL, 4);
    product->Add(products_, 1, wxEXPAND | wxALL, 4);
    auto* getList = new wxButton(product->GetStaticBox(), kIdGetEngineList, Text(kStrGetEngineList, "言語リスト取得"));
    const std::string tip = LoadStringToStdString(kStrGetEngineListTip);
    if (!tip.empty()) getList->SetToolTip(U(tip));  // a missing tooltip text is no reason to stop
    product->Add(getList, 0, wxALL, 4);
    right->Add(product, 1, wxEXPAND | wxALL, 4);
    auto* version = new wxStaticBoxSizer(new wxStaticBox(this, kIdGroupVersion, Text(kStrVersionGroup, "バージョン")), wxVERTICAL);
    version->Add(new wxStaticText(version->GetStaticBox(), kIdVersion, kVersion), 0, wxALL, 4);
    right->Add(version, 0, wxEXPAND | wxALL, 4);
    columns->Add(right, 0, wxEXPAND);
    top->Add(columns, 1, wxEXPAND);

    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, Text(kStrOk, "OK")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, Text(kStrCancel, "キャンセル")));
    // Realize puts the buttons into the platform's usual order, so it has to follow the last
    // AddButton.
    buttons->Realize();
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(new wxButton(this, kIdHelp, Text(kStrHelp, "ヘルプ")), 0, wxALIGN_CENTER_VERTICAL);
    bottom->AddStretchSpacer();
    bottom->Add(buttons, 0);
    top->Add(bottom, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
    CentreOnParent();

    // The event is not skipped, so wxDialog's own OK handling does not run and EndModal alone
    // closes the dialog. The dialog therefore has to be shown with ShowModal.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        try {
            OnOK();
            EndModal(wxID_OK);
        } catch (...) {
            // The values saved before the failing one stay; the dialog ends as the bar
            // reports the failure.
            ReportCurrentException("CIEOBar::OnBnClickedConfig");
            EndModal(wxID_CANCEL);
        }
    }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBnClickedGetEnginelist(true); }, kIdGetEngineList);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBnClickedHelp(); }, kIdHelp);
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnProductSelChange(); }, kIdProducts);
    // Called directly once all the controls exist, since it writes to their pointers unchecked.
    OnInitDialog();
}

// One try block covers the whole fill: the first failure is reported, the controls after it stay
// as they were built, and the dialog still opens.
void CIEOConfigDlg::OnInitDialog() {
    try {
        CIEORegistrySettings settings;
        const std::string where = settings.GetString("DisplayWindow", "new");
        if (where == "new") {
            newWindow_->SetValue(true);
        } else if (where == "main") {
            mainWindow_->SetValue(true);
        } else {
            // Any value other than the two known ones is an error and does not fall back to a
            // default.
            throw CIEOException(IEO_REGISTRY_INVALID);
        }
        bold_->SetValue(settings.GetString("TranslateFontWeight", "normal") == "bold");
        italic_->SetValue(settings.GetString("TranslateFontStyle", "normal") == "italic");
        // A stored 120 becomes "120%" and selects the entry just appended, the last one at that
        // moment. A number outside the list, such as 95, leaves the choice without a selection.
        const std::string size = std::to_string(settings.GetDword("TranslateFontSize", 100)) + "%";
        for (const char* s : kSizes) {
            size_->Append(s);
            if (size == s) size_->SetSelection(size_->GetCount() - 1);
        }
        colour_->SetColour(FromRgb(settings.GetDword("TranslateFontColor", kDefaultFontColor)));
        products_->Clear();
        // Cleared together with the list box and refilled in the same order, because a selected
        // index is later used to look up the name here.
        implementations_.clear();
        parlink::EnumImplementations(implementations_);
        for (const std::string& name : implementations_) products_->Append(U(GetProductDisplayName(name)));
        const std::string implementation = settings.GetString("Implementation", "");
        // The setting holds the implementation's name; the user sees its display name, or a prompt
        // to choose a product when none is stored.
        chosen_->SetLabel(implementation.empty() ? U("製品を選択") : U(GetProductDisplayName(implementation)));
    } catch (...) {
        ReportCurrentException("CIEOConfigDlg::OnInitDialog");
    }
}

// Each value is written as it is reached, with no rollback. Exceptions go to the OK handler in the
// constructor, which reports them and ends the dialog as cancelled.
void CIEOConfigDlg::OnOK() {
    CIEORegistrySettings settings;
    if (newWindow_->GetValue()) {
        settings.SetString("DisplayWindow", "new");
    } else if (mainWindow_->GetValue()) {
        settings.SetString("DisplayWindow", "main");
    } else {
        throw CIEOException(IEO_REGISTRY_INVALID);
    }
    settings.SetString("TranslateFontWeight", bold_->GetValue() ? "bold" : "normal");
    settings.SetString("TranslateFontStyle", italic_->GetValue() ? "italic" : "normal");
    const wxString size = size_->GetStringSelection();
    // wxAtoi stops at the first character that is not a digit, so "120%" is stored as 120.
    settings.SetDword("TranslateFontSize", size.empty() ? 90 : static_cast<uint32_t>(wxAtoi(size)));
    settings.SetDword("TranslateFontColor", ToRgb(colour_->GetColour()));
    // Comes last, so the reload starts after the other settings are written. No question is asked,
    // as OK was already the consent. Errors in this step are caught inside the called method, so
    // the dialog still ends with OK.
    if (productChanged_) OnBnClickedGetEnginelist(false);
}

// Serves both the button, with ask true, and OnOK, with ask false. A pending product change is
// stored first, then the engine list is requested, so that the request follows the new choice.
void CIEOConfigDlg::OnBnClickedGetEnginelist(bool ask) {
    try {
        if (ask) {
            // Cancel is the default button, so pressing Enter fetches nothing. Declining returns
            // before productChanged_ is touched, and a new product choice stays pending for OK.
            const int answer = wxMessageBox(Text(kStrEngineListQuestion, "翻訳サーバから言語リストを取得しますか？"),
                                            Text(kStrCaption, "Orvanta IEアドイン"),
                                            wxOK | wxCANCEL | wxCANCEL_DEFAULT | wxICON_QUESTION, this);
            if (answer != wxOK) return;
        }
        if (productChanged_) {
            // Cleared here so that pressing OK after this button does not store the product and
            // reload a second time.
            productChanged_ = false;
            const int selected = products_->GetSelection();
            // wxNOT_FOUND is -1; the size is cast to int to keep the comparison signed.
            if (selected != wxNOT_FOUND && selected < static_cast<int>(implementations_.size())) {
                // Stores the implementation's own name, not the display name shown in the list.
                // The unload follows the write, so a failed write leaves the current library
                // loaded.
                CIEORegistrySettings().SetString("Implementation", implementations_[selected]);
                UnloadImplementationLibrary();
            }
        }
        // Calling an empty std::function would throw std::bad_function_call; the test turns that
        // case into an add-in error code. A changed product has already been stored by then.
        if (!reload_) throw CIEOException(IEO_WINDOW_MESSAGE);
        reload_();
    } catch (...) {
        ReportCurrentException("CIEOConfigDlg::OnBnClickedGetEnginelist");
    }
}

// The page name comes from the satellite strings and is looked up in the satellite folder. The
// opener process is waited for on a detached thread, because waiting here would block the window;
// that thread captures just the process id, as it may outlive the dialog.
void CIEOConfigDlg::OnBnClickedHelp() {
    try {
        const std::string name = LoadStringToStdString(kStrHelpPage);
        if (name.empty()) throw CIEOException(IEO_RESOURCE_GET);
        const std::filesystem::path page = SatelliteFolder() / name;
        std::error_code error;
        // The overload with an error code does not throw; a missing or unreadable path answers
        // false and becomes an add-in exception.
        if (!std::filesystem::is_regular_file(page, error)) throw CIEOException(IEO_WINDOW_CREATE);
        const platform::SpawnResult opener = platform::SpawnProcess({"xdg-open", page.string()});
        if (!opener.ok()) throw CIEOException(IEO_WINDOW_CREATE);
        // The opener hands the page to the browser and ends; it is collected aside.
        std::thread([pid = opener.pid] { platform::WaitProcess(pid); }).detach();
    } catch (...) {
        ReportCurrentException("CIEOConfigDlg::OnBnClickedHelp");
    }
}

// Updates the label and notes the change without storing anything, so cancelling the dialog keeps
// the old product unless the engine list button was used in between.
void CIEOConfigDlg::OnProductSelChange() {
    const int selected = products_->GetSelection();
    if (selected == wxNOT_FOUND || selected >= static_cast<int>(implementations_.size())) return;
    chosen_->SetLabel(products_->GetString(selected));
    // Set even when the selected product is the one already in use, so OK then unloads the library
    // and reloads the list as well.
    productChanged_ = true;
}

}  // namespace ieoltrex
