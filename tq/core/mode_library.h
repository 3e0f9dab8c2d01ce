// The mode-sharing library of the installation (bin/Comvell.so), bound at run time.
#pragma once

#include <string>

namespace tq {

class ModeLibrary {
  public:
    ModeLibrary() = default;
    ~ModeLibrary() { Unload(); }
    ModeLibrary(const ModeLibrary&) = delete;
    ModeLibrary& operator=(const ModeLibrary&) = delete;

    bool Load(const std::string& path);
    void Unload();
    bool IsLoaded() const { return handle_ != nullptr; }

    // Each returns false when the library lacks the export.
    bool SetCheck();
    bool GetTMode(int& mode);
    bool SetTMode(int mode, int& result);
    // Gives the held mode up; the library stays loaded for the next run.
    void ReleaseTMode();

  private:
    void* Symbol(const char* name);
    void* handle_ = nullptr;
};

// File name of the library below the program folder.
inline constexpr const char* kModeLibraryFile = "bin/Comvell.so";

}  // namespace tq
