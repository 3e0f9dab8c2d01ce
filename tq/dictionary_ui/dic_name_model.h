// What the dictionary-name dialog (2158 "辞書名入力") does, apart from its widgets: the
// name it accepts and how a typed name is fitted to the field.
#pragma once

#include <string>

#include "platform/cstring.h"

namespace tq {

struct DicNameModel {
    static constexpr int kMaxNameBytes = 63;
    static constexpr int kMsgNameMissing = 40752;

    CString name;      // Shift-JIS
    CString location;  // Shift-JIS, shown only

    // OK is accepted only with a name.
    static bool AcceptsName(const CString& entered) { return !entered.IsEmpty(); }
    // What the name field holds (UTF-8, as the window gives it) as Shift-JIS: false
    // when a character has no Shift-JIS form, which a dictionary name cannot hold.
    static bool ToName(const std::string& utf8, CString* name);
    // The message (Shift-JIS) for a name with such a character.
    static CString UnsupportedCharacterMessage();
    // The longest start of `text` that fits the name field, never ending inside a
    // double-byte character.
    static CString FitName(const CString& text);
};

}  // namespace tq
