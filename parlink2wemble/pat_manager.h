// The bridge to an engine's pattern-manager library for the length of one HTML
// translation: loads it by its full path, creates a manager for the engine's direction,
// hands texts to it through files of the run's work folder and frees it again. Any
// failure leaves the text as it was.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "parlink2wemble/pat_manager_api.h"

namespace plk {

class CPatManager {
  public:
    // Kinds of texts post-processed.
    static constexpr int kSourceTexts = 1;
    static constexpr int kTranslatedTexts = 2;

    // Temporary files go to workFolder.
    explicit CPatManager(std::filesystem::path workFolder) : workFolder_(std::move(workFolder)) {}
    ~CPatManager() { Unload(); }
    CPatManager(const CPatManager&) = delete;
    CPatManager& operator=(const CPatManager&) = delete;

    // mode 0 English source, 1 Japanese source. True when library and manager are there.
    bool Load(const std::string& library, const std::string& serverFolder, const std::string& catalog, int mode);
    void Unload();
    bool active() const { return module_ && manager_; }

    bool PreProcess(std::string& text, bool html);
    bool PostProcess(std::string& text, int kind, bool html, bool list);
    bool PostProcessList(std::vector<std::string>& texts, int kind, bool html);

  private:
    bool Process(std::string& text, const char* sourcePrefix, const char* destinationPrefix, int kind,
                 int flags, bool pre);

    std::filesystem::path workFolder_;
    void* module_ = nullptr;
    PATMGR_HANDLE manager_ = nullptr;
};

// ".csv" for kind 4, ".out" for kind 3, else ".html" or ".txt".
std::string PatTempExtension(int kind, bool html);
// Removes the escape marks the pattern manager leaves: a backslash before "_", "|" or
// "}", and a backslash before an ASCII letter and "{".
void RemoveTagEscapes(std::string& text);

}  // namespace plk
