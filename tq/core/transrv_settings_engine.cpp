/*
 * Passes each settings call straight to the client held by reference and hands its result code
 * back unchanged. Only the dictionary-name read does work of its own: it checks the capacity and
 * turns a character buffer into a CString.
 */
#include "tq/core/transrv_settings_engine.h"

#include <vector>

#include "tq/core/error_codes.h"

namespace tq {

int32_t TransrvSettingsEngine::SetYakuMode(const CString& word, const CString& partOfSpeech,
                                           const CString& notes, const CString& translation) {
    return client_.SetYakuMode(word, partOfSpeech, notes, translation);
}

int32_t TransrvSettingsEngine::SetMode(const CString& options) {
    return client_.SetMode(options);
}

int32_t TransrvSettingsEngine::ApplySettings() {
    return client_.ApplySettings();
}

int32_t TransrvSettingsEngine::SetDictName(const CString& dictionaries, int32_t mode) {
    return client_.SetDictName(dictionaries, mode);
}

int32_t TransrvSettingsEngine::CheckDictFile(const CString& file) {
    return client_.CheckDictFile(file);
}

int32_t TransrvSettingsEngine::ReadDictName(const CString& path, int32_t capacity, CString& name) {
    if (capacity <= 0) return kErrInvalidArgument;
    // One zero byte beyond the capacity told to the client, so a name of exactly that many bytes
    // still ends in a terminator.
    std::vector<char> buffer(static_cast<size_t>(capacity) + 1, '\0');
    int32_t result = client_.ReadDictName(path, capacity, buffer.data());
    // After a result other than 0 the caller's name keeps its old content.
    if (result == 0) name = CString(buffer.data());
    return result;
}

int32_t TransrvSettingsEngine::WriteDictName(const CString& path, const CString& name) {
    return client_.WriteDictName(path, name);
}

}  // namespace tq
