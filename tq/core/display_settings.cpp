/*
 * Moves display settings between the profile and the members of CAppSettings: window positions,
 * toolbar, fonts, colours and spelling level. Loading supplies defaults for absent values and
 * checks placements, rectangles and font text before using them. The savers for toolbar, colours
 * and spelling write when ShouldWrite allows it, then pass the new state to the running interface
 * through uiHooks_. Hooks and palette may be null; interface updates are then skipped and fixed
 * colours stand in.
 */
#include "tq/core/display_settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tq/core/app_settings.h"

namespace tq {
namespace {

constexpr const char* kCordinate = "CORDINATE";
constexpr const char* kDisplay = "DISPLAY";
constexpr const char* kFont = "FONT";
constexpr const char* kColor = "COLOR";
constexpr const char* kSpell = "SPELL";

// Copies at most 31 bytes of a face name, never ending inside a double-byte character.
void SetFaceName(LogFont& font, std::string_view name) {
    size_t n = 0;
    while (n < name.size()) {
        size_t step = platform::IsMbcsLeadByte(static_cast<unsigned char>(name[n])) ? 2 : 1;
        // Stops before a character that would pass 31 bytes: after 30 single bytes, a double-byte
        // character would make 32 and is left out whole. A lead byte with nothing after it is cut
        // as well.
        if (n + step > 31 || n + step > name.size()) break;
        n += step;
    }
    // Clearing the array first leaves a terminating zero after the copied bytes, which FormatFont
    // relies on when it prints the name with %s.
    std::memset(font.faceName, 0, sizeof font.faceName);
    std::memcpy(font.faceName, name.data(), n);
}

}  // namespace

// Defaults for BARBUTTON0 to BARBUTTON28. The flags agree with the sequence below, which lists the
// index of each set flag plus one: flags 8, 9 and 14 appear there as 9, 10 and 15. Change both
// together.
const int kDefaultToolbarFlags[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1,
                                      1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 1, 1, 1};
// Twelve buttons, then -1 to fill up; ToolbarSequenceLength counts up to the first -1.
const int kDefaultToolbarSequence[60] = {
    9,  10, 15, 16, 17, 18, 23, 24, 25, 27, 28, 29, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// The ten fields must keep the order that ParseWindowPlacement scans. The length member is not
// part of the text; LoadMainWndPlace sets it.
CString FormatWindowPlacement(const WindowPlacement& p) {
    CString text;
    text.Format("%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showCmd, p.minPosition.x,
                p.minPosition.y, p.maxPosition.x, p.maxPosition.y, p.normalPosition.left,
                p.normalPosition.top, p.normalPosition.right, p.normalPosition.bottom);
    return text;
}

// Values are scanned into locals and copied only when all ten were read, so on failure p keeps its
// former contents.
bool ParseWindowPlacement(const CString& text, WindowPlacement& p) {
    unsigned flags = 0, show = 0;
    int v[8] = {};
    int n = std::sscanf(text.GetString(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &flags, &show, &v[0],
                        &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
    if (n != 10) return false;
    p.flags = flags;
    p.showCmd = show;
    p.minPosition = {v[0], v[1]};
    p.maxPosition = {v[2], v[3]};
    p.normalPosition = {v[4], v[5], v[6], v[7]};
    return true;
}

void CAppSettings::LoadMainWndPlace() {
    mainWindowPlacement.length = 44;
    CString text = ProfileString(kCordinate, "MainWndPlace", kDefaultMainWndPlace);
    if (text.IsEmpty() || !ParseWindowPlacement(text, mainWindowPlacement)) {
        ParseWindowPlacement(kDefaultMainWndPlace, mainWindowPlacement);
    }
    // These replace whatever was stored. A showCmd of 1 is the Win32 SW_SHOWNORMAL, so a window
    // saved minimized or maximized opens at its normal position.
    mainWindowPlacement.flags = 1;
    mainWindowPlacement.showCmd = 1;
}

// The live placement is fetched only when ShouldWrite allows it, but the text is written either
// way, then from the placement already held. Fetching into a local keeps that one intact if the
// hook fails.
void CAppSettings::SaveMainWndPlace(int flag) {
    if (ShouldWrite(flag) && uiHooks_) {
        WindowPlacement current;
        if (uiHooks_->GetMainWindowPlacement(current)) mainWindowPlacement = current;
    }
    WriteString(kCordinate, "MainWndPlace", FormatWindowPlacement(mainWindowPlacement));
}

// Accepts only a rectangle with positive width and height that lies wholly within the screen,
// edges included. At 1920 by 1080, one running from 1800 to 2000 across fails.
bool CAppSettings::PassesScreenTest(const Rect& r, int screenWidth, int screenHeight) {
    return r.top >= 0 && r.top <= screenHeight && r.bottom >= 0 && r.bottom <= screenHeight &&
           r.top < r.bottom && r.left >= 0 && r.left <= screenWidth && r.right >= 0 &&
           r.right <= screenWidth && r.left < r.right;
}

// Returns 1 only if the window was moved. An absent _TOP reads as -1 and ends the call early; any
// other absent edge is also -1 and fails the screen test, so a partly stored rectangle is not
// applied.
int CAppSettings::LoadWindowRect(const char* name, platform::PlacedWindow* window) {
    if (!window || !name) return 0;
    CString base(name);
    Rect r;
    r.top = ProfileInt(kCordinate, base + "_TOP", -1);
    r.left = ProfileInt(kCordinate, base + "_LEFT", -1);
    r.bottom = ProfileInt(kCordinate, base + "_BOTTOM", -1);
    r.right = ProfileInt(kCordinate, base + "_RIGHT", -1);
    if (r.top == -1) return 0;
    platform::DisplaySize screen = window->GetDisplaySize();
    if (!PassesScreenTest(r, screen.width, screen.height)) return 0;
    window->SetRect({r.left, r.top, r.right, r.bottom});
    return 1;
}

void CAppSettings::SaveWindowRect(const char* name, platform::PlacedWindow* window) {
    if (!window || !name) return;
    platform::WindowRect rect = window->GetRect();
    Rect r{rect.left, rect.top, rect.right, rect.bottom};
    platform::DisplaySize screen = window->GetDisplaySize();
    // The same test as on loading; a rectangle that fails it leaves the previously stored one in
    // place.
    if (!PassesScreenTest(r, screen.width, screen.height)) return;
    CString base(name);
    WriteInt(kCordinate, base + "_TOP", r.top);
    WriteInt(kCordinate, base + "_LEFT", r.left);
    WriteInt(kCordinate, base + "_BOTTOM", r.bottom);
    WriteInt(kCordinate, base + "_RIGHT", r.right);
}

void CAppSettings::LoadToolbarButtons() {
    toolbarStyle = ProfileInt(kDisplay, "BARDISP", 3);
    for (int i = 0; i < kToolbarButtonCount; ++i) {
        CString key;
        key.Format("BARBUTTON%d", i);
        toolbarButtons[static_cast<size_t>(i)] = ProfileInt(kDisplay, key, kDefaultToolbarFlags[i]);
    }
    for (int i = 0; i < kToolbarSequenceCount; ++i) {
        CString key;
        key.Format("BARBUTTONL%d", i);
        toolbarSequence[static_cast<size_t>(i)] =
            ProfileInt(kDisplay, key, kDefaultToolbarSequence[i]);
    }
    // The hook is called after both arrays are filled, so it can work from the loaded values.
    if (uiHooks_) uiHooks_->ToolbarLoadButtonStyle();
}

void CAppSettings::SaveToolbarButtons(int flag) {
    if (ShouldWrite(flag)) {
        WriteInt(kDisplay, "BARDISP", toolbarStyle);
        for (int i = 0; i < kToolbarButtonCount; ++i) {
            CString key;
            key.Format("BARBUTTON%d", i);
            WriteInt(kDisplay, key, toolbarButtons[static_cast<size_t>(i)]);
        }
        for (int i = 0; i < kToolbarSequenceCount; ++i) {
            CString key;
            key.Format("BARBUTTONL%d", i);
            WriteInt(kDisplay, key, toolbarSequence[static_cast<size_t>(i)]);
        }
    }
    // Applying is decided apart from writing, so a flag may lead to either, both or neither.
    if (ShouldApply(flag) && uiHooks_) uiHooks_->ToolbarApplySettings();
}

// Entries after the first -1 do not count, even if they hold button numbers. A sequence without -1
// gives kToolbarSequenceCount.
int ToolbarSequenceLength(const std::array<int, kToolbarSequenceCount>& sequence) {
    int n = 0;
    while (n < kToolbarSequenceCount && sequence[static_cast<size_t>(n)] != -1) ++n;
    return n;
}

// Expects ten numbers, each followed by a comma, then the face name. For
// "-16,0,0,0,400,128,0,0,0,1,MS Gothic" the text alone yields the face "MS", so a filled
// szFontName takes precedence. On failure font is not touched.
bool CAppSettings::ParseFont(const CString& szFont, const CString& szFontName, LogFont& font) {
    const char* p = szFont.GetString();
    long v[10];
    for (long& value : v) {
        char* end = nullptr;
        value = std::strtol(p, &end, 10);
        if (end == p || *end != ',') return false;
        p = end + 1;
    }
    // The face name runs to the first blank; a name with blanks survives only in
    // szFontName.
    std::string_view rest(p);
    size_t blank = rest.find_first_of(" \t");
    std::string_view face = rest.substr(0, blank);
    if (face.empty()) return false;
    LogFont f;
    f.height = static_cast<int32_t>(v[0]);
    f.width = static_cast<int32_t>(v[1]);
    f.escapement = static_cast<int32_t>(v[2]);
    f.orientation = static_cast<int32_t>(v[3]);
    f.weight = static_cast<int32_t>(v[4]);
    f.charSet = static_cast<uint8_t>(v[5]);
    f.outPrecision = static_cast<uint8_t>(v[6]);
    f.clipPrecision = static_cast<uint8_t>(v[7]);
    f.quality = static_cast<uint8_t>(v[8]);
    f.pitchAndFamily = static_cast<uint8_t>(v[9]);
    SetFaceName(f, szFontName.IsEmpty() ? face : std::string_view(szFontName.str()));
    font = f;
    return true;
}

// The field order must match ParseFont, which assigns the numbers by position.
CString CAppSettings::FormatFont(const LogFont& f) {
    CString text;
    text.Format("%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%s", f.height, f.width, f.escapement, f.orientation,
                f.weight, f.charSet, f.outPrecision, f.clipPrecision, f.quality, f.pitchAndFamily,
                f.faceName);
    return text;
}

// The font and colour keys carry no direction, so both directions load the same stored values into
// their own slots. Dictionary colours are looked up by entry id, which means the used list must be
// loaded and its ids assigned beforehand.
void CAppSettings::LoadFontsColors(int direction) {
    SelectDirection(direction);
    const size_t d = static_cast<size_t>(directionIndex);
    CString szFont = ProfileString(kFont, "szFont", "");
    CString szFontName = ProfileString(kFont, "szFontName", "");
    if (szFont.IsEmpty() || !ParseFont(szFont, szFontName, fonts[d])) {
        fonts[d] = palette_ ? palette_->SystemFont() : LogFont{};
    }

    auto& c = colours[d];
    c.background1 = static_cast<COLORREF>(
        ProfileInt(kColor, "F1",
                   static_cast<int>(palette_ ? palette_->DefaultBackgroundColour(1) : 0xFFFFFF)));
    c.background2 = static_cast<COLORREF>(
        ProfileInt(kColor, "F2",
                   static_cast<int>(palette_ ? palette_->DefaultBackgroundColour(2) : 0xFFFFFF)));
    backTranslationColour = static_cast<COLORREF>(
        ProfileInt(kColor, "JEJ Font",
                   static_cast<int>(palette_ ? palette_->GetBackTranslationColour() : 0x6D6D6D)));
    c.stay = static_cast<COLORREF>(
        ProfileInt(kColor, "Stay", static_cast<int>(palette_ ? palette_->DefaultColor(0) : 0)));
    if (palette_) {
        c.text = palette_->DefaultColor(2);
        c.alternate1 = palette_->DefaultAlternateColour(0);
        c.alternate2 = palette_->DefaultAlternateColour(1);
        c.marker = palette_->DefaultMarkerColour();
        for (auto& entry : *currentUsedList) {
            entry.colour = palette_->DefaultColor(entry.id);
            if (entry.kind == kDictNone) break;
        }
    }
}

// Writes the settings first, then recolours the active view only if the direction concerns it.
// With g_TranslationDirection at 0, just kSettingsDirectionEJ gets through; otherwise that
// direction is held back only when onlyCurrent is set, so the call from ApplyDictLists, which
// passes 0, still reaches the view.
void CAppSettings::SaveFontsColors(int explicitFlag, int direction, int onlyCurrent) {
    SelectDirection(direction);
    const size_t d = static_cast<size_t>(directionIndex);
    if (ShouldWrite(explicitFlag)) {
        WriteString(kFont, "szFont", FormatFont(fonts[d]));
        WriteString(kFont, "szFontName", fonts[d].faceName);
        WriteInt(kColor, "F1", static_cast<int>(colours[d].background1));
        WriteInt(kColor, "F2", static_cast<int>(colours[d].background2));
        WriteInt(kColor, "Html", static_cast<int>(colours[d].html));
        WriteInt(kColor, "Stay", static_cast<int>(colours[d].stay));
        WriteInt(kColor, "JEJ Font", static_cast<int>(backTranslationColour));
    }
    if (optionFileFlag && !explicitFlag) return;
    if (g_TranslationDirection == 0 && direction != kSettingsDirectionEJ) return;
    if (g_TranslationDirection != 0 && direction == kSettingsDirectionEJ && onlyCurrent) return;
    if (uiHooks_ && uiHooks_->HasActiveView()) uiHooks_->ApplyDictionaryColors(directionIndex);
}

void CAppSettings::LoadSpellLevel() {
    SPELL = ProfileInt(kSpell, "SPELL", 0);
    LEVEL = ProfileInt(kSpell, "LEVEL", 0);
}

// Returns 0 only when starting the grammar check fails. grammarCheckNotStarted then stays set, as
// it does while there is no active view, so a later call tries again. Once started, only the level
// is passed on.
int CAppSettings::SaveSpellLevel(int flag) {
    if (ShouldWrite(flag)) {
        WriteInt(kSpell, "SPELL", SPELL);
        WriteInt(kSpell, "LEVEL", LEVEL);
    }
    if (optionFileFlag && !flag) return 1;
    if (!uiHooks_) return 1;
    if (grammarCheckNotStarted) {
        if (uiHooks_->HasActiveView()) {
            if (uiHooks_->GrammarCheckStart(programFolder, LEVEL, 105) < 0) {
                if (application_) application_->ShowMessageId(40610, CString());
                return 0;
            }
            grammarCheckNotStarted = 0;
        }
    } else {
        uiHooks_->GrammarCheckSetLevel(LEVEL);
    }
    return 1;
}

}  // namespace tq
