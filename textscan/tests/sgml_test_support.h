// Helpers of the SGML reader tests: a message sink that keeps what it is shown, and a
// one-line picture of an element tree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "textscan/scanner_runtime.h"
#include "textscan/sgml_instance_builder.h"

namespace textscan::testing {

class CaptureSink : public MessageSink {
public:
    void Show(MessageSeverity severity, std::string_view text) override {
        lines.push_back(std::string(severity == MessageSeverity::kWarning ? "W:" : "E:") +
                        std::string(text));
    }
    std::string All() const {
        std::string all;
        for (const auto& l : lines) all += l + "\n";
        return all;
    }
    std::vector<std::string> lines;
};

// Elements as NAME( ... ); "*" marks an implied start tag, "~" a missing end tag; leaves
// as #n (data of n bytes), /NAME (stray end tag) or <NAME (a start tag kept as a leaf).
inline std::string DumpTree(const ElementNode* nodes) {
    std::string out;
    for (const ElementNode* n = nodes; n; n = n->next) {
        if (!out.empty()) out += " ";
        if (!n->isElement) {
            if (n->leaf->kind == 4) {
                out += "#" + std::to_string(n->leaf->length);
            } else {
                out += (n->leaf->kind == 2 ? "/" : "<") + std::string(n->leaf->name ? n->leaf->name : "");
            }
            continue;
        }
        out += n->startTag ? std::string(n->startTag->name ? n->startTag->name : "?") : "";
        if (n->startTag && n->startTag->length == 0) out += "*";
        out += "(" + DumpTree(n->firstChild) + ")";
        if (n->startTag && !n->endTag) out += "~";
    }
    return out;
}

}  // namespace textscan::testing
