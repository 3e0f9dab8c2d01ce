// The windows that other programs' requests open in tq: the reference-dictionary
// window, the dictionary look-up window and the settings sheet, and the window of the
// file-translation program. The main frame's adapter implements it; tests record.
#pragma once

#include <string>

namespace tq {

class RequestWindows {
  public:
    virtual ~RequestWindows() = default;

    // The reference-dictionary window, made on first use, searching a word.
    virtual void ShowReferenceDictionary(const std::string& word) = 0;
    // The look-up window of the direction, looking a word up and taking the focus;
    // false when it cannot be made.
    virtual bool ShowLookupDialog(int direction, const std::string& word) = 0;
    virtual void DeleteLookupDialog() = 0;
    // The settings sheet, modal, on the pages of a direction (0 EJ, 1 JE).
    virtual void RunSettingsSheet(int direction) = 0;
    // The top-level window titled "ファイル翻訳" of the file-translation program:
    // whether one is open, and Cancel posted to it.
    virtual bool FindTranslateFilesWindow() = 0;
    virtual void CancelTranslateFilesWindow() = 0;
};

}  // namespace tq
