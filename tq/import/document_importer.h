// The document importer of the bilingual document: turns a text file or memory block, a
// bilingual text, an SGML or HTML page (through a catalogue) into entries of the
// document, and writes entries back out as text. The document owns one, installed with
// BilingualDocument::SetImporter before it is opened.
//
// Entry points by file kind (what the open and save commands call):
//   plain text (kinds 6, 7, 25)        ImportText(-1, path, 0, addressing, 0)
//   patent text                        ImportText(-1, path, 0, addressing, 1)
//   bilingual text (2 translation side, 13 template)
//                                      ImportBilingualText(-1, path, 0, 1 or 0, addressing, -1)
//   one side, line by line             ImportSideText(-1, path, position, side, addressing)
//   HTML (import mode 256), SGML (512) SetImportMode, then ImportSgml(path, catalogue)
//   binary exchange file (kind 1)      ImportBilingualRecordFile (exchange_import.h)
//   text exchange file (kind 8, JE)    ImportTextRecords (exchange_import.h)
//   save one side / both sides         SaveText / SaveBilingualText
// Paths are Shift-JIS, as the program holds them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "textscan/segment_reader.h"
#include "tq/document/document_importer.h"
#include "tq/document/editor/editor_file_importer.h"
#include "tq/document/sentence_index.h"
#include "tq/import/import_host.h"
#include "tq/import/tag_lists.h"

namespace tq {
class DocumentEditor;
}

namespace tq::imports {

class EntryInserter;

// Import modes (the document's import kind word).
inline constexpr uint16_t kImportPlain = 0;
inline constexpr uint16_t kImportHtml = 256;
inline constexpr uint16_t kImportSgml = 512;
inline constexpr uint16_t kImportClaims = 768;

// Entry flags the import sets, beside the document's own (kFlagNotTarget,
// kFlagHalfLocked).
inline constexpr uint16_t kEntryTrailing = kFlagNotTarget | kFlagEnglishDefault;
inline constexpr uint16_t kEntryLiteral = kFlagEnglishDefault | kFlagLocked;
inline constexpr uint16_t kEntryMachineTranslation = 0x100;  // status 1

// Segment flags as the import reads them: a heading is a title; the sentence after a
// line marker ("1.", "-") a bulleted item; a segment that is not running prose (or, in
// Japanese, a foreign sentence) is kept as it is, "\[" and "\]" taken away.
inline constexpr uint32_t kSegmentTitle = textscan::segflag::kHeading;
inline constexpr uint32_t kSegmentBullet = textscan::segflag::kParagraphStart;
inline constexpr uint32_t kSegmentEscaped = textscan::segflag::kNonProse;

// Translation kinds (hint words) of imported sentences.
inline constexpr int16_t kHintTitle = 1;
inline constexpr int16_t kHintBullet = 2;
inline constexpr int16_t kHintClaim = 3;

// Mark types of the tags of a sentence.
inline constexpr int16_t kMarkTag = 33;
inline constexpr int16_t kMarkElement = 16;

class DocumentImporter : public tq::DocumentImporter, public tq::EditorFileImporter {
  public:
    explicit DocumentImporter(ImportHost* host = nullptr);
    ~DocumentImporter() override;

    // Frame.
    int16_t Open(BilingualDocument* document, const char* programFolder, const char* workFolder,
                 int32_t documentNumber) override;
    void Close() override;
    int16_t ReleaseTagLists() override;

    // Plain text.
    int32_t ImportText(int32_t length, const char* data, int32_t position, int16_t addressingMode,
                       int16_t claimsFlag) override;
    int32_t SegmentTextFile(const char* inputPath, const char* outputPath) override;
    int32_t SegmentText(const char* text, int32_t length) override;

    // Bilingual and one-sided text. Form: 0 template pairs, 1 pairs with their
    // translations locked, 2 alternating lines (paste). Kind: -1 a file (its "#" header
    // line may name the direction); 2, 5, 6 the clipboard's content codes.
    int32_t ImportBilingualText(int32_t length, const char* data, int32_t position, int16_t form,
                                int16_t addressingMode, int16_t kind) override;
    int32_t ImportSideText(int32_t length, const char* data, int32_t position, int16_t side,
                           int16_t addressingMode) override;
    // Side: a text kind, or bit 15 set for each entry's default side. 0 or more; -1 on a
    // write failure; -2000 when the file cannot be created.
    int32_t SaveText(const char* path, int16_t side, int32_t first, int32_t last) override;
    // Direction: 0 EJ records, 1 JE records, 2 JEJ records. 0; -1 without an editor, when
    // the file cannot be created or a write fails.
    int32_t SaveBilingualText(int16_t direction, const char* path, int32_t first,
                              int32_t last) override;

    // SGML and HTML.
    int32_t ImportSgml(const char* documentPath, const char* cataloguePath) override;
    int32_t ReadCatalogue(const char* path, std::string* translatePath, std::string* ignorePath,
                          std::string* removePath);
    int16_t MarkSentenceTags(int32_t position, int16_t addressingMode, int16_t markupFlag) override;
    std::vector<int32_t> TagEnds(const char* text, int32_t length) override;
    int32_t DumpTags(const char* dtdPath, const char* outputPath);

    // What the document and its pane read back.
    const char* GetCataloguePath() const { return GetMarkupText(); }
    uint16_t GetImportMode() const { return GetKind(); }
    const char* GetExtension() const { return GetName(); }
    void SetImportMode(uint16_t mode) { SetKind(mode); }

    const CatalogueTagLists* tagLists() const { return tagLists_.get(); }
    const std::string& workFilePath() const { return workFilePath_; }
    const std::string& workFolder() const { return workFolder_; }
    const std::string& nonEndAbbrevPath() const { return nonEndAbbrevPath_; }
    const std::string& generalAbbrevPath() const { return generalAbbrevPath_; }
    // The error file of the last SGML/HTML import (kept only when it reported errors).
    const std::string& errorFilePath() const { return errorFilePath_; }
    ImportHost& host() const { return *host_; }

  private:
    struct TextInsert;

    // ReadTextFile's answer when the user declined a file with non-text data.
    static constexpr int32_t kReadDeclined = -1;
    // Reads a text file as the imports do (non-text test, line breaks, single-byte mode):
    // 1 read; 0 more than 10 blocks of non-text data; kReadDeclined; -2000 when it does
    // not open; -2002 when a UTF-8 character does not convert (reported).
    int32_t ReadTextFile(const char* path, bool countBytes, std::string* out);

    // The segmenter of the document's direction, options set as the import runs it.
    std::unique_ptr<textscan::SegmentReader> MakeSegmenter() const;
    bool EnglishSource() const;
    DocumentEditor* Editor() const;
    void Beep() const;
    // Deletes the document's one entry when it is empty.
    void DeleteLoneEmptyEntry();
    void ReportTextResult(int32_t result, int32_t inserted, bool insertion, unsigned fallbackId);
    int32_t InsertSegments(std::string_view text, const textscan::SegmentReader& segmenter,
                           const TextInsert& insert, EntryInserter& entries);
    // What the two line imports share before their lines are read: a file loaded as the
    // whole document (position below 1, made 0) resets the import mode; the selection and a
    // lone empty entry go. 1 with the lines; otherwise (reported) the import's result.
    int32_t StartLineImport(int32_t length, const char* data, int32_t* position,
                            std::vector<std::string>* lines);
    // The messages at the end of a line-by-line import.
    void ReportLineImport(const EntryInserter& entries);
    // Replaces the file by the bytes; reports and answers the given codes when it cannot
    // be created or written.
    int32_t WriteTextFile(const char* path, const std::string& bytes, int32_t createFailure,
                          int32_t writeFailure);
    // ImportSgml after the catalogue was read; the instance file is the caller's to remove.
    int32_t RunSgmlImport(const char* documentPath, const std::string& catalogue,
                          const std::string& translatePath, const std::string& ignorePath,
                          const std::string& removePath, bool isCatalogue,
                          const std::string& errorPath, const std::string& instancePath);

    ImportHost* host_;
    std::unique_ptr<CatalogueTagLists> tagLists_;
    std::string nonEndAbbrevPath_;
    std::string generalAbbrevPath_;
    std::string workFilePath_;
    std::string workFolder_;
    std::string errorFilePath_;
};

}  // namespace tq::imports
