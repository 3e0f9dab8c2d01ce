// Compiles only where wxWidgets' include folders are in a target's usage requirements.
#include <wx/defs.h>
