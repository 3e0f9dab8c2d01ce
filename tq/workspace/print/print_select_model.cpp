/*
 * Makes the print selection dialog's decisions without a window: static functions that keep no
 * state and work on their arguments or the given profile. The dialog reads margins and font when
 * it opens, clamps the range while it is edited, and on OK asks for the print kind, stores the
 * profile values and checks the margins.
 */
#include "tq/workspace/print/print_select_model.h"

#include <cstdlib>

#include "tq/core/app_settings.h"
#include "tq/core/settings_host.h"
#include "tq/workspace/print/print_layout.h"

namespace tq {

namespace {
constexpr const char* kSection = "PRINT";

// Multiplies in 64 bits so that the product cannot overflow. For a positive denominator, half of
// it is added with the product's sign, so the truncating division rounds to the nearest whole
// number.
int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = (product < 0) != (denominator < 0) ? -std::llabs(denominator) / 2 : std::llabs(denominator) / 2;
    return static_cast<int>((product + half) / denominator);
}
}  // namespace

PrintMargins CPrintSelectModel::ReadMargins(SettingsHost& profile) {
    PrintMargins m;
    // Each side falls back to 10 mm on its own when its key is missing.
    m.top = profile.GetProfileInt(kSection, "MARGIN_TOP", 10);
    m.bottom = profile.GetProfileInt(kSection, "MARGIN_BOTTOM", 10);
    m.left = profile.GetProfileInt(kSection, "MARGIN_LEFT", 10);
    m.right = profile.GetProfileInt(kSection, "MARGIN_RIGHT", 10);
    return m;
}

LogFont CPrintSelectModel::ReadFont(SettingsHost& profile, const LogFont& viewFont) {
    const CString text = profile.GetProfileString(kSection, "FONT", "");
    // The face name of FONT stops at its first blank; FONTNAME keeps it whole.
    const CString name = profile.GetProfileString(kSection, "FONTNAME", "");
    LogFont font;
    // A failed parse may leave font partly filled, so the view's font is returned whole instead.
    if (text.IsEmpty() || name.IsEmpty() || !CAppSettings::ParseFont(text, name, font)) return viewFont;
    return font;
}

void CPrintSelectModel::WriteProfile(SettingsHost& profile, const PrintMargins& m, const LogFont& font) {
    profile.WriteProfileInt(kSection, "MARGIN_TOP", m.top);
    profile.WriteProfileInt(kSection, "MARGIN_BOTTOM", m.bottom);
    profile.WriteProfileInt(kSection, "MARGIN_LEFT", m.left);
    profile.WriteProfileInt(kSection, "MARGIN_RIGHT", m.right);
    // ReadFont needs both strings, so they must be written together.
    profile.WriteProfileString(kSection, "FONT", CAppSettings::FormatFont(font));
    profile.WriteProfileString(kSection, "FONTNAME", font.faceName);
}

// Direction 0 goes from kind 1 to kind 12, direction 1 from kind 0 to kind 1, and direction 2
// through all three. The column choice counts only for direction 2: there 1 gives
// kPrintEnglishJapanese.
int CPrintSelectModel::PrintKindFor(int button, int direction, int columnChoice, int current) {
    switch (button) {
        case kIdcSourceOnly:
            return direction == 0 ? kPrintEnglish : kPrintJapanese;
        case kIdcTranslationOnly:
            return direction == 0 ? kPrintJapaneseOutput : kPrintEnglish;
        case kIdcJapaneseOutputOnly:
            return kPrintJapaneseOutput;
        case kIdcBilingual:
            if (direction == 0) return kPrintEnglishJapanese;
            if (direction == 1) return kPrintJapaneseEnglish;
            return columnChoice == 0 ? kPrintJapaneseEnglish
                   : columnChoice == 1 ? kPrintEnglishJapanese
                                       : kPrintThreeColumns;
        default:
            return current;
    }
}

int CPrintSelectModel::ClampLast(int value, int count, int first) {
    if (value > count) value = count;
    // Comes after the count limit, so an empty document gives 1, not 0.
    if (value <= 0) value = 1;
    if (value < first) value = first;
    return value;
}

int CPrintSelectModel::ClampFirst(int value, int count, int last) {
    if (value > count) value = count;
    if (value <= 0) value = 1;
    if (value > last) value = last;
    return value;
}

// The margins must stay below seven tenths of each side, in whole millimetres. On 210 x 297 the
// limits are 147 and 207, so left and right may add up to 146. The width is checked first and wins
// when both fail.
int CPrintSelectModel::CheckMargins(const PrintMargins& m, int paperWidthMm, int paperHeightMm) {
    if (m.left + m.right >= paperWidthMm * 7 / 10) return kIdcMarginLeft;
    if (m.top + m.bottom >= paperHeightMm * 7 / 10) return kIdcMarginTop;
    return 0;
}

// The limit is on the size whatever the sign, but a capped height is always negative: 200 and -200
// both give -144.
int CPrintSelectModel::CapFontHeight(int height) {
    return std::abs(height) > kPrintFontHeightMax ? -kPrintFontHeightMax : height;
}

// An inch is 25.4 mm; both factors are scaled by ten to stay in integers. 10 mm at 600 pixels per
// inch is 60000 / 254, rounded to 236.
int CPrintSelectModel::MillimetresToPixels(int mm, int pixelsPerInch) {
    return MulDiv(mm, pixelsPerInch * 10, 254);
}

}  // namespace tq
