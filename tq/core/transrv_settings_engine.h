// The engine calls of the settings object carried by one engine-server client.
#pragma once

#include "tq/core/settings_engine.h"
#include "tq/core/transrv.h"

namespace tq {

class TransrvSettingsEngine : public SettingsEngine {
  public:
    // The client must outlive this object.
    explicit TransrvSettingsEngine(Transrv& client) : client_(client) {}

    int32_t SetYakuMode(const CString& word, const CString& partOfSpeech, const CString& notes,
                        const CString& translation) override;
    int32_t SetMode(const CString& options) override;
    int32_t ApplySettings() override;
    int32_t SetDictName(const CString& dictionaries, int32_t mode) override;
    int32_t CheckDictFile(const CString& file) override;
    int32_t ReadDictName(const CString& path, int32_t capacity, CString& name) override;
    int32_t WriteDictName(const CString& path, const CString& name) override;

  private:
    Transrv& client_;
};

}  // namespace tq
