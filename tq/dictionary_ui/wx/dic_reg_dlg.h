// The registration dialog (2150 "辞書登録"): a headword, its translation and part of
// speech, the list of what is registered for the headword, and the entry being edited
// in "登録内容". Tab "英日" registers English headwords, tab "日英" Japanese ones; the
// commands go to the engine of the tab's direction. The simple form makes the entry
// from headword, translation and part of speech; the detailed form shows the part of
// speech's page below the list. Its logic lives in DicRegModel, DicRegCommands, the form
// functions and DicRegPages; this class only moves texts between them and the controls.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "tq/dictionary_ui/dic_reg_commands.h"
#include "tq/dictionary_ui/dic_reg_pages.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxListBox;
class wxNotebook;
class wxPanel;
class wxStaticText;
class wxTextCtrl;

namespace tq {

class RegPanelWindow;
class Transrv;

class CDicRegDlg : public wxDialog {
  public:
    static constexpr int IDD = 2150;
    static constexpr int kIdTab = 1178;
    static constexpr int kIdHeadword = 1027;
    static constexpr int kIdTranslation = 1023;
    static constexpr int kIdPos = 1080;
    static constexpr int kIdList = 1050;
    static constexpr int kIdLookUp = 1064;
    static constexpr int kIdRegister = 1;
    static constexpr int kIdDelete = 1135;
    static constexpr int kIdClose = 2;
    static constexpr int kIdDeleteTranslation = 1000;
    static constexpr int kIdReplaceTranslation = 152;
    static constexpr int kIdAddInFront = 1074;
    static constexpr int kIdContent = 1075;
    static constexpr int kIdMode = 1133;
    static constexpr int kIdPagePlace = 1058;        // "Dlg1"
    static constexpr int kIdConjugationPlace = 1185;  // "Katsuyou"
    static constexpr int kIdReset = 1070;
    // Japanese headwords: the pattern line and the translation line of the content.
    static constexpr int kIdPatternLine = 1079;
    static constexpr int kIdTranslationLine = 1076;
    // Sent by the list when the mouse is released below its items.
    static constexpr int kIdListBelowItems = 1122;
    static constexpr int kRefreshTimer = 2150;
    // The inflected forms of the English word and their labels.
    static constexpr std::array<int, 4> kIdInflections = {1030, 1035, 1038, 1043};
    static constexpr std::array<int, 4> kIdInflectionLabels = {1083, 1086, 1089, 1093};

    // direction: 0 English to Japanese, 1 Japanese to English.
    CDicRegDlg(wxWindow* parent, int direction);
    ~CDicRegDlg() override;

    void SetEngines(Transrv* japaneseToEnglish, Transrv* englishToJapanese);
    void SetHeadword(const std::string& sjis) { model_.headword = sjis; }
    void SetPosIndex(int index) { posIndex_ = index; }
    int DoModal();

    // The state the controls were last read into (for tests and the opener).
    const DicRegModel& model() const { return model_; }
    // Runs one refresh at once (the timer runs it ten times a second).
    void RefreshState();
    // Simple form (headword, translation and part of speech) or the detailed pages.
    bool simpleMode() const { return simpleMode_; }
    void ToggleMode();
    DicRegPages& pages() { return *detail_; }
    // Read-only while the content edit has the focus with its caret in the headword part.
    void ProtectHeadwordPart();

  private:
    void SetUp();
    void ReadControls();
    void ShowModel();
    void ShowList(bool always);
    void OnLookUp(wxCommandEvent&);
    void OnRegister(wxCommandEvent&);
    void OnReplace(wxCommandEvent&);
    void OnDelete(wxCommandEvent&);
    void OnDeleteTranslation(wxCommandEvent&);
    void OnClose(wxCommandEvent&);
    void OnPos(wxCommandEvent&);
    void OnHeadwordLeft(wxFocusEvent&);
    void OnTabChanging(wxCommandEvent&);
    void OnTabChanged(wxCommandEvent&);
    void OnTimer(wxTimerEvent&);
    void OnTranslationLeft(wxFocusEvent&);
    void OnContentFocus(wxFocusEvent&);
    // The content edit changed: a change of its headword part is put back, any other
    // starts a hand edit.
    void OnContentChanged(wxCommandEvent&);
    // A click on the dialog's own background above the pages drops the list selection.
    void OnBackgroundClick(wxMouseEvent& event);
    void ClearListSelection();
    void CancelSelection();
    void EnableTranslationButtons(int index);
    // Edit mode: the content is edited by hand; page, translation, part of speech and
    // inflected forms wait.
    void SetEditMode(bool on);
    // The content edit takes text written by the dialog (not a hand edit).
    void SetContent(const std::string& sjis);
    // The entry of the form shown (simple or detailed); false when the translation is blank.
    bool BuildEntry();
    void CreatePageWindows();
    void SyncPages();
    void ShowPosPage();
    void SavePlacement();
    void OnCharHook(wxKeyEvent& event);
    void OnInflectionText(size_t index);
    void OnNameText(wxCommandEvent& event);
    void ShowInflections();
    // Checks before a register or replace; false after a message.
    bool ValidateContent();
    // The content as it was when the hand edit began; the form's controls take it again.
    void ResetContent();
    // The content edit (and for Japanese headwords the pattern and translation lines)
    // take the entry the form makes, unless the content is being edited by hand.
    void RefreshContent();
    // The shown registered line taken apart into part of speech, page and inflected
    // forms; false when the page cannot show it, and the line is to be edited by hand.
    bool ParseContent();
    // The headword line of a Japanese entry from the codes chosen; empty in edit mode.
    void BuildHeadwordLine(std::string& out) const;
    // The content text of an entry: English, its line; Japanese, headword line, pattern
    // line and translation line in one source line.
    std::string ContentOf(const DicRegModel& model, const std::string& headwordLine) const;
    // The headword part of a content text: up to its first unescaped "(".
    std::string HeadwordPart(const std::string& content) const;

    DicRegModel model_;
    std::unique_ptr<DicRegCommands> commands_;
    std::unique_ptr<DicRegPages> detail_;
    bool simpleMode_ = true;
    Transrv* je_ = nullptr;
    Transrv* ej_ = nullptr;
    int posIndex_ = 0;
    bool refreshing_ = false;
    // The content when the hand edit began (what "リセット" brings back), the content as
    // the dialog last knew it, and the headword part a hand edit must leave as it is.
    std::string resetContent_;
    std::string currentContent_;
    std::string protectedPart_;
    // Japanese headwords: the pattern and translation lines when the hand edit began.
    std::string patternSnapshot_;
    std::string translationSnapshot_;
    bool contentGuard_ = false;
    // The list line the refresh showed last; 999 shows the selected line again.
    int handledIndex_ = -1;
    std::vector<std::string> shownRows_;
    wxTimer timer_;

    wxNotebook* tabs_ = nullptr;
    wxTextCtrl* headword_ = nullptr;
    wxTextCtrl* translation_ = nullptr;
    wxChoice* pos_ = nullptr;
    wxListBox* list_ = nullptr;
    wxCheckBox* addInFront_ = nullptr;
    wxTextCtrl* content_ = nullptr;
    wxTextCtrl* patternLine_ = nullptr;
    wxTextCtrl* translationLine_ = nullptr;
    wxButton* mode_ = nullptr;
    wxButton* reset_ = nullptr;
    wxPanel* pagePlace_ = nullptr;
    wxPanel* conjugationPlace_ = nullptr;
    std::array<wxStaticText*, 4> inflectionLabels_{};
    std::array<wxTextCtrl*, 4> inflectionEdits_{};
    std::vector<RegPanelWindow*> pageWindows_;
    std::vector<RegPanelWindow*> conjugationWindows_;
};

}  // namespace tq
