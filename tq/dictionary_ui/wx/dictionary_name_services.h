// The dictionary UI's services for the dictionary lists of the settings: the name
// pool, base-36 ids and the dictionary-name dialog. The start-up installs one with
// CAppSettings::SetDictNameServices.
#pragma once

#include "tq/core/settings_host.h"

class wxWindow;

namespace tq {

class DictionaryNameServices : public DictNameServices {
  public:
    // Dialogs open over `parent` (may be null).
    explicit DictionaryNameServices(wxWindow* parent = nullptr) : parent_(parent) {}
    void SetParent(wxWindow* parent) { parent_ = parent; }

    int32_t NamePoolAdd(const char* name) override;
    int32_t EncodeBase36Pair(char* out, int32_t value) override;
    bool AskDictName(CString& name, const CString& path) override;

  private:
    wxWindow* parent_;
};

}  // namespace tq
