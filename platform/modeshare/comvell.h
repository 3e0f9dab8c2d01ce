// Exports of the mode-sharing library (bin/Comvell.so), bound by name at run time.
//
// One program at a time holds the shared translation mode. setTMode takes it
// atomically across processes (a lock on a shared lock file) and keeps it until the
// library is unloaded by that program or the program ends; getTMode answers -1 while
// no program holds it, else the held mode. The lock file is $ORVANTA_MODE_LOCK when
// set, else orvanta-comvell.lock in the folder of the lock files ($XDG_RUNTIME_DIR, or
// /tmp/orvanta-<uid>; see platform/file_lock.h).
#pragma once

extern "C" {
// Prepares the shared lock file. The library keeps it open while it is loaded.
void setCheck(void);
// -1 when no program holds a mode, else the mode held (0, 1 or 2).
int getTMode(void);
// 1 when this program now holds `mode` (or held it already), 0 when another program
// holds a mode or the lock file cannot be used.
int setTMode(int mode);
// Gives the held mode up. Programs call it before they unload the library: unloading
// alone cannot be relied on to run the library's destructors.
void releaseTMode(void);
}
