// The look-up window (138 "辞書参照"): a word looked up in the engines' dictionaries,
// tab "英日" through the English-to-Japanese engine's reference text, tab "日英" through
// the all-dictionaries look-up of DictLookupResult. Modeless; the view creates it once
// and keeps the list of looked-up words between openings. Its logic is in
// dic_lookup_model; this class moves texts between it and the controls.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <string>
#include <vector>

#include "tq/dictionary_ui/dic_lookup_model.h"

class wxComboBox;
class wxNotebook;
class wxBookCtrlEvent;

namespace platform {
class CMenuEdit;
}

namespace tq {

class CDicLookupDlg : public wxDialog {
  public:
    static constexpr int IDD = 138;
    static constexpr int kIdTab = 1178;
    static constexpr int kIdWord = 1022;
    static constexpr int kIdLookUp = 1026;
    static constexpr int kIdRegister = 1029;
    static constexpr int kIdSettings = 1034;
    // The help command's id is above what wx takes for a window; the button has wx's own.
    static constexpr int kIdHelpCommand = 57670;
    static constexpr int kIdHelp = wxID_HELP;
    static constexpr int kIdResult = 1037;
    static constexpr int kIdCopy = 1042;
    static constexpr int kIdLookUpSelection = 1047;
    static constexpr int kIdRegisterSelection = 1051;

    // What the window asks of the view that opened it.
    struct Hooks {
        // Runs the view's registration for the word in a direction (0 EJ, 1 JE).
        std::function<void(int direction, const std::string& sjis)> registerWord;
        // Opens the settings on the dictionary page of a direction.
        std::function<void(int direction)> openSettings;
        // The window is gone; the view forgets it.
        std::function<void()> destroyed;
    };

    // direction: 0 English to Japanese, 1 Japanese to English. `viewWords` is the view's
    // list of words (each followed by a line feed); it is read now and rebuilt on close.
    CDicLookupDlg(wxWindow* parent, int direction, std::string* viewWords, Hooks hooks);
    ~CDicLookupDlg() override;

    void Open(const wxFont* font);
    // A word handed over by the view (Shift-JIS) becomes the word and is looked up.
    void LookupWord(const std::string& sjis);
    // The look-up of the shown tab over the word field.
    void LookUp();

    int direction() const { return tabs_.tab; }
    std::string word() const;
    std::string resultText() const;
    const std::vector<std::string>& words() const { return words_; }
    void FocusWord();

  private:
    void ShowWords();
    void ShowResult(const std::string& sjis);
    void Register(const std::string& sjis);
    void OnTabChanged(wxBookCtrlEvent&);
    void OnSelectionCommand(int id);
    void OnClose();

    DicLookupTabs tabs_;
    std::vector<std::string> words_;
    std::string* viewWords_ = nullptr;
    Hooks hooks_;
    std::string pending_;
    int16_t registrationSlot_ = 0;

    wxNotebook* tabBar_ = nullptr;
    wxComboBox* word_ = nullptr;
    platform::CMenuEdit* result_ = nullptr;
};

}  // namespace tq
