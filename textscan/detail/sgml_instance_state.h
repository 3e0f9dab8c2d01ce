// State shared by the generated instance scanner and parser.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "textscan/scanner_runtime.h"
#include "textscan/sgml_declarations.h"
#include "textscan/sgml_instance_builder.h"
#include "textscan/sgml_report.h"

namespace textscan {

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
    std::string lastToken;

    // A new item in the items pool; null in mode 1 or when memory is short.
    InstanceItem* NewItem(int32_t offset, int32_t length, int32_t kind, const char* name);
};

int NextInstanceToken(InstanceItem** value, InstScanState& state);
void DestroyInstanceScanner(InstScanState& state);
int RunInstanceParser(InstScanState& state);

}  // namespace textscan
