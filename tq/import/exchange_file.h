// Bilingual exchange files: sentence pairs with a few attribute words each, exchanged
// with other translation programs of the family. Two forms: a binary record file with a
// 192-byte header, and a line-based text form whose first line starts "OltrexJE". The
// program reads them and never writes them.
//
// Every length a file gives is checked against the buffer it fills before anything is
// copied; a damaged file fails with -2002 in the context's last error.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tq/import/text_file_source.h"

namespace tq::imports {

inline constexpr size_t kBiTextHeaderSize = 192;
inline constexpr size_t kBiTextRecordHeadSize = 16;
// What the reader's buffers hold; a record beyond them is refused as damaged.
inline constexpr int32_t kBiTextMaxMiddle = 8096;
inline constexpr int32_t kBiTextMaxText = 4096;
inline constexpr int32_t kBiTextMaxAttributes = 4;
inline constexpr int32_t kBiTextMaxPayloadA = 64000;
inline constexpr int32_t kBiTextMaxPayloadB = 1024;
inline constexpr int32_t kBiTextMaxBlob = 64000;

// A blob or record-list descriptor of the header.
struct BiTextDescriptor {
    int32_t length = 0;  // total bytes
    int32_t offset = 0;  // file offset
    int16_t count = 0;   // records (list) or present flag (blob)
    int16_t read = 0;    // records read (list; counted in the reader's copy)
};

struct BiTextRecord {
    int16_t kind = 0;
    std::string source;
    std::string translation;
    uint8_t attributes[kBiTextMaxAttributes] = {};
    std::vector<uint8_t> payloadA;
    std::vector<uint8_t> payloadB;

    // The attribute block as its two words: the attribute word and the layout flags.
    uint16_t AttributeWord() const;
    uint16_t LayoutFlags() const;
};

// The text form from memory: the lines after the "OltrexJE" line.
class BiTextTextReader {
  public:
    // False when the first line does not start with "OltrexJE".
    bool Start(std::string text);
    // 1 a record was read; 0 at the end of the text (and at every later call).
    int ReadRecord(BiTextRecord* record);

  private:
    std::string text_;
    std::unique_ptr<TextModeLines> lines_;
    bool ended_ = false;
};

struct BiTextContext {
    BiTextContext() = default;
    ~BiTextContext();
    BiTextContext(const BiTextContext&) = delete;
    BiTextContext& operator=(const BiTextContext&) = delete;

    std::FILE* file = nullptr;
    uint8_t header[kBiTextHeaderSize] = {};
    int32_t position = 0;  // -1 once the text form reached its end
    int32_t lastError = 0;
    // Decoded from the header.
    uint8_t version = 0;
    int16_t attributeSize = 0;
    int16_t info1 = 0;
    int16_t info2 = 0;
    int8_t infoByte = 0;
    BiTextDescriptor records;
    BiTextDescriptor blobs[4];
    // The text form: its reader, and where a UTF-8 file held a character that Shift-JIS
    // cannot hold (line 0 when none did).
    BiTextTextReader text;
    int32_t unconvertibleLine = 0;
    int32_t unconvertibleColumn = 0;
};

// Layout flags of a record.
inline constexpr uint16_t kBiTextOwnParagraph = 0x20;
inline constexpr uint16_t kBiTextAfterTab = 0x40;

std::unique_ptr<BiTextContext> BiTextNew();
void BiTextFree(std::unique_ptr<BiTextContext> context);

// Binary form. Paths are Shift-JIS.
bool BiTextOpen(BiTextContext* context, const char* path);
// The same over a stream the context then owns (closes).
bool BiTextOpenStream(BiTextContext* context, std::FILE* stream);
bool BiTextClose(BiTextContext* context);
// Reads exactly count bytes at offset (at the current position for a negative offset).
bool BiTextReadRaw(BiTextContext* context, int32_t offset, int32_t count, void* buffer);
int8_t BiTextGetInfo(BiTextContext* context, int16_t* info1, int16_t* info2);
// 0 when the blob is empty, its length when read, -1 on a read error or damage.
int32_t BiTextReadBlob(BiTextContext* context, const BiTextDescriptor& descriptor,
                       std::vector<uint8_t>* buffer);
int32_t BiTextReadBlob1(BiTextContext* context, std::vector<uint8_t>* buffer);
int32_t BiTextReadBlob2(BiTextContext* context, std::vector<uint8_t>* buffer);
// 1 a record was read; 0 no more records or an error (the last error tells which).
int BiTextReadRecord(BiTextContext* context, BiTextRecord* record);

// Text form. A file in UTF-8 is converted to Shift-JIS; a character that does not
// convert fails the open with -2002 and its place in the context.
bool BiTextOpenText(BiTextContext* context, const char* path);
bool BiTextOpenTextFromMemory(BiTextContext* context, std::string text);
// 1 a record was read (its attribute words in `attributes`, two 16-bit words); 0 at the
// end of the file.
int BiTextReadTextRecord(BiTextContext* context, BiTextRecord* record);

}  // namespace tq::imports
