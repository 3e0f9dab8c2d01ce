// The editor's images and cursors, drawn in code: the Jp and En labels of the header
// (15 x 15, normal and highlighted), the three direction icons with their drop-down
// arrow (36 x 16), the image list of the direction list (three icons), the hand
// cursor "trancursor" of the number column and the key cursor "lockcursor" of the
// mark column. Made once, on first use, while wx runs.
#pragma once

#include <wx/bitmap.h>
#include <wx/cursor.h>

#include <cstdint>

namespace tq {

// The bitmap of a resource id (an invalid bitmap for an unknown id).
const wxBitmap& EditorBitmap(int32_t resourceId);
// Its size, known without drawing it (0 x 0 for an unknown id): the editor lays out
// its header when it is made, and the labels' fonts, found by measuring one size after
// another, are made only when a label is first drawn.
wxSize EditorBitmapSize(int32_t resourceId);
const wxCursor& HandCursor();
const wxCursor& KeyCursor();

}  // namespace tq
