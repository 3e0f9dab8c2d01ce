// The view's dictionary commands: which side and direction a word is taken from, the
// limits of a headword, the part-of-speech page the registration opens on, and the
// registration command itself over what the view can tell of its pane.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/cstring.h"

class wxWindow;
class wxFont;

namespace tq {

class CAppSettings;

// Side kinds of the bilingual pane that the commands read.
inline constexpr int16_t kSideJapanese = 0;
inline constexpr int16_t kSideEnglish = 1;
inline constexpr int16_t kSideTranslation = 12;  // the translation shown under a sentence
// The settings sheet, opened when no writable user dictionary is configured.
inline constexpr int kCmdSettingsSheet = 33009;

// 0 English to Japanese, 1 Japanese to English; `override` is the look-up window's own
// direction when it asked for the registration, else -1.
int RegisterDirection(int translationDirection, int16_t caretSide, bool shiftHeld, int override);
// The side the registration takes its word from.
int16_t RegisterSide(int translationDirection, int16_t caretSide, bool shiftHeld);
// The side of a look-up: English when the translation runs English to Japanese or the
// caret is on the back-translation, else Japanese.
int16_t LookupSide(int translationDirection, int16_t caretSide);
// The page the registration dialog opens on for a word class of the correspondence
// (-1 when none was shown).
int InitialPosPage(int direction, int posClass);
// The word without blanks and tabs at either end.
std::string TrimWord(const std::string& word);

// What the registration command needs of the view.
struct DictionaryRegisterContext {
    int16_t caretSide = kSideEnglish;
    bool shiftHeld = false;
    int posClass = -1;
    // The selected text of a side (Shift-JIS; empty when none).
    std::function<std::string(int16_t side)> selectedText;
    // Opens the settings on the dictionary page of a direction.
    std::function<void(int direction)> openSettings;
    wxWindow* parent = nullptr;
};
// OnDictionaryRegister: opens the registration dialog for the selected word, in the
// view's translation direction; `settings` tell the writable user dictionaries and take
// the settings sheet's page.
void RunDictionaryRegister(const DictionaryRegisterContext& context, int translationDirection,
                           CAppSettings& settings);

// A registration the look-up window asks for: its direction, its word and itself as the
// registration dialog's parent, valid while the registration command runs.
struct LookupRegisterRequest {
    bool active = false;
    int direction = -1;
    std::string word;
    wxWindow* parent = nullptr;
};
LookupRegisterRequest& TheLookupRegisterRequest();

// The word the next look-up takes instead of the view's (a request from outside).
std::string& PendingLookupWord();

// What the look-up command needs of the view.
struct DictionaryLookupContext {
    int16_t caretSide = kSideEnglish;
    uint16_t selectionType = 0;   // bit 0x10: the selection spans sentences
    int16_t selectionKind = 0;    // 1: the selection lies within one side
    std::function<std::string(int16_t side)> selectedText;
    std::function<void(int direction)> openSettings;
    // Sends the view's registration command.
    std::function<void()> registerCommand;
    const wxFont* font = nullptr;
    wxWindow* parent = nullptr;
};
// OnDictionaryLookup: opens (once) and shows the look-up window on the selected word, on
// the side of the view's translation direction.
void RunDictionaryLookup(const DictionaryLookupContext& context, int translationDirection);
// The look-up window while it is open, else null.
wxWindow* TheLookupWindow();

// The reference-dictionary window (modeless, one), made on first use over the
// installation's "DIC/ref/" dictionaries (under `programFolder`, read once), searching
// a word (Shift-JIS) and brought to the front.
void ShowReferenceDictionaryWindow(wxWindow* parent, const CString& programFolder, const std::string& word);
wxWindow* TheReferenceDictionaryWindow();

}  // namespace tq
