// Reads the prolog of a document and DTD or entity-set files into the declaration
// tables: a flex scanner with start conditions feeding a Bison LALR(1) parser with
// yacc-style error recovery. In the main document it stops at the first byte of the
// instance and remembers that byte's offset.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "textscan/sgml_declarations.h"
#include "textscan/sgml_file_access.h"
#include "textscan/sgml_report.h"

namespace textscan {

// Token codes of the declaration scanner that callers and tests look at.
namespace decltoken {
inline constexpr int kName = 258;
inline constexpr int kInvalid = 371;
}  // namespace decltoken

// kind: '!' declaration opener, '#' reserved name, 'u' plain keyword. Unless mode is
// 'n', bytes before the first upper-case ASCII letter are skipped.
int LookupKeyword(char mode, const char* text, char kind);

struct DeclScanState;

class DeclarationParser {
public:
    DeclarationParser(SgmlTables& tables, SgmlReport& report, const SgmlFileAccess& access);
    ~DeclarationParser();
    DeclarationParser(const DeclarationParser&) = delete;
    DeclarationParser& operator=(const DeclarationParser&) = delete;

    // The stream the next parse reads (not owned): whole at the start, or when streamed
    // in pieces as the scan goes (the parse then reads no further than it must).
    void SetInput(std::FILE* file, bool streamed = false);
    // Or a text in memory (copied when the parse starts); null to read the stream.
    void SetInputText(const char* text, size_t length);
    // Or a text scanned where it lies: length bytes followed by two NUL bytes, writable
    // until ResetDeclarationScanner, which leaves the bytes after the end of the parse as
    // they were (those read may have keywords upper-cased).
    void SetInputInPlace(char* text, size_t length);
    // The path of the file being read: relative system identifiers declared in it name
    // files beside it.
    void SetInputPath(const char* path);
    // 0 accepted (end of the prolog or of the file), 1 a syntax error ended the parse,
    // 2 parser stack overflow.
    int ParseDeclarations();
    // Frees the scanner's buffers and open entities; the next parse starts afresh.
    void ResetDeclarationScanner();

    // Offset of the first instance byte found by the last parse, -1 when none.
    int32_t instanceOffset() const;

private:
    std::unique_ptr<DeclScanState> state_;
};

}  // namespace textscan
