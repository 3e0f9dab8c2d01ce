// The reference-dictionary window (151 "英和/和英辞典"): a word searched in the
// reference dictionaries of the view's set, the previous and next headword, and the
// result text with its menu. Modeless; the view creates it once and keeps the set
// (with its word history) between openings.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <string>
#include <vector>

class wxComboBox;

namespace platform {
class CMenuEdit;
}

namespace tq {

class CRefDictionarySet;

class CRefDicDlg : public wxDialog {
  public:
    static constexpr int IDD = 151;
    static constexpr int kIdWord = 1113;
    static constexpr int kIdSearch = 1125;
    static constexpr int kIdPrevWord = 1126;
    static constexpr int kIdNextWord = 1127;
    static constexpr int kIdHelpCommand = 57670;
    static constexpr int kIdHelp = wxID_HELP;
    static constexpr int kIdResult = 1019;
    static constexpr int kIdCopy = 1042;

    // `destroyed` tells the view that the window is gone.
    CRefDicDlg(wxWindow* parent, CRefDictionarySet& set, std::function<void()> destroyed = {});
    ~CRefDicDlg() override;

    // Shows the window with the set's word history and present output.
    void Open(const wxFont* font);
    // A word (Shift-JIS) handed over by the view is searched.
    void SearchWord(const std::string& sjis);
    void OnSearch();
    void OnPrevWord();
    void OnNextWord();

    std::string word() const;
    std::string resultText() const;
    const std::vector<std::string>& history() const { return history_; }

  private:
    void ShowResults();
    void ShowMessageText(const std::string& sjis, bool beep);
    void ShowHistory();
    void OnClose();

    CRefDictionarySet& set_;
    std::function<void()> destroyed_;
    std::vector<std::string> history_;  // newest first
    wxComboBox* word_ = nullptr;
    platform::CMenuEdit* result_ = nullptr;
};

}  // namespace tq
