/*
 * Builds the workspace's dialogs in wxWidgets and hands their results back as plain values. The
 * progress window is modeless and is driven through a ProgressWindow wrapper, while the
 * alternative list, the About box and the file chooser are modal and block until the user answers.
 * The file chooser works on a DlgFileEx model: its fields fill the dialog, a hook carries the
 * extra controls in and out, and the model then accepts the name or sends the user round again.
 * The About texts are made apart from their dialog, so they can be had without a window.
 */
#include "tq/workspace/app/workspace_dialogs.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/filedlgcustomize.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "platform/wx/help_book.h"
#include "platform/message_ui.h"
#include "platform/wx/wx_text.h"
#include "tq/core/app_settings.h"
#include "tq/core/message_display.h"
#include "tq/core/sjis_text.h"
#include "tq/workspace/base/dlg_file_ex.h"
#include "tq/workspace/run/translation_engine.h"
#include "tq/workspace/base/workspace_messages.h"

namespace tq {

namespace {

// The argument type picks the conversion: CString text goes through ToWxText, while a plain
// literal takes the UTF-8 overload below. A literal to be joined to a CString is therefore wrapped
// in SjisText first, so that both halves share one encoding.
wxString Ui(const CString& sjis) {
    return platform::ToWxText(sjis.str());
}

wxString Ui(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

// ---- progress ----------------------------------------------------------------------

class TranslatingDialog : public wxDialog {
  public:
    explicit TranslatingDialog(wxWindow* parent)
        : wxDialog(parent, 246, Ui("翻訳中"), wxDefaultPosition, wxDefaultSize,
                   wxCAPTION | wxSYSTEM_MENU) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, 1175, Ui("翻訳しています")), 0, wxALL, 10);
        gauge_ = new wxGauge(this, 1176, 100, wxDefaultPosition, wxSize(260, -1));
        sizer->Add(gauge_, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
        auto* cancel = new wxButton(this, wxID_CANCEL, Ui("ｷｬﾝｾﾙ"));
        sizer->Add(cancel, 0, wxALL | wxALIGN_CENTER, 10);
        SetSizerAndFit(sizer);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Cancel(); }, wxID_CANCEL);
        // Closing by the title bar takes the same path as the button. The event is not skipped, so
        // the window stays until the handler, or Cancel itself, destroys it.
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Cancel(); });
        CentreOnParent();
    }
    // The gauge's range is 100, so a stray value is pulled to the nearest end: 130 shows as 100
    // and -5 as 0.
    void SetPosition(int percent) { gauge_->SetValue(std::clamp(percent, 0, 100)); }
    std::function<void()> cancel;

  private:
    void Cancel() {
        // The handler ends the dialog; a copy keeps it alive meanwhile.
        auto handler = cancel;
        if (handler) {
            handler();
        } else {
            // With no handler set nobody else would end the dialog, so it removes itself.
            Destroy();
        }
    }
    wxGauge* gauge_;
};

// Wraps the dialog without owning it. Letting go of this object leaves the dialog on screen;
// Destroy has to be called to take it down. Once the dialog is gone, by whatever route, the calls
// here do nothing.
class TranslatingWindow : public ProgressWindow {
  public:
    explicit TranslatingWindow(TranslatingDialog* dialog) : dialog_(dialog) {}
    // Destroy on a top-level window only schedules the deletion, so for a while the pointer is
    // still set although the dialog is finished. IsBeingDeleted covers that gap; the weak
    // reference becomes null by itself afterwards.
    bool Exists() override { return dialog_ && !dialog_->IsBeingDeleted(); }
    void SetPosition(int percent) override {
        if (Exists()) dialog_->SetPosition(percent);
    }
    void Destroy() override {
        if (Exists()) dialog_->Destroy();
        dialog_ = nullptr;
    }
    void SetCancelHandler(std::function<void()> cancel) override {
        if (Exists()) dialog_->cancel = std::move(cancel);
    }

  private:
    wxWeakRef<TranslatingDialog> dialog_;
};

}  // namespace

std::unique_ptr<ProgressWindow> CreateTranslatingWindow(wxWindow* parent) {
    auto* dialog = new TranslatingDialog(parent);
    dialog->Show();
    return std::make_unique<TranslatingWindow>(dialog);
}

// ---- alternative interpretations ---------------------------------------------------

int RunAlternativeInterpretationDialog(wxWindow* parent, const std::vector<CString>& texts) {
    // Returns the zero-based index of the adopted text, or -1 on cancel and for an empty list,
    // where no dialog is shown. Callers must test for -1 before indexing.
    if (texts.empty()) return -1;
    wxDialog dialog(parent, 262, Ui("別解釈"), wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    wxArrayString rows;
    for (const CString& text : texts) rows.Add(Ui(text));
    auto* list = new wxListBox(&dialog, 112, wxDefaultPosition, wxSize(420, 160), rows,
                               wxLB_SINGLE | wxLB_ALWAYS_SB);
    sizer->Add(list, 1, wxALL | wxEXPAND, 8);
    // The label starts empty and changes with each selection; wxST_NO_AUTORESIZE keeps it at the
    // width the sizer gave it, so the centred text does not shrink the field.
    auto* position = new wxStaticText(&dialog, 1177, "", wxDefaultPosition, wxDefaultSize,
                                      wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE | wxBORDER_SUNKEN);
    sizer->Add(position, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(&dialog, wxID_OK, Ui("採用")), 0, wxALL, 4);
    buttons->Add(new wxButton(&dialog, wxID_CANCEL, Ui("ｷｬﾝｾﾙ")), 0, wxALL, 4);
    buttons->Add(new wxButton(&dialog, wxID_HELP, Ui("ﾍﾙﾌﾟ(&H)")), 0, wxALL, 4);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
    dialog.SetSizerAndFit(sizer);
    platform::BindHelpPage(dialog, "dlg_alternative.htm", wxID_HELP);
    const int count = static_cast<int>(texts.size());
    auto showPosition = [&] {
        // Rows count from 0 but are shown from 1: the first of three texts reads "1 / 3".
        position->SetLabel(wxString::Format("%d / %d", list->GetSelection() + 1, count));
    };
    list->SetSelection(0);
    // Setting the selection from code sends no wxEVT_LISTBOX, so the first position has to be
    // written by hand.
    showPosition();
    list->Bind(wxEVT_LISTBOX, [&](wxCommandEvent&) { showPosition(); });
    list->Bind(wxEVT_LISTBOX_DCLICK, [&](wxCommandEvent&) { dialog.EndModal(wxID_OK); });
    dialog.Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
        if (list->GetSelection() == wxNOT_FOUND) {
            wxBell();
            list->SetFocus();
            return;
        }
        // Skipping passes the click on to wxDialog, which ends the modal loop with wxID_OK. The
        // return above, without a skip, is what keeps the dialog open when no row is selected.
        event.Skip();
    }, wxID_OK);
    if (dialog.ShowModal() != wxID_OK) return -1;
    return list->GetSelection();
}

// ---- About -------------------------------------------------------------------------

AboutTexts MakeAboutTexts(TranslationEngine* ej, TranslationEngine* je) {
    // A missing engine or a negative result gives an empty string, so the line then shows just its
    // language label.
    auto version = [](TranslationEngine* client) {
        char buffer[256] = {};
        // Goes in as the room available, 255 bytes with the last one kept as a terminator, and is
        // read back as the text's length. The clamp below keeps a reported length of, say, 300
        // from reading past the buffer.
        int32_t length = sizeof buffer - 1;
        if (!client || client->GetVersion(&length, buffer) < 0) return CString();
        return CString(buffer, std::clamp<int32_t>(length, 0, 255));
    };
    AboutTexts texts;
    texts.ejLine = SjisText("英日 : ") + version(ej);
    texts.jeLine = SjisText("日英 : ") + version(je);
    texts.version = LoadMessageText(kMsgProductVersion) + SjisText(" ミラ");
    texts.caption = LoadMessageText(kMsgAppTitle) + SjisText("のﾊﾞｰｼﾞｮﾝ情報");
    texts.information = SjisText("ﾎｰﾑﾃﾞｨﾚｸﾄﾘ： ") + TheSettings().userFolder;
    return texts;
}

void RunAboutDialog(wxWindow* parent, TranslationEngine* ej, TranslationEngine* je) {
    AboutTexts texts = MakeAboutTexts(ej, je);
    wxDialog dialog(parent, 100, Ui(texts.caption));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto add = [&](int id, const CString& text) {
        sizer->Add(new wxStaticText(&dialog, id, Ui(text)), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    };
    add(1134, texts.version);
    add(1141, CString());
    add(1136, texts.ejLine);
    add(1137, texts.jeLine);
    auto* information = new wxTextCtrl(&dialog, 1139, Ui(texts.information), wxDefaultPosition,
                                       wxSize(360, 60), wxTE_MULTILINE | wxTE_READONLY);
    sizer->Add(information, 0, wxALL | wxEXPAND, 10);
    add(1166, SjisText("英日・日英翻訳システム"));
    sizer->Add(new wxButton(&dialog, wxID_OK, "OK"), 0, wxALL | wxALIGN_RIGHT, 10);
    dialog.SetSizerAndFit(sizer);
    dialog.ShowModal();
}

// ---- file dialogs ------------------------------------------------------------------

namespace {

// Carries the purpose list and, for a save of both files, the JDR and EDR fields between the model
// and the chooser. wxWidgets calls AddCustomControls while building the dialog and the transfer
// when the user accepts, so a cancel leaves these model fields alone.
class PurposeHook : public wxFileDialogCustomizeHook {
  public:
    explicit PurposeHook(DlgFileEx& model) : model_(model) {}

    void AddCustomControls(wxFileDialogCustomize& customizer) override {
        std::vector<CString> purposes = model_.Purposes();
        std::vector<wxString> names;
        for (const CString& p : purposes) names.push_back(Ui(p));
        customizer.AddStaticText(FileDialogPurposeLabel());
        purpose_ = customizer.AddChoice(names.size(), names.data());
        // An index outside the list selects nothing here.
        if (model_.purposeIndex >= 0 && model_.purposeIndex < static_cast<int>(names.size()))
            purpose_->SetSelection(model_.purposeIndex);
        purpose_->Enable(model_.PurposeListEnabled());
        if (model_.IsBothFilesSave()) {
            jdr_ = customizer.AddCheckBox("JDR");
            edr_ = customizer.AddCheckBox("EDR");
            edrName_ = customizer.AddTextCtrl("EDR");
            jdr_->SetValue(model_.jdrBox != 0);
            edr_->SetValue(model_.edrBox != 0);
            edrName_->SetValue(platform::ToWxPath(model_.edrName.str()));
        }
    }
    // The last point at which the controls may be read; after ShowModal returns they no longer
    // exist, so everything wanted later goes into the model now.
    void TransferDataFromCustomControls() override {
        if (purpose_) model_.OnPurposeChange(purpose_->GetSelection());
        if (model_.IsBothFilesSave()) {
            model_.OnJdrBoxClicked(jdr_->GetValue());
            model_.OnEdrBoxClicked(edr_->GetValue());
            model_.edrName = platform::FromWxPath(edrName_->GetValue());
        }
    }

  private:
    DlgFileEx& model_;
    wxFileDialogChoice* purpose_ = nullptr;
    wxFileDialogCheckBox* jdr_ = nullptr;
    wxFileDialogCheckBox* edr_ = nullptr;
    wxFileDialogTextCtrl* edrName_ = nullptr;
};

// Joins the entries as wxFileDialog expects, "description|pattern|description|pattern". The order
// of FilterEntries is kept, because filterIndex refers to it.
wxString Wildcard(const DlgFile& dialog) {
    wxString wildcard;
    for (const auto& [description, pattern] : dialog.FilterEntries()) {
        if (!wildcard.empty()) wildcard += "|";
        wildcard += Ui(description) + "|" + Ui(pattern);
    }
    return wildcard;
}

}  // namespace

wxString FileDialogPurposeLabel() {
    return wxStripMenuCodes(Ui("用途(&A):"), wxStrip_Mnemonics);
}

// Shows the chooser until the model accepts the name (true) or the user cancels (false). Each
// round builds a new dialog from the model, so what the user entered before a refusal is offered
// again.
bool RunFileDialogEx(wxWindow* parent, DlgFileEx& model) {
    for (;;) {
        long style = model.openDialog ? wxFD_OPEN : wxFD_SAVE;
        if (model.flags & kDlgFileMustExist) style |= wxFD_FILE_MUST_EXIST;
        // The overwrite prompt has a meaning only when saving, so the flag is dropped for an open
        // dialog.
        if (model.flags & kDlgOverwritePrompt && !model.openDialog) style |= wxFD_OVERWRITE_PROMPT;
        CString folder = model.startFolder;
        CString name = model.fileName;
        // fileName may hold a whole path, as it does after a refused round. The folder part is
        // split off and serves as the start folder only if the model names none: "/a/b.txt" gives
        // "/a" and "b.txt".
        int slash = name.ReverseFind('/');
        if (slash >= 0) {
            if (folder.IsEmpty()) folder = name.Left(slash);
            name = name.Mid(slash + 1);
        }
        wxFileDialog dialog(parent, Ui(model.title), platform::ToWxPath(folder.str()), platform::ToWxPath(name.str()),
                            Wildcard(model), style);
        int entries = static_cast<int>(model.FilterEntries().size());
        // The model counts filters from 1 and wxWidgets from 0, so filter 3 is index 2. Zero or a
        // number beyond the entries leaves the chooser's own default.
        if (model.filterIndex >= 1 && model.filterIndex <= entries)
            dialog.SetFilterIndex(model.filterIndex - 1);
        // The dialog keeps only a reference to the hook, so it must live until ShowModal has
        // returned.
        PurposeHook hook(model);
        dialog.SetCustomizeHook(hook);
        if (dialog.ShowModal() != wxID_OK) {
            // Clears a path left by an earlier refused round, so a cancel never hands one back.
            model.chosenPath.Empty();
            return false;
        }
        model.filterIndex = dialog.GetFilterIndex() + 1;
        wxString path = dialog.GetPath();
        // Only the last path component is searched for a dot: "/a.b/memo" still gets the
        // extension, while "memo.txt" keeps its own.
        if (!model.defaultExtension.IsEmpty() && !model.openDialog && !path.AfterLast('/').Contains('.'))
            path += "." + Ui(model.defaultExtension);
        model.chosenPath = platform::FromWxPath(path);
        if (model.IsBothFilesSave()) {
            // The chooser's own name field is the JDR name; an EDR name the user left
            // as proposed follows it, so the pair keeps one base name.
            CString edrTyped = model.edrName;
            // Compared before OnJdrNameChanged, which may replace the names it relies on. With
            // base name "memo", an EDR field still reading "memo.EDR" counts as proposed and
            // follows the new JDR name; "draft.EDR" is the user's own and is put back afterwards.
            bool proposed = edrTyped == model.baseName + ".EDR";
            model.OnJdrNameChanged(platform::FromWxPath(path.AfterLast('/')));
            if (!proposed) model.edrName = edrTyped;
        }
        if (model.OnFileNameOK()) return true;
        model.fileName = model.chosenPath;
    }
}

}  // namespace tq
