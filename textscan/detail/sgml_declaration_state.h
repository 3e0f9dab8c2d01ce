// State shared by the generated declaration scanner and parser.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "textscan/scanner_runtime.h"
#include "textscan/sgml_declarations.h"
#include "textscan/sgml_file_access.h"
#include "textscan/sgml_report.h"

namespace textscan {

// Semantic value of a token or symbol: a text, a small number (connector or occurrence
// byte, code, byte offset) or a record.
struct DeclValue {
    const char* text = nullptr;
    int32_t code = 0;
    void* ptr = nullptr;
};

struct DeclScanState {
    static constexpr int kMaxEntityDepth = 16;
    static constexpr size_t kEntityBufferSize = 16384;
    // References that refer to themselves several times would otherwise expand
    // exponentially within the 16 levels; a real DTD stays far below these.
    static constexpr int32_t kMaxExpansions = 10000;
    static constexpr size_t kMaxExpandedBytes = 4 * 1024 * 1024;

    DeclScanState(SgmlTables& t, SgmlReport& r, const SgmlFileAccess& a)
        : tables(t), report(r), access(a) {}

    SgmlTables& tables;
    SgmlReport& report;
    const SgmlFileAccess& access;

    void* scanner = nullptr;  // the flex scanner, created on the first token
    std::FILE* input = nullptr;
    // Or the text to read, when set (copied when the scan starts).
    const char* memory = nullptr;
    size_t memoryLength = 0;
    // Or a text scanned in place: inPlaceLength bytes followed by two NUL bytes, writable
    // while the scan runs; the byte under the scanner's end mark is restored when the
    // scanner is destroyed (keywords of the prolog are upper-cased where they stand).
    char* inPlace = nullptr;
    size_t inPlaceLength = 0;
    std::vector<char> data;  // the pass's input, whole
    // The stream is read in pieces as the scan goes rather than whole: the main document
    // of a pass that keeps no page.
    bool streamed = false;
    bool ended = false;       // input exhausted or stopped (JIS, scanner failure)
    ConditionStack stack;
    int64_t consumed = 0;     // bytes of the file matched so far
    int32_t kept = 0;         // bytes of the current match kept from earlier matches
    bool seenDoctype = false;
    std::vector<uint8_t> sectionInclude;   // per marked-section level
    std::vector<uint8_t> ignoredRaised;    // per open ignored section: raised a level
    struct Entity {
        void* previous = nullptr;  // buffer that was current before
        void* buffer = nullptr;
        std::vector<char> data;  // an external entity's whole file
        std::string path;  // the file being read inside the entity (the enclosing one for text)
    };
    std::string path;  // the file of the pass
    std::vector<Entity> entities;
    int32_t expansions = 0;
    size_t expandedBytes = 0;
    std::string lastToken;
    int32_t instanceOffset = -1;
};

// The file whose text is being read (an external entity's, else the pass's own).
const std::string& CurrentInputPath(const DeclScanState& state);
// A system identifier as a path: a relative one is taken beside the file being read.
std::string ResolveBesideDeclaringFile(const DeclScanState& state, const char* systemId);

// The scanner: answers a token code and fills value.
int NextDeclarationToken(DeclValue* value, DeclScanState& state);
// Frees the scanner and its entity inputs; the next token starts afresh.
void DestroyDeclarationScanner(DeclScanState& state);
// The parser over the state's input.
int RunDeclarationParser(DeclScanState& state);

}  // namespace textscan
