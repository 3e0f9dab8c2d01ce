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
inline std::string DumpTree(const InstanceBuilder& tree, uint32_t nodes) {
    std::string out;
    for (uint32_t ref = nodes; ref; ref = tree.Node(ref)->next) {
        const ElementNode* n = tree.Node(ref);
        if (!out.empty()) out += " ";
        if (!n->isElement) {
            const SgmlToken* leaf = tree.Token(n->token);
            if (leaf->kind == 4) {
                out += "#" + std::to_string(leaf->length);
            } else {
                const char* name = tree.NameOf(*leaf);
                out += (leaf->kind == 2 ? "/" : "<") + std::string(name ? name : "");
            }
            continue;
        }
        const SgmlToken* start = tree.Token(n->token);
        const char* name = start ? tree.NameOf(*start) : nullptr;
        out += start ? std::string(name ? name : "?") : "";
        if (start && start->length == 0) out += "*";
        out += "(" + DumpTree(tree, tree.FirstChild(ref)) + ")";
        if (start && !n->endTag) out += "~";
    }
    return out;
}

inline std::string DumpTree(const InstanceBuilder& tree) { return DumpTree(tree, tree.treeRef()); }

}  // namespace textscan::testing
