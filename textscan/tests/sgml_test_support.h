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
inline std::string DumpTree(const InstanceBuilder& builder) {
    std::string out;
    bool first = true;  // the next node is the first of its element
    std::vector<bool> started;  // whether each open element has a start tag
    InstanceTree::Cursor cursor(builder.tree());
    InstanceTree::Step step;
    while (cursor.Next(step)) {
        const SgmlToken& token = step.token;
        if (step.type == InstanceTree::Step::kClose) {
            out += ")";
            if (started.back() && !step.hasToken) out += "~";
            started.pop_back();
            first = false;
            continue;
        }
        if (!first) out += " ";
        first = false;
        if (step.type == InstanceTree::Step::kLeaf) {
            if (token.kind == 4) {
                out += "#" + std::to_string(token.length);
            } else {
                const char* name = builder.NameOf(token);
                out += (token.kind == 2 ? "/" : "<") + std::string(name ? name : "");
            }
            continue;
        }
        if (step.hasToken) {
            const char* name = builder.NameOf(token);
            out += name ? name : "?";
            if (token.length == 0) out += "*";
        }
        out += "(";
        started.push_back(step.hasToken);
        first = true;
    }
    return out;
}

}  // namespace textscan::testing
