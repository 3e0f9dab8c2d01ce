// The input method GTK gives the program's windows.
#pragma once

namespace platform {

// Whether nobody chose an input method: the environment names no GTK input method
// (GTK_IM_MODULE) and no X input method server (XMODIFIERS "@im=name"), and the desktop's
// setting (gtk-im-module, from XSETTINGS) is empty. Null stands for unset.
bool NoInputMethodChosen(const char* gtkImModule, const char* xModifiers,
                         const char* desktopChoice);

// Under a Japanese, Korean or Chinese locale GTK 3 falls back on the X input method when
// nobody chose one, and without an X input method server its contexts break the drawing
// of the windows (a view never repainted, a black page). When nobody chose one, GTK's own
// simple input method serves instead; a choice of the user, the environment or the
// desktop stays, the X input method named outright included. Call once the toolkit has
// opened its display, before the first window.
void AvoidFallbackXim();

}  // namespace platform
