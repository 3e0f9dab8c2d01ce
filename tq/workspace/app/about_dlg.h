// The About dialog: product, version, the engines' versions and the user folder.
#pragma once

#include "platform/cstring.h"

class wxWindow;

namespace tq {

class TranslationEngine;

// Dialog 100: product, version, the engines' versions and the user folder.
void RunAboutDialog(wxWindow* parent, TranslationEngine* ej, TranslationEngine* je);
// The texts the About dialog shows, in control order (1136, 1137, 1139, 1134) and its
// caption.
struct AboutTexts {
    CString ejLine;
    CString jeLine;
    CString information;
    CString version;
    CString caption;
};
AboutTexts MakeAboutTexts(TranslationEngine* ej, TranslationEngine* je);

}  // namespace tq
