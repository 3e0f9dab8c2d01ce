// What the document needs of its importer: the markup kind and name written into
// bilingual files, the tag lists released on reset, segmentation and the insertion of
// pasted text. The import layer derives from this class and installs its importer in
// the document; this base keeps the stored fields and imports nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tq {

class BilingualDocument;

class DocumentImporter {
  public:
    static constexpr size_t kMaxNameBytes = 16;

    virtual ~DocumentImporter() = default;

    virtual int16_t Open(BilingualDocument* document, const char* programFolder,
                         const char* workFolder, int32_t documentNumber);
    virtual void Close();
    virtual int16_t ReleaseTagLists();
    virtual int32_t SegmentText(const char* text, int32_t length);
    // A length above 0 makes `data` a memory block of that many bytes, otherwise the
    // path of a file; the text goes behind `position` (an entry, or a sentence with
    // addressing mode 1; below 1 the whole document is loaded). Each answers the number
    // of entries (sentences with addressing mode 1) inserted, 0 when nothing was,
    // negative on error.
    virtual int32_t ImportSideText(int32_t length, const char* data, int32_t position,
                                   int16_t side, int16_t addressingMode);
    virtual int32_t ImportBilingualText(int32_t length, const char* data, int32_t position,
                                        int16_t form, int16_t addressingMode, int16_t kind);
    virtual int32_t ImportText(int32_t length, const char* data, int32_t position,
                               int16_t addressingMode, int16_t claimsFlag);
    virtual int16_t MarkSentenceTags(int32_t position, int16_t mode, int16_t flag);
    // For each byte of a sentence's text, where a tag MarkSentenceTags would see opening
    // there closes (-1 where none opens or it never closes); empty when the importer
    // marks no tags.
    virtual std::vector<int32_t> TagEnds(const char* text, int32_t length);

    uint16_t GetKind() const { return kind_; }
    const char* GetName() const { return name_.c_str(); }
    const char* GetMarkupText() const { return markupText_.c_str(); }
    void SetKind(uint16_t kind) { kind_ = kind; }
    // Names longer than 16 bytes are cut to 16.
    void SetName(const char* name);
    BilingualDocument* document() const { return document_; }
    int32_t documentNumber() const { return documentNumber_; }

  protected:
    BilingualDocument* document_ = nullptr;
    uint16_t kind_ = 0;
    std::string name_;
    std::string markupText_;
    int32_t documentNumber_ = 0;
};

}  // namespace tq
