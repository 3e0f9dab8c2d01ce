/*
 * Holds the importer's frame: opening and closing with the document, choosing a segmenter, and
 * telling the user how a text import went. Open works out the abbreviation list paths that
 * MakeSegmenter hands to the English segmenter, and the work file path that Close deletes. The
 * document's direction decides both the work file's name and the kind of segmenter.
 */
#include "tq/import/document_importer.h"

#include <cstdio>
#include <filesystem>

#include "platform/paths.h"
#include "textscan/abbreviation_lists.h"
#include "textscan/sentence_segmenters.h"
#include "tq/core/error_codes.h"
#include "tq/core/message_display.h"
#include "tq/document/bilingual_document.h"
#include "tq/import/import_messages.h"

namespace tq::imports {
namespace {

// An empty folder stays empty, since adding a slash would turn it into the root.
std::string WithTrailingSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
}

}  // namespace

// host_ is never null after this, which host() relies on when it dereferences it. A host passed in
// is not owned and must outlive the importer.
DocumentImporter::DocumentImporter(ImportHost* host)
    : host_(host ? host : &ImportHost::Default()) {}

DocumentImporter::~DocumentImporter() = default;

int16_t DocumentImporter::Open(BilingualDocument* document, const char* programFolder,
                               const char* workFolder, int32_t documentNumber) {
    // The base class goes first; if it fails, its code is returned and no path here has been
    // changed.
    int16_t status = tq::DocumentImporter::Open(document, programFolder, workFolder,
                                                documentNumber);
    if (status < 0) return status;
    char name[32];
    // Document 12 with an English source gets "#ej00012.tmp", so the number keeps documents in one
    // folder apart. Longer numbers are not cut and still fit the buffer.
    std::snprintf(name, sizeof name, "%s%05d.tmp",
                  document->IsEnglishSourceContext() ? "#ej" : "#je", documentNumber);
    if (programFolder && *programFolder) {
        const std::string data = WithTrailingSlash(programFolder) + "ej/data/";
        nonEndAbbrevPath_ = data + textscan::kNonEndAbbrevFile;
        generalAbbrevPath_ = data + textscan::kGeneralAbbrevFile;
    }
    // The work files go to the work folder, or to the folder for temporary files when the
    // document has none: never to whatever the current folder is.
    workFolder_ = workFolder && *workFolder
                      ? WithTrailingSlash(workFolder)
                      : WithTrailingSlash(platform::TempFolder().string());
    workFilePath_ = workFolder_ + name;
    return 0;
}

// The error_code overload of remove does not throw, so a work file that is missing or cannot be
// deleted does not keep the base class from closing.
void DocumentImporter::Close() {
    tagLists_.reset();
    if (!workFilePath_.empty()) {
        std::error_code ec;
        std::filesystem::remove(platform::SjisToNativePath(workFilePath_), ec);
    }
    tq::DocumentImporter::Close();
}

int16_t DocumentImporter::ReleaseTagLists() {
    tagLists_.reset();
    return tq::DocumentImporter::ReleaseTagLists();
}

// Without a document this is false, so MakeSegmenter then builds the Japanese segmenter.
bool DocumentImporter::EnglishSource() const {
    return document_ && document_->IsEnglishSourceContext();
}

DocumentEditor* DocumentImporter::Editor() const {
    return document_ ? document_->GetEditor() : nullptr;
}

void DocumentImporter::Beep() const {
    if (DocumentEditor* editor = Editor()) editor->Beep();
}

// Dereferences document_ unchecked, so callers must have made sure that there is one.
void DocumentImporter::DeleteLoneEmptyEntry() {
    if (document_->IsEmpty() && document_->GetEntryCount() == 1) document_->DeleteSentence(1, 0);
}

std::unique_ptr<textscan::SegmentReader> DocumentImporter::MakeSegmenter() const {
    std::unique_ptr<textscan::SegmentReader> segmenter;
    if (EnglishSource()) {
        // Named strings keep the c_str() pointers valid through the constructor call. Whether a
        // list is passed is decided on the stored path, so a list that Open left unset goes in as
        // null.
        const std::string nonEnd = platform::SjisToNativePath(nonEndAbbrevPath_).string();
        const std::string general = platform::SjisToNativePath(generalAbbrevPath_).string();
        segmenter = std::make_unique<textscan::CEnglishSegmenter>(
            nonEndAbbrevPath_.empty() ? nullptr : nonEnd.c_str(),
            generalAbbrevPath_.empty() ? nullptr : general.c_str(),
            textscan::ScannerVariant::kImporter);
    } else {
        segmenter = std::make_unique<textscan::CJapaneseSegmenter>(textscan::ScannerVariant::kImporter);
    }
    // The importer keeps only sentence bodies: what lies between them it inserts itself.
    segmenter->options = textscan::SegmentReader::kDropSeparators;
    return segmenter;
}

// Only counts: the segments are dropped with the local segmenter and the document is not changed.
// Missing text, a missing document or a length below 1 counts as 0.
int32_t DocumentImporter::SegmentText(const char* text, int32_t length) {
    if (!document_ || !text || length <= 0) return 0;
    std::unique_ptr<textscan::SegmentReader> segmenter = MakeSegmenter();
    segmenter->Segment(text, static_cast<uint32_t>(length), true);
    return segmenter->SegmentCount();
}

void DocumentImporter::ReportTextResult(int32_t result, int32_t inserted, bool insertion,
                                        unsigned fallbackId) {
    if (result < 0) {
        Beep();
        ShowCodeMessage(result, fallbackId);
        // Reaching the sentence limit leaves the sentences inserted so far in the document, so
        // their number is still reported after the error. Any other failure ends with the error
        // message alone.
        if (result != kErrSentenceLimit) return;
    }
    if (inserted > 0) {
        ShowStatusMessage(kMsgSentencesRead, inserted);
    } else {
        ShowStatusMessage(insertion ? kMsgNothingInserted : kMsgNothingLoaded);
    }
}

}  // namespace tq::imports
