// Shared by the fuzz targets: a private folder, a message layer that answers every
// question with yes (so warnings and the stop question end a run) and prints nothing.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/message_ui.h"

namespace tq_fuzz {

class QuietMessageUi : public platform::MessageUi {
  public:
    platform::MessageAnswer ShowMessageBox(std::string_view, std::string_view, platform::MessageIcon,
                                           platform::MessageButtons buttons) override {
        return buttons == platform::MessageButtons::Ok ? platform::MessageAnswer::Ok
                                                        : platform::MessageAnswer::Yes;
    }
    bool HasMainWindow() const override { return false; }
    bool SetStatusText(std::string_view) override { return false; }
};

// A folder of its own for the files of a run.
inline const std::string& WorkDir() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/tqscriptfuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        // The profile the scripts read lives here too, never in the user's own hive.
        setenv("ORVANTA_REGISTRY", (std::string(made) + "/hive.sqlite").c_str(), 1);
        platform::SetMessageUi(std::make_unique<QuietMessageUi>());
        return std::string(made) + "/";
    }();
    return dir;
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace tq_fuzz
