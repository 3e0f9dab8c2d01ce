/*
 * Passes name-pool and base-36 requests on to the free functions of the same names, and asks for a
 * dictionary name in a modal dialog.
 */
#include "tq/dictionary_ui/wx/dictionary_name_services.h"

#include "tq/dictionary_ui/base36_pair.h"
#include "tq/dictionary_ui/name_pool.h"
#include "tq/dictionary_ui/wx/dic_name_dlg.h"

namespace tq {

int32_t DictionaryNameServices::NamePoolAdd(const char* name) {
    return tq::NamePoolAdd(name);
}

int32_t DictionaryNameServices::EncodeBase36Pair(char* out, int32_t value) {
    return tq::EncodeBase36Pair(out, value);
}

bool DictionaryNameServices::AskDictName(CString& name, const CString& path) {
    CDicNameDlg dialog(parent_);
    dialog.name() = name;
    dialog.location() = path;
    // Any other answer leaves the caller's name untouched.
    if (dialog.DoModal() != CDicNameDlg::kIdOk) return false;
    name = dialog.name();
    return true;
}

}  // namespace tq
