// The print selection dialog's rules, apart from its window: the profile values of
// section PRINT, the print kind of the chosen buttons, the clamping of the range, the
// margin check against the paper and the font's height limit.
#pragma once

#include "platform/cstring.h"
#include "tq/core/display_types.h"

namespace tq {

class SettingsHost;

// Controls of dialog 121 "印刷選択".
inline constexpr int kIdcSourceOnly = 1077;
inline constexpr int kIdcTranslationOnly = 1078;
inline constexpr int kIdcJapaneseOutputOnly = 1079;
inline constexpr int kIdcBilingual = 1080;
inline constexpr int kIdcColumnsJE = 1081;
inline constexpr int kIdcColumnsEJ = 1082;
inline constexpr int kIdcColumnsJEJ = 1083;
inline constexpr int kIdcEditKind = 1084;
inline constexpr int kIdcRangeAll = 1085;
inline constexpr int kIdcRangeNumbers = 1088;
inline constexpr int kIdcFirstSentence = 1092;
inline constexpr int kIdcLastSentence = 1096;
inline constexpr int kIdcMarginTop = 1051;
inline constexpr int kIdcMarginBottom = 1059;
inline constexpr int kIdcMarginLeft = 1052;
inline constexpr int kIdcMarginRight = 1056;
inline constexpr int kIdcPrintFont = 1058;
inline constexpr int kIdcPrinterSetup = 1062;
inline constexpr int kIdcPrinterName = 1061;
inline constexpr int kIdcPaperSize = 1063;

inline constexpr int kMsgMarginsTooWide = 40702;
inline constexpr int kPrintFontHeightMax = 144;

struct PrintMargins {
    int top = 10, bottom = 10, left = 10, right = 10;  // millimetres
};

class CPrintSelectModel {
  public:
    static PrintMargins ReadMargins(SettingsHost& profile);
    // The print font of the profile (FONT with all 11 fields and a FONTNAME), else the
    // view's font.
    static LogFont ReadFont(SettingsHost& profile, const LogFont& viewFont);
    static void WriteProfile(SettingsHost& profile, const PrintMargins& margins, const LogFont& font);

    // The print kind of the selected button (1077-1080) in a direction; `current` when
    // none is selected.
    static int PrintKindFor(int button, int direction, int columnChoice, int current);
    // The range edits' clamping: into 1..count, the last never below the first.
    static int ClampLast(int value, int count, int first);
    static int ClampFirst(int value, int count, int last);
    // 0 when the margins fit the paper; else the control that must change (the left
    // or the top margin).
    static int CheckMargins(const PrintMargins& margins, int paperWidthMm, int paperHeightMm);
    static int CapFontHeight(int height);
    // Millimetres in a device's pixels.
    static int MillimetresToPixels(int mm, int pixelsPerInch);
};

}  // namespace tq
