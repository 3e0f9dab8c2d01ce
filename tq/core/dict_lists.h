// Stored forms of the dictionary lists: profile sections of the used and full lists,
// the list files of the shared dictionary folder, and the labels of the kinds.
#pragma once

#include "platform/cstring.h"

namespace tq {

inline const char* UsedListSection(int dirIndex) {
    return dirIndex == 0 ? "DICTUSED_EJ" : "DICTUSED_JE";
}
inline const char* FullListSection(int dirIndex) {
    return dirIndex == 0 ? "DICTLIST_EJ" : "DICTLIST_JE";
}
inline const char* DictListFileName(int dirIndex) {
    return dirIndex == 0 ? "DicLstEJ.INI" : "DicLstJE.INI";
}

// Item numbers of the engine's "cannot open dictionary n" results.
inline constexpr int kDictOpenErrorFirst = -4020;
inline constexpr int kDictOpenErrorLast = -4039;
// The engine opened the list, but a dictionary's commit log could not be used (it was
// moved aside and the dictionary opened as it was found).
inline constexpr int kDictNotRestored = -30011;

}  // namespace tq
