// The workspace's images, drawn in code on first use: the toolbar's buttons in their two
// sizes (by their bitmap resource ids) and the application icon. Standard
// commands take the desktop theme's images; the translator's own commands a glyph.
#pragma once

#include <wx/bitmap.h>
#include <wx/icon.h>

namespace tq {

// The image of a toolbar bitmap resource at a square size (16 or 24).
wxBitmap ToolbarBitmap(int resourceId, int size);
wxIcon ApplicationIcon();
// Image `index` of a strip of 16 x 16 menu images (299 the two lock images, 298 the
// reply image).
wxBitmap MenuStripImage(int resourceId, int index);

}  // namespace tq
