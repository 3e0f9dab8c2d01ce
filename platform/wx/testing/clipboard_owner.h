// Another program holding the desktop clipboard (the program clipboard_owner): tests start
// it to see what tq makes of a clipboard it does not own. It ends when the object does.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace tq_testing {

class ClipboardOwner {
  public:
    // Offers `text`; without it, only a PNG image.
    static ClipboardOwner Text(const std::string& text) { return ClipboardOwner({"text", text}); }
    static ClipboardOwner Image() { return ClipboardOwner({"image"}); }
    ClipboardOwner(ClipboardOwner&& other) noexcept;
    ClipboardOwner& operator=(ClipboardOwner&&) = delete;
    ~ClipboardOwner();

    // The program holds the clipboard.
    bool Owns() const { return pid_ > 0; }
    // Requests the program has answered so far (each asks for one target of the clipboard).
    int Requests();

  private:
    explicit ClipboardOwner(const std::vector<std::string>& args);

    pid_t pid_ = -1;
    int output_ = -1;
    std::string read_;
};

}  // namespace tq_testing
