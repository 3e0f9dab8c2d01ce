/*
 * Copies the width and style of the bar bands between the profile's integers and the band array.
 * Loading and saving both walk the bands by index and take the key names from one table, so what
 * is saved under a key returns to the same band.
 */
#include "tq/workspace/app/bar_layout.h"

#include "tq/core/settings_host.h"
#include "tq/workspace/base/workspace_ids.h"

namespace tq {

namespace {
constexpr const char* kSection = "REBAR";
struct BandKeys {
    const char* size;
    const char* style;
    int id;
};
// One row per band, in the order of RebarBands.
constexpr BandKeys kKeys[] = {{"TOOLSIZE", "TOOLSTYLE", kToolbarControlId}, {"DLGSIZE", "DLGSTYLE", kDialogBarId}};
}  // namespace

void LoadBarLayout(SettingsHost* profile, RebarBands& bands) {
    for (size_t i = 0; i < bands.size(); ++i) {
        RebarBand& band = bands[i];
        if (profile) {
            band.width = profile->GetProfileInt(kSection, kKeys[i].size, band.width);
            band.style = profile->GetProfileInt(kSection, kKeys[i].style, band.style);
        }
        // Set even without a profile.
        band.id = kKeys[i].id;
    }
}

void SaveBarLayout(SettingsHost* profile, const RebarBands& bands, int dialogChoice) {
    if (!profile) return;
    for (size_t i = 0; i < bands.size(); ++i) {
        profile->WriteProfileInt(kSection, kKeys[i].size, bands[i].width);
        profile->WriteProfileInt(kSection, kKeys[i].style, bands[i].style);
    }
    profile->WriteProfileInt(kSection, "DLGCHOICE", dialogChoice);
}

}  // namespace tq
