// The library's entry points bound from a dlopen handle, for the programs that load it.
#pragma once

#include <dlfcn.h>

#include <type_traits>

#include "engines/grammar/gcs_api.h"

namespace gcs {

struct GcsFunctions {
    decltype(&::Ginit) Ginit = nullptr;
    decltype(&::GCS) GCS = nullptr;
    decltype(&::Gmessage) Gmessage = nullptr;
    decltype(&::Gterm) Gterm = nullptr;
    decltype(&::Gprofile) Gprofile = nullptr;
    decltype(&::Gdesc) Gdesc = nullptr;
    decltype(&::Gstats) Gstats = nullptr;
    decltype(&::Gspell) Gspell = nullptr;
    decltype(&::Gpdict) Gpdict = nullptr;
};

// False when an entry point is missing.
inline bool BindGcsFunctions(void* handle, GcsFunctions* f) {
    auto bind = [handle](auto& slot, const char* name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(handle, name));
        return slot != nullptr;
    };
    return handle && bind(f->Ginit, "Ginit") && bind(f->GCS, "GCS") &&
           bind(f->Gmessage, "Gmessage") && bind(f->Gterm, "Gterm") &&
           bind(f->Gprofile, "Gprofile") && bind(f->Gdesc, "Gdesc") &&
           bind(f->Gstats, "Gstats") && bind(f->Gspell, "Gspell") && bind(f->Gpdict, "Gpdict");
}

}  // namespace gcs
