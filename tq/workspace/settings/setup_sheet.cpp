/*
 * Runs the settings dialog: six pages edit their own models, and the results go to the settings
 * after OK. Pages are filled lazily, each by InitialisePage when it is first shown, and WriteSetup
 * skips font, spelling and mode pages that never were. OnOk reads the controls into the models and
 * closes the dialog; RunModal then calls OnWrite, which gathers the models for WriteSetup.
 * WriteSetup stores values first and saves through a target object, applying the dictionary lists
 * at most once for each direction.
 */
#include "tq/workspace/settings/setup_sheet.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/sizer.h>

#include "platform/wx/help_book.h"
#include "platform/wx/wx_text.h"
#include "tq/core/app_settings.h"
#include "tq/core/sjis_text.h"
#include "tq/dictionary_ui/wx/dic_page.h"
#include "tq/dictionary_ui/wx/user_dic_select_dlg.h"
#include "tq/workspace/settings/dictionary_info_dlg.h"
#include "tq/workspace/settings/font_color_page.h"
#include "tq/workspace/settings/mode_page_ej.h"
#include "tq/workspace/settings/mode_page_je.h"
#include "tq/workspace/settings/spell_page.h"

namespace tq {

// Saves both directions, because the font page stores its one set into both.
void SettingsWriteTarget::SaveFontsColors() {
    settings_.SaveFontsColors(1, kSettingsDirectionEJ, 1);
    settings_.SaveFontsColors(1, kSettingsDirectionJE, 1);
}
void SettingsWriteTarget::SaveSpellLevel() { settings_.SaveSpellLevel(1); }
void SettingsWriteTarget::SaveModeEJ() { settings_.SaveModeEJ(1); }
void SettingsWriteTarget::SaveModeJE() { settings_.SaveModeJE(1); }
void SettingsWriteTarget::ApplyDictLists(int directionIndex) {
    settings_.ApplyDictLists(1, 1, directionIndex == 0 ? kSettingsDirectionEJ : kSettingsDirectionJE);
}

void WriteSetup(const SetupPageModels& pages, CAppSettings& settings, SetupWriteTarget& target) {
    // Taken before any Store overwrites the settings; without this copy the comparisons below
    // could not see that learning was switched on or off.
    const int useLearnBefore[2] = {settings.useLearn[0], settings.useLearn[1]};
    if (pages.font && pages.font->initialised) {
        pages.font->Store(settings, pages.fontDirection);
        target.SaveFontsColors();
    }
    if (pages.spell && pages.spell->initialised) {
        pages.spell->Store(settings);
        target.SaveSpellLevel();
    }
    const bool ej = pages.modeEJ && pages.modeEJ->initialised;
    const bool je = pages.modeJE && pages.modeJE->initialised;
    // Both mode pages are stored before any list is applied, so ApplyDictLists finds the new
    // learning switch and learning dictionary already in the settings.
    if (je) pages.modeJE->Store(settings);
    if (ej) pages.modeEJ->Store(settings);
    // Depends only on the changed flags; the lists are applied even if neither mode page was
    // opened.
    for (int d = 0; d < 2; ++d)
        if (pages.dictChanged[d]) target.ApplyDictLists(d);
    if (ej) {
        target.SaveModeEJ();
        // A changed learning option needs the lists applied too, but not twice. With useLearn
        // going from 1 to 0 and the list untouched, this is the only call for direction 0; if
        // dictChanged[0] is set, the loop above has done it.
        if (!pages.dictChanged[0] &&
            (settings.useLearn[0] != useLearnBefore[0] || pages.modeEJ->learningDictChanged))
            target.ApplyDictLists(0);
    }
    if (je) {
        target.SaveModeJE();
        if (!pages.dictChanged[1] &&
            (settings.useLearn[1] != useLearnBefore[1] || pages.modeJE->learningDictChanged))
            target.ApplyDictLists(1);
    }
}

namespace {
wxString T(const char* utf8) { return wxString::FromUTF8(utf8); }
}  // namespace

// Any direction other than 0 counts as 1, Japanese to English. All pages are created up front from
// the settings, but only the page opened is initialised.
CSetupSheet::CSetupSheet(wxWindow* parent, CAppSettings& settings, int direction,
                         SettingsPalette* palette)
    : g_SettingsDirection(direction == 0 ? 0 : 1), settings_(settings) {
    Create(parent, wxID_ANY, T("設定"));
    SetDictionaryInfoHandler([](const CString& path, wxWindow* owner) { CountDictionaryEntries(path, owner); });
    wxBookCtrlBase* book = GetBookCtrl();
    modeEJ_ = new CModePageEJ(book, settings);
    modeJE_ = new CModePageJE(book, settings);
    dictEJ_ = new CDicPage(book, settings, 0);
    dictJE_ = new CDicPage(book, settings, 1);
    spell_ = new CSpellPage(book, settings);
    font_ = new CFontColorPage(book, settings, g_SettingsDirection, palette);
    // The order of these calls fixes the tab indices, which InitialisePage, OnReset and the
    // handlers compare with the kPage constants.
    book->AddPage(modeEJ_, T("英日翻訳"));
    book->AddPage(modeJE_, T("日英翻訳"));
    book->AddPage(dictEJ_, T("英日辞書"));
    book->AddPage(dictJE_, T("日英辞書"));
    book->AddPage(spell_, T("英文ﾁｪｯｸ"));
    book->AddPage(font_, T("ﾌｫﾝﾄと配色"));

    CreateButtons(wxOK | wxCANCEL | wxAPPLY);
    if (auto* ok = dynamic_cast<wxButton*>(FindWindow(wxID_OK))) ok->SetLabel(T("設定(&S)"));
    // The standard Apply button is turned into the reset button. Its new id leads a click to the
    // OnReset handler bound below.
    if (auto* apply = dynamic_cast<wxButton*>(FindWindow(wxID_APPLY))) {
        apply->SetLabel(T("ﾘｾｯﾄ(&R)"));
        apply->SetId(kIdReset);
        apply->Enable();
    }
    if (auto* cancel = dynamic_cast<wxButton*>(FindWindow(wxID_CANCEL))) cancel->SetLabel(T("ｷｬﾝｾﾙ"));
    LayoutDialog();
    Centre();

    platform::BindHelpKey(*this, "settings.htm");
    Bind(wxEVT_BUTTON, &CSetupSheet::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CSetupSheet::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnReset(); }, kIdReset);
    // Closing the window takes the same path as the cancel button, so the dictionary pages get
    // their OnCancel and the active page is remembered.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        OnCancel(cancel);
    });
    book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, [this](wxBookCtrlEvent& e) {
        const int old = e.GetOldSelection();
        // A dictionary page may refuse to be left; the veto then keeps its tab in front. The other
        // pages are not asked.
        if ((old == kPageDictEJ && !dictEJ_->OnKillActive()) || (old == kPageDictJE && !dictJE_->OnKillActive()))
            e.Veto();
    });
    book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, [this](wxBookCtrlEvent& e) {
        e.Skip();
        InitialisePage(e.GetSelection());
    });

    // -1 opens the Japanese-to-English page; any other number outside the tabs falls back to the
    // first page.
    int page = settings.setupSheetPage == -1 ? kPageModeJE : settings.setupSheetPage;
    if (page < kPageModeEJ || page > kPageFont) page = kPageModeEJ;
    ShowPage(page);
    // GTK shows the first tab of a notebook that was not on screen yet: the page is
    // chosen again once the sheet is up.
    Bind(wxEVT_SHOW, [this, page](wxShowEvent& e) {
        e.Skip();
        if (!e.IsShown()) return;
        CallAfter([this, page] {
            wxBookCtrlBase* book = GetBookCtrl();
            // If another tab has been selected by the time this deferred call runs, that choice
            // stands.
            if (book->GetSelection() != page) return;
            // Selecting the current page again would have no effect, so the selection goes to a
            // neighbour and back. ChangeSelection sends no page events, so the neighbour is not
            // initialised by this.
            book->ChangeSelection(page == kPageModeEJ ? kPageModeJE : kPageModeEJ);
            book->ChangeSelection(static_cast<size_t>(page));
        });
    });
}

int CSetupSheet::ActivePage() const { return GetBookCtrl()->GetSelection(); }

void CSetupSheet::ShowPage(int page) {
    if (GetBookCtrl()->GetSelection() != page) GetBookCtrl()->ChangeSelection(static_cast<size_t>(page));
    // Needed explicitly, because ChangeSelection raises no page-changed event to trigger it.
    InitialisePage(page);
}

// The initialised test limits filling to the first visit; filling again on a later visit would
// overwrite unsaved edits in the controls with the model's values.
void CSetupSheet::InitialisePage(int page) {
    switch (page) {
        case kPageModeEJ:
            if (!modeEJ_->model().initialised) modeEJ_->OnInitDialog();
            break;
        case kPageModeJE:
            if (!modeJE_->model().initialised) modeJE_->OnInitDialog();
            break;
        case kPageDictEJ:
            if (!dictEJ_->model().initialised) dictEJ_->OnInitDialog();
            break;
        case kPageDictJE:
            if (!dictJE_->model().initialised) dictJE_->OnInitDialog();
            break;
        case kPageSpell:
            if (!spell_->model().initialised) spell_->OnInitDialog();
            break;
        case kPageFont:
            if (!font_->model().initialised) font_->OnInitDialog();
            break;
        default:
            break;
    }
}

// Resets only the page in front. The settings stay as they are until OK, so cancelling also drops
// the reset.
void CSetupSheet::OnReset() {
    switch (ActivePage()) {
        case kPageModeEJ:
            modeEJ_->ResetToDefaults(settings_.userFolder);
            break;
        case kPageModeJE:
            modeJE_->ResetToDefaults(settings_.userFolder);
            break;
        case kPageDictEJ:
            dictEJ_->ResetToDefaults();
            break;
        case kPageDictJE:
            dictJE_->ResetToDefaults();
            break;
        case kPageSpell:
            spell_->ResetToDefaults();
            break;
        case kPageFont:
            font_->ResetToDefaults();
            break;
        default:
            break;
    }
}

void CSetupSheet::OnOk(wxCommandEvent&) {
    const int page = ActivePage();
    // Leaving by OK raises no page-changing event, so the dictionary page in front is asked here;
    // if it refuses, the dialog stays open and nothing has been recorded.
    if ((page == kPageDictEJ && !dictEJ_->OnKillActive()) || (page == kPageDictJE && !dictJE_->OnKillActive()))
        return;
    settings_.setupSheetPage = page;
    // Safe to call for mode pages that were never shown, as they return without touching their
    // models.
    modeEJ_->TransferDataFromWindow();
    modeJE_->TransferDataFromWindow();
    spell_->TransferDataFromWindow();
    dictEJ_->OnApply();
    dictJE_->OnApply();
    EndModal(wxID_OK);
}

void CSetupSheet::OnCancel(wxCommandEvent&) {
    // The last tab is remembered on cancel too, although no page model is written.
    settings_.setupSheetPage = ActivePage();
    dictEJ_->OnCancel();
    dictJE_->OnCancel();
    EndModal(wxID_CANCEL);
}

// Returns 1 after OK and 2 for any other ending. Settings are written after the modal loop, while
// the pages and their models still exist.
int CSetupSheet::RunModal() {
    if (ShowModal() != wxID_OK) return 2;
    OnWrite();
    return 1;
}

void CSetupSheet::OnWrite() {
    SetupPageModels pages;
    // These are pointers into the live pages, not copies, so the sheet must outlive the WriteSetup
    // call below.
    pages.font = &font_->model();
    pages.fontDirection = g_SettingsDirection;
    pages.spell = &spell_->model();
    pages.modeEJ = &modeEJ_->model();
    pages.modeJE = &modeJE_->model();
    pages.dictChanged[0] = dictEJ_->model().listChanged;
    pages.dictChanged[1] = dictJE_->model().listChanged;
    SettingsWriteTarget target(settings_);
    WriteSetup(pages, settings_, target);
}

}  // namespace tq
