/*
 * Checks and shortens dictionary names in Shift-JIS.
 */
#include "tq/dictionary_ui/dic_name_model.h"

#include "platform/codepage.h"

namespace tq {

// name is left untouched on failure.
bool DicNameModel::ToName(const std::string& utf8, CString* name) {
    std::string sjis;
    if (!platform::TryUtf8ToSjis(utf8, sjis)) return false;
    *name = CString(std::move(sjis));
    return true;
}

CString DicNameModel::UnsupportedCharacterMessage() {
    return CString(platform::Utf8ToSjis("辞書名に使用できない文字が含まれています。"));
}

// Of 32 double-byte characters, 64 bytes, 31 are kept. A lead byte without its trail byte at the
// end is dropped.
CString DicNameModel::FitName(const CString& text) {
    const std::string& s = text.str();
    size_t n = 0;
    while (n < s.size()) {
        size_t step = platform::IsMbcsLeadByte(static_cast<unsigned char>(s[n])) ? 2 : 1;
        if (n + step > static_cast<size_t>(kMaxNameBytes) || n + step > s.size()) break;
        n += step;
    }
    return CString(s.substr(0, n));
}

}  // namespace tq
