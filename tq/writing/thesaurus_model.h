// What the thesaurus dialog (1021) shows and does, apart from its widgets: the search
// word, the kept combo-box entries, meanings and related words, the message line.
#pragma once

#include <string>
#include <vector>

namespace tq {

inline constexpr int kThesaurusDialogId = 1021;
inline constexpr int kMsgThesaurusNoWord = 40249;
inline constexpr int kMsgThesaurusOpenFailed = 40250;
inline constexpr int kMsgThesaurusNoSearchWord = 40315;
inline constexpr int kThesaurusWordLimit = 45;
inline constexpr size_t kThesaurusComboEntries = 6;

// Shift-JIS text of messages 40249, 40250 and 40315.
std::string ThesaurusMessage(int id);

class ThesaurusModel {
  public:
    // False (after the beep and 40250) when the data file does not open.
    bool Open(const std::string& programFolder);
    // Search (1095) with the combo box's text.
    void Search(const std::string& comboText);
    // Meaning list selection (1040), -1 for none.
    void ShowMeaning(int index);
    // A related word taken (1018): the combo box's new text.
    void TakeRelated(int index, const std::string& comboText);
    void Ok(const std::string& comboText);
    void Cancel();

    std::string searchWord;
    std::vector<std::string> meanings;  // "[label] text"
    int selectedMeaning = -1;
    std::vector<std::string> related;   // "word(note)"
    std::string message;                // 1019
    std::string comboText;
    bool beeped = false;
    bool focusCombo = false;

    // The combo box's entries, kept from one opening to the next.
    static std::vector<std::string>& KeptEntries();
};

}  // namespace tq
