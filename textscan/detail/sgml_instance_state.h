// State shared by the generated instance scanner and parser.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "textscan/scanner_runtime.h"
#include "textscan/sgml_declarations.h"
#include "textscan/sgml_instance_builder.h"
#include "textscan/sgml_report.h"

namespace textscan {

// An item as the instance scanner and parser pass it along: by value, so that the tokens
// of a tag cost no allocation. Not valid: no item (the mode that builds nothing, or an
// error production), which only ends a run of data.
struct ItemValue {
    int32_t offset = 0;
    int32_t length = 0;
    int32_t kind = 0;
    const char* name = nullptr;
    bool valid = false;
};

struct InstScanState {
    InstScanState(SgmlTables& t, SgmlReport& r, InstanceBuilder& b)
        : tables(t), report(r), builder(b) {}

    SgmlTables& tables;
    SgmlReport& report;
    InstanceBuilder& builder;

    void* scanner = nullptr;
    std::FILE* input = nullptr;
    // Or the instance in memory, scanned in place: memoryLength bytes followed by two NUL
    // bytes, writable while the scan runs (the scanner marks the end of each match
    // there) and restored when the scanner is destroyed.
    char* memory = nullptr;
    size_t memoryLength = 0;
    std::vector<char> data;   // the rest of input, when read from the stream
    int32_t startOffset = 0;  // byte offset of the instance in the file
    bool ended = false;
    ConditionStack stack;
    int64_t consumed = 0;     // offset of the next byte to match
    int32_t kept = 0;
    int32_t ignoredDepth = 0;
    int32_t groupDepth = 0;   // nested parenthesised groups in a tag or declaration
    int32_t referenceDepth = 0;
    bool referenceIsParameter = false;
    // The text of the token just returned, in the scanned buffer (which the scanner leaves
    // intact, and ends after it, until the next token is scanned).
    std::string_view lastToken;

    // A new item; not valid in mode 1.
    ItemValue NewItem(int32_t offset, int32_t length, int32_t kind, const char* name) {
        if (tables.mode == 1) return ItemValue{};
        return ItemValue{offset, length, kind, name, true};
    }
    // Hands a complete item to the tree builder (an invalid one ends a run of data).
    void AddToBuilder(const ItemValue& item) {
        if (tables.mode == 1) return;
        if (item.valid) {
            builder.AddItem(item.kind, item.offset, item.length, item.name);
        } else {
            builder.EndDataRun();
        }
    }
};

int NextInstanceToken(ItemValue* value, InstScanState& state);
void DestroyInstanceScanner(InstScanState& state);
int RunInstanceParser(InstScanState& state);

}  // namespace textscan
