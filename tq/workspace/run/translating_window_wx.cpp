/*
 * Builds the modeless progress dialog and hands it out behind the ProgressWindow interface.
 * wxWidgets owns the dialog and may delete it first, so the wrapper holds a weak reference and
 * checks it before each use. The cancel button and the close box both run the handler set from
 * outside; without one the dialog destroys itself.
 */
#include "tq/workspace/run/translating_window_wx.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <algorithm>
#include <functional>

#include "platform/wx/wx_text.h"

namespace tq {

namespace {

class TranslatingDialog : public wxDialog {
  public:
    explicit TranslatingDialog(wxWindow* parent)
        : wxDialog(parent, 246, platform::Utf8ToWxText("翻訳中"), wxDefaultPosition, wxDefaultSize,
                   wxCAPTION | wxSYSTEM_MENU) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, 1175, platform::Utf8ToWxText("翻訳しています")), 0, wxALL,
                   10);
        gauge_ = new wxGauge(this, 1176, 100, wxDefaultPosition, wxSize(260, -1));
        sizer->Add(gauge_, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
        auto* cancel = new wxButton(this, wxID_CANCEL, platform::Utf8ToWxText("ｷｬﾝｾﾙ"));
        sizer->Add(cancel, 0, wxALL | wxALIGN_CENTER, 10);
        SetSizerAndFit(sizer);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { Cancel(); }, wxID_CANCEL);
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Cancel(); });
        CentreOnParent();
    }
    void SetPosition(int percent) { gauge_->SetValue(std::clamp(percent, 0, 100)); }
    std::function<void()> cancel;

  private:
    void Cancel() {
        // The handler ends the dialog; a copy keeps it alive meanwhile.
        auto handler = cancel;
        if (handler) {
            handler();
        } else {
            Destroy();
        }
    }
    wxGauge* gauge_;
};

class TranslatingWindow : public ProgressWindow {
  public:
    explicit TranslatingWindow(TranslatingDialog* dialog) : dialog_(dialog) {}
    // Destroy merely queues the dialog for deletion, so the reference can still point at a dialog
    // that is on its way out; that one counts as gone.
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

// The returned object does not close the dialog when it is deleted: its holder has to call
// Destroy, as the destructor of CTranslatingDlg does.
std::unique_ptr<ProgressWindow> CreateTranslatingWindow(wxWindow* parent) {
    auto* dialog = new TranslatingDialog(parent);
    dialog->Show();
    return std::make_unique<TranslatingWindow>(dialog);
}

}  // namespace tq
