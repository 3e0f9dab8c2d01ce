// The layout of the main window's bar bands, kept under the profile's REBAR keys: the
// width and style bits of the toolbar band (TOOLSIZE, TOOLSTYLE) and of the hidden
// dialog bar's band (DLGSIZE, DLGSTYLE), and the choice of the dialog bar's list 1088
// (DLGCHOICE, written on close and not applied).
#pragma once

#include <array>

namespace tq {

class SettingsHost;

inline constexpr int kRebarId = 59392;
inline constexpr int kDialogBarTemplate = 2171;
inline constexpr int kDialogBarListId = 1088;
// Gripper always shown, fixed background bitmap.
inline constexpr int kBandStyle = 0xA0;

struct RebarBand {
    int id = 0;
    int width = 0;
    int style = kBandStyle;
};

// Band 0 the toolbar (2172), band 1 the dialog bar (2174).
using RebarBands = std::array<RebarBand, 2>;

// Reads the keys over the bands' current values (which stay where a key is missing)
// and gives the bands their ids.
void LoadBarLayout(SettingsHost* profile, RebarBands& bands);
void SaveBarLayout(SettingsHost* profile, const RebarBands& bands, int dialogChoice);

}  // namespace tq
