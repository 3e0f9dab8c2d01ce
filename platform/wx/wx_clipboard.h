// The desktop clipboard through wxClipboard: plain text as UTF-8 for every program and
// the content code in its private format. Needs a running wx application; the program
// and the wx test application install it at start-up.
#pragma once

#include "platform/clipboard.h"

namespace platform {

class WxClipboard : public DesktopClipboardPort {
  public:
    bool Put(std::string_view utf8, std::optional<int16_t> contentCode) override;
    std::optional<ClipboardContent> Get(bool* hasText) override;
    bool HasText() override;
};

}  // namespace platform
