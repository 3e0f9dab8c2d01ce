// SmallString: an owned NUL-terminated byte string (Shift-JIS), the small text that the
// dictionary-file objects and the transfer pass around.
#pragma once

#include <cstdint>
#include <string>

namespace tq {

class SmallString {
  public:
    SmallString() = default;
    // A character 0 gives the empty string.
    explicit SmallString(char ch);
    // A null pointer gives the empty string.
    SmallString(const char* text);  // NOLINT: converts like a C string
    explicit SmallString(std::string text) : text_(std::move(text)) {}
    SmallString(const SmallString&) = default;
    SmallString& operator=(const SmallString&) = default;
    SmallString(SmallString&&) noexcept = default;
    SmallString& operator=(SmallString&&) noexcept = default;

    void Append(const SmallString& other) { text_ += other.text_; }
    // 1 when the two texts are byte-equal, else 0.
    static int Equals(const SmallString& a, const SmallString& b) { return a.text_ == b.text_; }

    const char* text() const { return text_.c_str(); }
    int32_t length() const { return static_cast<int32_t>(text_.size()); }
    const std::string& str() const { return text_; }

  private:
    std::string text_;
};

SmallString operator+(const SmallString& a, const SmallString& b);

}  // namespace tq
