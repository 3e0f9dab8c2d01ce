// What the new-dictionary dialog (155 "新規辞書作成") does, apart from its widgets: the
// folder it starts in, the file name's checks and the checks of OK.
#pragma once

#include "platform/cstring.h"

namespace tq {

class CAppSettings;

// Checks and tidies a file name in place: -2 empty, -1 a character a file name cannot
// hold, -3 a leading full stop, -4 a reserved device name (aux, con, prn); else 1 when
// leading blanks or trailing blanks and full stops were removed, 0 when nothing was.
int DicFileNameCheck(CString& text);

struct NewDicModel {
    static constexpr int kMsgBadCharacter = 40753;
    static constexpr int kMsgNoFileName = 40754;
    static constexpr int kMsgLeadingFullStop = 40755;
    static constexpr int kMsgInUse = 40758;
    static constexpr int kMsgExists = 40760;
    static constexpr int kMsgLearningInUse = 40765;

    int direction = 0;  // 0 English to Japanese, 1 Japanese to English
    CString folder;     // ends with '/'
    CString name;
    CString file;

    // The direction's new-dictionary folder, else the user folder's ej/ or je/.
    void Initialise(const CAppSettings& settings, int directionIndex);
    // The file loses its extension; an empty name becomes the file's last part.
    void OnFileKillFocus();
    // A file chosen with "参照...": its folder and name.
    void TakeChosenFile(const CString& path);
    // OK: 0 when the dictionary may be made (the direction's new-dictionary folder
    // then becomes this folder), else the id of the message that keeps the dialog open.
    int Validate(CAppSettings& settings);
    CString GetFullPath() const { return folder + file; }
};

}  // namespace tq
