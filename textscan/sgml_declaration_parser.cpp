/*
 * Holds the state of one declaration scan and passes it to the scanner and parser functions. An
 * input is set first, then ParseDeclarations runs, then ResetDeclarationScanner releases what the
 * pass used.
 */
#include "textscan/sgml_declaration_parser.h"

#include "textscan/detail/sgml_declaration_state.h"

namespace textscan {

DeclarationParser::DeclarationParser(SgmlTables& tables, SgmlReport& report,
                                     const SgmlFileAccess& access)
    : state_(std::make_unique<DeclScanState>(tables, report, access)) {}

// The reset frees a pool of the tables, so the tables must outlive the parser.
DeclarationParser::~DeclarationParser() { ResetDeclarationScanner(); }

void DeclarationParser::SetInput(std::FILE* file, bool streamed) {
    state_->input = file;
    state_->streamed = streamed;
}

void DeclarationParser::SetInputText(const char* text, size_t length) {
    state_->memory = text;
    state_->memoryLength = text ? length : 0;
}

void DeclarationParser::SetInputInPlace(char* text, size_t length) {
    state_->inPlace = text;
    state_->inPlaceLength = text ? length : 0;
}

void DeclarationParser::SetInputPath(const char* path) { state_->path = path ? path : ""; }

int DeclarationParser::ParseDeclarations() {
    // Cleared before the run, so that a parse which meets no instance does not report the offset
    // of an earlier one.
    state_->instanceOffset = -1;
    return RunDeclarationParser(*state_);
}

void DeclarationParser::ResetDeclarationScanner() {
    DestroyDeclarationScanner(*state_);
    // The token texts of the pass are no longer needed.
    state_->tables.pools().FreePool(1);
}

int32_t DeclarationParser::instanceOffset() const { return state_->instanceOffset; }

}  // namespace textscan
