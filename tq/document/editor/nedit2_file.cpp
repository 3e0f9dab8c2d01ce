/*
 * Passes load and save requests on to the importer of the editor's current document. Importer()
 * serves the plain and bilingual text loads, and FileImporter() gives the same object under the
 * narrower type that the saves and markup loads need. Both are looked up on every call, so a
 * changed document is followed without any cached pointer. A missing document or importer, or one
 * of the wrong type, ends in -1.
 */
#include "tq/document/editor/nedit2_file.h"

#include "tq/document/bilingual_document.h"

namespace tq {

namespace {

// These words go to SetKind and are all that distinguishes the two markup loaders.
constexpr uint16_t kMarkup512 = 512;
constexpr uint16_t kMarkup256 = 256;

}  // namespace

DocumentImporter* NEdit2File::Importer() {
    return document() ? document()->importer() : nullptr;
}

EditorFileImporter* NEdit2File::FileImporter() {
    // The cast gives null both for no importer and for one of another type, so callers need a
    // single test.
    return dynamic_cast<EditorFileImporter*>(Importer());
}

int32_t NEdit2File::LoadText(int32_t position, const char* source, int32_t length) {
    DocumentImporter* importer = Importer();
    // The final 0 marks source as the text itself; LoadTextFile passes 1 there.
    return importer ? importer->ImportText(length, source, position, GetAddressMode(), 0) : -1;
}

int32_t NEdit2File::LoadLines(int32_t position, const char* source, int32_t length, int16_t kind) {
    DocumentImporter* importer = Importer();
    return importer ? importer->ImportSideText(length, source, position, kind, GetAddressMode())
                    : -1;
}

int32_t NEdit2File::LoadTextWhole(const char* source, int32_t length) {
    DocumentImporter* importer = Importer();
    // Position -1 replaces the caller's position.
    return importer ? importer->ImportText(length, source, -1, GetAddressMode(), 0) : -1;
}

int32_t NEdit2File::LoadMarkup512(const char* path, const char* catalogue) {
    DocumentImporter* importer = Importer();
    EditorFileImporter* files = FileImporter();
    // Both checks come before SetKind, so a refused load leaves the importer's kind as it was.
    if (importer == nullptr || files == nullptr) return -1;
    importer->SetKind(kMarkup512);
    return files->ImportSgml(path, catalogue);
}

int32_t NEdit2File::LoadMarkup256(const char* path, const char* catalogue) {
    DocumentImporter* importer = Importer();
    EditorFileImporter* files = FileImporter();
    if (importer == nullptr || files == nullptr) return -1;
    importer->SetKind(kMarkup256);
    return files->ImportSgml(path, catalogue);
}

int32_t NEdit2File::SaveText(const char* path, int16_t kind, int32_t first, int32_t last) {
    EditorFileImporter* files = FileImporter();
    return files ? files->SaveText(path, kind, first, last) : -1;
}

int32_t NEdit2File::LoadBilingualSource(const char* source, int32_t length) {
    DocumentImporter* importer = Importer();
    // The fourth argument is 0 here and 1 in LoadBilingualTarget; LoadBilingual lets its caller
    // choose it through modeWord.
    return importer ? importer->ImportBilingualText(length, source, -1, 0, GetAddressMode(), -1)
                    : -1;
}

int32_t NEdit2File::LoadBilingualTarget(const char* source, int32_t length) {
    DocumentImporter* importer = Importer();
    return importer ? importer->ImportBilingualText(length, source, -1, 1, GetAddressMode(), -1)
                    : -1;
}

int32_t NEdit2File::LoadBilingual(int32_t position, const char* source, int32_t length,
                                  int16_t modeWord) {
    DocumentImporter* importer = Importer();
    return importer ? importer->ImportBilingualText(length, source, position, modeWord,
                                                    GetAddressMode(), -1)
                    : -1;
}

int32_t NEdit2File::SaveSectionedText(int16_t sides, const char* path, int32_t first,
                                      int32_t last) {
    EditorFileImporter* files = FileImporter();
    return files ? files->SaveBilingualText(sides, path, first, last) : -1;
}

int32_t NEdit2File::InsertFileText(const char* input, const char* output) {
    EditorFileImporter* files = FileImporter();
    return files ? files->SegmentTextFile(input, output) : -1;
}

int32_t NEdit2File::LoadTextFile(const char* path) {
    DocumentImporter* importer = Importer();
    // The path travels in the text argument, with length 0 and the final 1 telling ImportText so.
    return importer ? importer->ImportText(0, path, -1, GetAddressMode(), 1) : -1;
}

}  // namespace tq
