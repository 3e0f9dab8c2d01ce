/*
 * Binds the mode library at run time and uses its exports to query, take and give up the shared
 * mode. CAppSettings creates the ModeLibrary on the first load and keeps it, while the wrappers
 * look up their export by name at the call. The handle is the state they share: while it is null,
 * every lookup yields null.
 */
#include <dlfcn.h>

#include "platform/paths.h"
#include "tq/core/app_settings.h"
#include "tq/core/mode_library.h"
#include "tq/core/sjis_text.h"

namespace tq {

// Once loaded, a different path is ignored. RTLD_NOW makes unresolved functions fail here rather
// than at a later call.
bool ModeLibrary::Load(const std::string& path) {
    if (handle_) return true;
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle_ != nullptr;
}

void ModeLibrary::Unload() {
    if (!handle_) return;
    // Unloading need not run the library's destructors; the mode is given up first.
    if (auto release = reinterpret_cast<void (*)()>(dlsym(handle_, "releaseTMode"))) release();
    dlclose(handle_);
    // Clearing the handle makes a second Unload, such as the destructor's, do nothing.
    handle_ = nullptr;
}

void ModeLibrary::ReleaseTMode() {
    if (auto release = reinterpret_cast<void (*)()>(Symbol("releaseTMode"))) release();
}

void* ModeLibrary::Symbol(const char* name) {
    return handle_ ? dlsym(handle_, name) : nullptr;
}

bool ModeLibrary::SetCheck() {
    auto fn = reinterpret_cast<void (*)()>(Symbol("setCheck"));
    if (!fn) return false;
    fn();
    return true;
}

bool ModeLibrary::GetTMode(int& mode) {
    auto fn = reinterpret_cast<int (*)()>(Symbol("getTMode"));
    if (!fn) return false;
    mode = fn();
    return true;
}

bool ModeLibrary::SetTMode(int mode, int& result) {
    auto fn = reinterpret_cast<int (*)(int)>(Symbol("setTMode"));
    if (!fn) return false;
    result = fn(mode);
    return true;
}

int CAppSettings::LoadModeLibrary() {
    if (!modeLibrary_) modeLibrary_ = std::make_unique<ModeLibrary>();
    CString path = programFolder + kModeLibraryFile;
    if (modeLibrary_->Load(platform::SjisToNativePath(path.str()).string())) return 1;
    if (application_) application_->MessageBoxText(path + SjisText("ロードに失敗しました。"));
    return 0;
}

bool CAppSettings::ModeLibraryLoaded() const {
    return modeLibrary_ && modeLibrary_->IsLoaded();
}

int CAppSettings::GetSharedMode(int mode) {
    if (mode < 0 || mode > 2 || !application_) return 0;
    // The library stays loaded for the process: a script translating sentence by
    // sentence asks and takes the mode at every call.
    if (!LoadModeLibrary()) return 0;
    // A held value of -1 means no mode is taken, which answers 1; a held 2 answers 0. Failures
    // answer 0 too, so a caller cannot tell them from a taken mode.
    int held = -1;
    if (!modeLibrary_->SetCheck() || !modeLibrary_->GetTMode(held)) return 0;
    int result = held == -1 ? 1 : 0;
    return result;
}

int CAppSettings::SetSharedMode(int mode) {
    // Loads on demand, so GetSharedMode need not have run before.
    if (!LoadModeLibrary()) return 0;
    int result = 0;
    if (!modeLibrary_->SetTMode(mode, result)) return 0;
    return result;
}

void CAppSettings::ReleaseSharedMode() {
    if (modeLibrary_) modeLibrary_->ReleaseTMode();
}

void CAppSettings::UnloadModeLibrary() {
    if (modeLibrary_) modeLibrary_->Unload();
}

}  // namespace tq
