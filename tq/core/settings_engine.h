// The calls the settings object makes on one engine client. The engine-server client
// implements it (one per direction); tests may hand in the stand-in engine through it.
#pragma once

#include <cstdint>

#include "platform/cstring.h"

namespace tq {

class SettingsEngine {
  public:
    virtual ~SettingsEngine() = default;
    // English-to-Japanese preferred translations: word, part of speech, notes, translation.
    virtual int32_t SetYakuMode(const CString& word, const CString& partOfSpeech,
                                const CString& notes, const CString& translation) = 0;
    virtual int32_t SetMode(const CString& options) = 0;
    virtual int32_t ApplySettings() = 0;
    virtual int32_t SetDictName(const CString& dictionaries, int32_t mode) = 0;
    // 0, 1, 2, 3 or 5: the kind of dictionary file found; other values are errors.
    virtual int32_t CheckDictFile(const CString& file) = 0;
    virtual int32_t ReadDictName(const CString& path, int32_t capacity, CString& name) = 0;
    virtual int32_t WriteDictName(const CString& path, const CString& name) = 0;
};

}  // namespace tq
