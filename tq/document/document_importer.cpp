/*
 * Supplies the importer's base behaviour: it keeps the bound document, its number and the name,
 * while segmentation and tag marking answer 0 and the import calls answer an error.
 */
#include "tq/document/document_importer.h"

#include "tq/document/result_codes.h"

namespace tq {

int16_t DocumentImporter::Open(BilingualDocument* document, const char*, const char*,
                               int32_t documentNumber) {
    // A null document is refused before anything is stored, so an earlier binding stays as it was.
    if (document == nullptr) return kErrBadArgument;
    document_ = document;
    documentNumber_ = documentNumber;
    return 0;
}

void DocumentImporter::Close() {
    ReleaseTagLists();
    document_ = nullptr;
}

int16_t DocumentImporter::ReleaseTagLists() {
    // The kind and name go together with the markup text, so after this call, or after Close,
    // which runs it, they must be set again.
    kind_ = 0;
    name_.clear();
    markupText_.clear();
    return 0;
}

int32_t DocumentImporter::SegmentText(const char*, int32_t) {
    return 0;
}

int32_t DocumentImporter::ImportSideText(int32_t, const char*, int32_t, int16_t, int16_t) {
    return kErrBadArgument;
}

int32_t DocumentImporter::ImportBilingualText(int32_t, const char*, int32_t, int16_t, int16_t,
                                              int16_t) {
    return kErrBadArgument;
}

int32_t DocumentImporter::ImportText(int32_t, const char*, int32_t, int16_t, int16_t) {
    return kErrBadArgument;
}

std::vector<int32_t> DocumentImporter::TagEnds(const char*, int32_t) {
    return {};
}

int16_t DocumentImporter::MarkSentenceTags(int32_t, int16_t, int16_t) {
    return 0;
}

void DocumentImporter::SetName(const char* name) {
    name_ = name ? name : "";
    // The limit counts bytes: a 20-byte name keeps its first 16.
    if (name_.size() > kMaxNameBytes) name_.resize(kMaxNameBytes);
}

}  // namespace tq
