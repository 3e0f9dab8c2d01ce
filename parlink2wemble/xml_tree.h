// A small element tree over Expat for the XML configuration: elements with their
// attributes (UTF-8, in document order), their text content and their child elements.
// Comments, processing instructions and the text between child elements' tags beyond
// the content are not kept.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plk {

struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;  // character data directly inside the element
    std::vector<std::unique_ptr<XmlElement>> children;

    // The attribute of that exact name, or null.
    const std::string* Attribute(std::string_view attributeName) const;
};

class XmlTree {
  public:
    // Deeper nesting or a larger file is refused as malformed.
    static constexpr int kMaxDepth = 256;
    static constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;

    struct Error {
        int code = 0;  // Expat's error code; 0 for a failure outside the parser
        unsigned long line = 0;
        unsigned long column = 0;
        std::string message;
    };

    bool LoadFile(const std::string& path);
    bool LoadText(std::string_view text);
    const XmlElement* root() const { return root_.get(); }
    const Error& error() const { return error_; }

  private:
    std::unique_ptr<XmlElement> root_;
    Error error_;
};

}  // namespace plk
