/*
 * Carries out the view's look-up and registration commands and shows the reference-dictionary
 * window. Small functions without state choose direction, side and page from the caret, Shift and
 * the translation direction, and the commands act on their answers. The look-up and reference
 * windows are modeless: a file-level pointer holds each while it exists, and a callback given to
 * the window sets it back to null. A registration started in the look-up window passes through one
 * shared request, filled just before the view's command runs and taken by RunDictionaryRegister.
 */
#include "tq/workspace/view/dictionary_commands.h"

#include "tq/core/app_settings.h"
#include "tq/core/builtin_messages.h"
#include "tq/core/message_display.h"
#include "tq/core/sjis_chars.h"
#include "tq/dictionary_ui/wx/dic_lookup_dlg.h"
#include "tq/dictionary_ui/wx/dic_reg_dlg.h"
#include "tq/dictionary_ui/dic_reg_form.h"
#include "tq/dictionary_ui/wx/ref_dic_dlg.h"
#include "tq/dictionary_ui/ref_dictionary_set.h"
#include "tq/dictionary_ui/registration_engines.h"

namespace tq {

namespace {

constexpr int kDirectionEJ = 0;
constexpr int kDirectionJEJ = 2;
constexpr int kMsgNoWritableDictionary = 40862;
constexpr int kTooLongHeadword = 15;
// The settings sheet's pages of the user dictionaries, English to Japanese and back.
constexpr int kSheetPageDictEJ = 2;
constexpr int kSheetPageDictJE = 3;

}  // namespace

// The look-up window's direction wins over caret and Shift. Otherwise, with translation direction
// 2, a caret on side 12 gives 0, while one on side 1 gives 1, or 0 with Shift held.
int RegisterDirection(int translationDirection, int16_t caretSide, bool shiftHeld, int override) {
    if (override >= 0) return override ? 1 : 0;
    if (translationDirection == kDirectionEJ || caretSide == kSideTranslation) return 0;
    if (shiftHeld && translationDirection == kDirectionJEJ && caretSide == kSideEnglish) return 0;
    return 1;
}

// A caret on the back-translation still yields the English side, never side 12: the headword is
// the English text, not the Japanese under it.
int16_t RegisterSide(int translationDirection, int16_t caretSide, bool shiftHeld) {
    if (translationDirection == kDirectionEJ) return kSideEnglish;
    if (translationDirection == kDirectionJEJ &&
        (caretSide == kSideTranslation || (shiftHeld && caretSide == kSideEnglish)))
        return kSideEnglish;
    return kSideJapanese;
}

int16_t LookupSide(int translationDirection, int16_t caretSide) {
    return translationDirection == kDirectionEJ || caretSide == kSideTranslation ? kSideEnglish : kSideJapanese;
}

int InitialPosPage(int direction, int posClass) {
    // The range check must come before the table is indexed, as -1 is a normal input. Classes 2
    // and 3 share page 2; class 4 opens page 3 for direction 1 but page 0 for direction 0.
    if (posClass < 0 || posClass > 6) return 0;
    if (direction == 0 && posClass >= 4) return 0;
    constexpr int kPages[] = {0, 1, 2, 2, 3, 4, 5};
    return kPages[posClass];
}

// Works on bytes, which suits Shift-JIS because no trail byte equals a blank or tab. For two
// blanks, "red pen" and a tab, first is 2 and the last match 8, so 7 bytes are kept.
std::string TrimWord(const std::string& word) {
    const size_t first = word.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return word.substr(first, word.find_last_not_of(" \t") - first + 1);
}

namespace {

CDicLookupDlg* g_lookupWindow = nullptr;
CRefDicDlg* g_referenceWindow = nullptr;

// Loaded with the window's first showing and kept with its word history for later ones.
CRefDictionarySet& ReferenceDictionaries(const CString& programFolder) {
    static CRefDictionarySet set;
    // The static initialiser runs the load once, so the folder of a later call has no effect. The
    // folder needs its trailing separator, since the subfolder is appended directly.
    static const bool loaded = [&programFolder] {
        set.LoadAll(programFolder.str() + "DIC/ref/");
        return true;
    }();
    (void)loaded;
    return set;
}
// The words looked up, kept from one opening of the look-up window to the next.
std::string g_lookupWords;

}  // namespace

LookupRegisterRequest& TheLookupRegisterRequest() {
    static LookupRegisterRequest request;
    return request;
}

std::string& PendingLookupWord() {
    static std::string word;
    return word;
}

wxWindow* TheLookupWindow() {
    return g_lookupWindow;
}

wxWindow* TheReferenceDictionaryWindow() {
    return g_referenceWindow;
}

void ShowReferenceDictionaryWindow(wxWindow* parent, const CString& programFolder, const std::string& word) {
    if (!g_referenceWindow) {
        g_referenceWindow = new CRefDicDlg(parent, ReferenceDictionaries(programFolder),
                                           [] { g_referenceWindow = nullptr; });
        g_referenceWindow->Open(nullptr);
    }
    g_referenceWindow->Iconize(false);
    g_referenceWindow->Show();
    g_referenceWindow->SearchWord(word);
    g_referenceWindow->Enable();
    g_referenceWindow->Raise();
}

void RunDictionaryLookup(const DictionaryLookupContext& context, int translationDirection) {
    const int16_t side = LookupSide(translationDirection, context.caretSide);
    if (!g_lookupWindow) {
        CDicLookupDlg::Hooks hooks;
        // The hooks are copied from the context of the call that creates the window, so what they
        // capture must stay valid as long as the window does.
        hooks.registerWord = [register_ = context.registerCommand](int direction, const std::string& word) {
            LookupRegisterRequest& request = TheLookupRegisterRequest();
            request = {true, direction, word, g_lookupWindow};
            // The command has to run to its end inside this call; a posted one would find the
            // request already cleared.
            if (register_) register_();
            request = {};
        };
        hooks.openSettings = context.openSettings;
        hooks.destroyed = [] { g_lookupWindow = nullptr; };
        g_lookupWindow = new CDicLookupDlg(context.parent, side == kSideEnglish ? 0 : 1, &g_lookupWords,
                                           std::move(hooks));
        g_lookupWindow->Open(context.font);
    }
    g_lookupWindow->Iconize(false);
    g_lookupWindow->Show();
    std::string word;
    // Without a usable selection the word stays empty, and the window is still shown and searched
    // with it.
    if (!(context.selectionType & 0x10) && (context.caretSide == side || context.selectionKind == 1) &&
        context.selectedText)
        word = context.selectedText(side);
    if (!PendingLookupWord().empty()) word = PendingLookupWord();
    g_lookupWindow->LookupWord(word);
    g_lookupWindow->FocusWord();
    g_lookupWindow->Raise();
    PendingLookupWord().clear();
}

void RunDictionaryRegister(const DictionaryRegisterContext& context, int translationDirection,
                           CAppSettings& settings) {
    // Copied and cleared first, so that an early return below cannot leave the request to a later
    // registration.
    LookupRegisterRequest request = TheLookupRegisterRequest();
    TheLookupRegisterRequest() = {};
    const int direction = RegisterDirection(translationDirection, context.caretSide, context.shiftHeld,
                                            request.active ? request.direction : -1);
    if (!settings.hasWritableUserDict[static_cast<size_t>(direction)]) {
        ShowMessageId(kMsgNoWritableDictionary);
        settings.setupSheetPage = direction ? kSheetPageDictJE : kSheetPageDictEJ;
        if (context.openSettings) context.openSettings(direction);
        // Checked again because the user may have set up a dictionary in the settings; this only
        // sees changes made before openSettings returns.
        if (!settings.hasWritableUserDict[static_cast<size_t>(direction)]) return;
    }
    const int16_t side = RegisterSide(translationDirection, context.caretSide, context.shiftHeld);
    const std::string word =
        TrimWord(request.active ? request.word : context.selectedText ? context.selectedText(side) : std::string());
    if (!HeadwordFits(direction, word)) {
        SelectBuiltinMessageVariant(direction);
        ShowBuiltinMessage(0, kBuiltinTableDialog, kTooLongHeadword);
        return;
    }
    CDicRegDlg dialog(request.parent ? request.parent : context.parent, direction);
    const RegistrationEngines& engines = TheRegistrationEngines();
    dialog.SetEngines(engines.japaneseToEnglish, engines.englishToJapanese);
    dialog.SetHeadword(word);
    dialog.SetPosIndex(InitialPosPage(direction, context.posClass));
    dialog.DoModal();
}

}  // namespace tq
