/*
 * Keeps a dialog's eight placement numbers in the profile as one comma-separated text. Both
 * functions must use the same number format and the same section name, spelt CORDINATE, or stored
 * values are no longer found.
 */
#include "tq/core/dialog_window_utils.h"

#include <cstdio>

#include "platform/cstring.h"
#include "platform/profile.h"

namespace tq {

void LoadWindowPlacement(PlacementRecord& record, const char* name) {
    CString text = platform::AppProfile::Current().GetProfileString("CORDINATE", name, "");
    if (text.IsEmpty()) {
        record[0] = 0;
        record[3] = 0;
        return;
    }
    int v[8];
    int n = std::sscanf(text.GetString(), "%d,%d,%d,%d,%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3],
                        &v[4], &v[5], &v[6], &v[7]);
    // Copies just the numbers converted: "10,20,x" changes the first two and leaves the rest. If
    // nothing is converted, n is 0 or negative and the record stays as it was.
    for (int i = 0; i < n && i < 8; ++i) record[static_cast<size_t>(i)] = v[i];
}

void SaveWindowPlacement(const PlacementRecord& r, const char* name) {
    CString text;
    text.Format("%d,%d,%d,%d,%d,%d,%d,%d", r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
    platform::AppProfile::Current().WriteProfileString("CORDINATE", name, text);
}

}  // namespace tq
