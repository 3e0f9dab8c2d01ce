/*
 * Builds the texts of the About dialog and shows them in a modal window. The texts are made in a
 * step of their own that needs no window: it asks both engines for their versions and takes the
 * rest from the message table and the settings. The dialog then converts each text for wx and
 * stacks the controls from top to bottom.
 */
#include "tq/workspace/app/about_dlg.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdint>

#include "platform/wx/wx_text.h"
#include "tq/core/app_settings.h"
#include "tq/core/message_display.h"
#include "tq/core/sjis_text.h"
#include "tq/workspace/base/workspace_messages.h"
#include "tq/workspace/run/translation_engine.h"

namespace tq {

AboutTexts MakeAboutTexts(TranslationEngine* ej, TranslationEngine* je) {
    // Answers an empty text when there is no engine or the call fails, so the line shows just its
    // label.
    auto version = [](TranslationEngine* client) {
        char buffer[256] = {};
        // Goes in as the room available, 255 bytes with one kept for the closing zero, and comes
        // back as the length. The clamp keeps a returned value outside 0 to 255 from reading
        // beyond the buffer.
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
    wxDialog dialog(parent, 100, platform::ToWxText(texts.caption.str()));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto add = [&](int id, const CString& text) {
        sizer->Add(new wxStaticText(&dialog, id, platform::ToWxText(text.str())), 0,
                   wxLEFT | wxRIGHT | wxTOP, 10);
    };
    add(1134, texts.version);
    add(1141, CString());
    add(1136, texts.ejLine);
    add(1137, texts.jeLine);
    auto* information =
        new wxTextCtrl(&dialog, 1139, platform::ToWxText(texts.information.str()),
                       wxDefaultPosition, wxSize(360, 60), wxTE_MULTILINE | wxTE_READONLY);
    sizer->Add(information, 0, wxALL | wxEXPAND, 10);
    add(1166, SjisText("英日・日英翻訳システム"));
    sizer->Add(new wxButton(&dialog, wxID_OK, "OK"), 0, wxALL | wxALIGN_RIGHT, 10);
    dialog.SetSizerAndFit(sizer);
    // Returns once the user closes the dialog; its controls are destroyed with it.
    dialog.ShowModal();
}

}  // namespace tq
