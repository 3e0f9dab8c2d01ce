/*
 * Reads sentence pairs from either form into the same BiTextRecord, with the open file, the
 * decoded header, the position and the last error kept in one BiTextContext. The binary path opens
 * the file, decodes the header and then reads records front to back. Only the first record seeks;
 * the others continue from the current file position, so blobs or raw reads at an offset belong
 * before the first record or after the last. The text path loads everything into memory, converts
 * UTF-8 if needed and steps through lines. Entry points reset the last error, so a caller must
 * look at it before the next call.
 */
#include "tq/import/exchange_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/le_bytes.h"
#include "platform/paths.h"
#include "tq/core/error_codes.h"

namespace tq::imports {
namespace {

constexpr char kMaker[] = "ULMA Inc. Tokyo";
constexpr std::string_view kTextTag = "OltrexJE";

bool Fail(BiTextContext* context, int32_t code) {
    context->lastError = code;
    return false;
}

int FailRecord(BiTextContext* context, int32_t code) {
    context->lastError = code;
    return 0;
}

// One descriptor takes 16 bytes: two 32-bit values, two 16-bit values and four bytes that are
// skipped. DecodeHeader relies on that size to read them back to back.
BiTextDescriptor ReadDescriptor(platform::ByteReader& in) {
    BiTextDescriptor d;
    d.length = in.I32();
    d.offset = in.I32();
    d.count = in.I16();
    d.read = in.I16();
    in.Skip(4);
    return d;
}

// Accepts the header only if byte 5 is 2 and the maker text, including its ending zero, stands at
// offset 8. That text fills bytes 8 to 23, the attribute size and both info words follow from 24,
// and the info byte is at 62. The record list is at 64 and the four blobs at 80, 96, 112 and 128.
bool DecodeHeader(BiTextContext* context) {
    const uint8_t* h = context->header;
    if (h[5] != 2) return false;
    if (std::memcmp(h + 8, kMaker, sizeof kMaker) != 0) return false;
    platform::ByteReader in(h, kBiTextHeaderSize);
    context->version = h[4];
    in.Seek(24);
    context->attributeSize = in.I16();
    context->info1 = in.I16();
    context->info2 = in.I16();
    in.Seek(62);
    context->infoByte = static_cast<int8_t>(in.U8());
    in.Seek(64);
    context->records = ReadDescriptor(in);
    for (BiTextDescriptor& blob : context->blobs) blob = ReadDescriptor(in);
    // The file's own value is discarded, because BiTextReadRecord takes 0 as the sign to seek to
    // the start of the list.
    context->records.read = 0;
    return in.ok();
}

// The zero-terminated text at the start of `bytes`; false when no zero ends it there.
bool TerminatedText(const uint8_t* bytes, int32_t length, std::string* out) {
    out->clear();
    if (length <= 0) return true;
    // The search is bounded by the length from the file, so a missing zero cannot lead it into the
    // next field. Six bytes holding "abc", a zero and two more bytes give "abc".
    const void* zero = std::memchr(bytes, 0, static_cast<size_t>(length));
    if (!zero) return false;
    out->assign(reinterpret_cast<const char*>(bytes),
                static_cast<size_t>(static_cast<const uint8_t*>(zero) - bytes));
    return true;
}

// A number of a numbers line: missing or unreadable counts as 0; out-of-range values
// are clamped.
int32_t ParseNumber(const char*& p) {
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(p, &end, 10);
    // p moves only past a number that was read, so consecutive calls take consecutive numbers. "0
    // 64" gives 0 and then 64; "3" gives 3 and then 0.
    if (end == p) return 0;
    p = end;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace

// Low byte first, whatever the byte order of the machine: the bytes 15 and 0 give 15.
uint16_t BiTextRecord::AttributeWord() const {
    return static_cast<uint16_t>(attributes[0] | (attributes[1] << 8));
}
uint16_t BiTextRecord::LayoutFlags() const {
    return static_cast<uint16_t>(attributes[2] | (attributes[3] << 8));
}

BiTextContext::~BiTextContext() {
    if (file) std::fclose(file);
}

std::unique_ptr<BiTextContext> BiTextNew() { return std::make_unique<BiTextContext>(); }

void BiTextFree(std::unique_ptr<BiTextContext> context) { context.reset(); }

// The context takes over the stream even when the open fails: a short or unrecognized header
// closes it here, so the caller must not close it again. A file already open in the context is
// closed first.
bool BiTextOpenStream(BiTextContext* context, std::FILE* stream) {
    context->lastError = 0;
    if (!stream) return Fail(context, kErrOpen);
    if (context->file) std::fclose(context->file);
    context->file = stream;
    if (std::fread(context->header, 1, kBiTextHeaderSize, stream) != kBiTextHeaderSize ||
        !DecodeHeader(context)) {
        std::fclose(context->file);
        context->file = nullptr;
        return Fail(context, kErrRead);
    }
    context->position = static_cast<int32_t>(kBiTextHeaderSize);
    return true;
}

bool BiTextOpen(BiTextContext* context, const char* path) {
    context->lastError = 0;
    if (!path || !*path) return Fail(context, kErrOpen);
    std::FILE* stream = std::fopen(platform::SjisToNativePath(path).c_str(), "rb");
    if (!stream) return Fail(context, kErrOpen);
    return BiTextOpenStream(context, stream);
}

bool BiTextClose(BiTextContext* context) {
    context->lastError = 0;
    if (!context->file) return true;
    bool closed = std::fclose(context->file) == 0;
    // Cleared even when fclose reports an error, since the stream may not be used after that call
    // and the destructor would otherwise close it a second time.
    context->file = nullptr;
    return closed ? true : Fail(context, kErrClose);
}

// A short read counts as a failure, and position then stays where it was before the read. A count
// of 0 or less succeeds without seeking, even if an offset is given.
bool BiTextReadRaw(BiTextContext* context, int32_t offset, int32_t count, void* buffer) {
    context->lastError = 0;
    if (count <= 0) return true;
    if (!context->file) return Fail(context, kErrRead);
    if (offset >= 0) {
        if (std::fseek(context->file, offset, SEEK_SET) != 0) return Fail(context, kErrSeek);
        context->position = offset;
    }
    if (std::fread(buffer, 1, static_cast<size_t>(count), context->file) !=
        static_cast<size_t>(count)) {
        return Fail(context, kErrRead);
    }
    context->position += count;
    return true;
}

int8_t BiTextGetInfo(BiTextContext* context, int16_t* info1, int16_t* info2) {
    context->lastError = 0;
    if (info1) *info1 = context->info1;
    if (info2) *info2 = context->info2;
    return context->infoByte;
}

int32_t BiTextReadBlob(BiTextContext* context, const BiTextDescriptor& descriptor,
                       std::vector<uint8_t>* buffer) {
    context->lastError = 0;
    buffer->clear();
    if (descriptor.length <= 0) return 0;
    // The length is checked before the buffer is sized, so a damaged descriptor cannot ask for
    // more than 64000 bytes.
    if (descriptor.length > kBiTextMaxBlob || descriptor.offset < 0) {
        context->lastError = kErrRead;
        return -1;
    }
    buffer->resize(static_cast<size_t>(descriptor.length));
    if (!BiTextReadRaw(context, descriptor.offset, descriptor.length, buffer->data())) {
        buffer->clear();
        return -1;
    }
    return descriptor.length;
}

int32_t BiTextReadBlob1(BiTextContext* context, std::vector<uint8_t>* buffer) {
    return BiTextReadBlob(context, context->blobs[0], buffer);
}

int32_t BiTextReadBlob2(BiTextContext* context, std::vector<uint8_t>* buffer) {
    return BiTextReadBlob(context, context->blobs[1], buffer);
}

// A record is a 16-byte head, a middle part with attributes, source and translation, then payload
// B and payload A. After a failure the file may stand inside a record, so the caller should stop
// there and use the record only when 1 is returned.
int BiTextReadRecord(BiTextContext* context, BiTextRecord* record) {
    context->lastError = 0;
    BiTextDescriptor& list = context->records;
    if (list.count < 0 || list.offset < 0 || context->attributeSize < 0) {
        return FailRecord(context, kErrRead);
    }
    if (list.read >= list.count) return 0;
    const bool first = list.read == 0;
    // Counted before the read, so a failing record uses up its place too and the calls end after
    // count attempts.
    ++list.read;

    uint8_t head[kBiTextRecordHeadSize];
    if (!BiTextReadRaw(context, first ? list.offset : -1, sizeof head, head)) return 0;
    platform::ByteReader in(head, sizeof head);
    const int64_t total = in.I32();
    const int64_t lengthA = in.I32();
    const int16_t kind = in.I16();
    const int32_t sourceLength = in.I16();
    const int32_t translationLength = in.I16();
    // Only version 3 gives a length for payload B here; for other versions the last two head bytes
    // are ignored.
    const int64_t lengthB = context->version == 3 ? in.I16() : 0;
    const int32_t attributeSize = context->attributeSize;
    // The size of the middle part is what the total leaves over. A total of 60 without payloads
    // leaves 44 bytes, enough for 4 attribute bytes and two texts of 20. The 64-bit arithmetic
    // keeps extreme lengths from overflowing before they are checked.
    const int64_t middle = total - static_cast<int64_t>(kBiTextRecordHeadSize) - lengthA - lengthB;
    if (total < static_cast<int64_t>(kBiTextRecordHeadSize) || lengthA < 0 || lengthB < 0 ||
        sourceLength < 0 || translationLength < 0 || middle < 0 || middle > kBiTextMaxMiddle ||
        attributeSize + sourceLength + translationLength > middle ||
        sourceLength > kBiTextMaxText || translationLength > kBiTextMaxText ||
        lengthA > kBiTextMaxPayloadA || lengthB > kBiTextMaxPayloadB) {
        return FailRecord(context, kErrRead);
    }

    std::vector<uint8_t> part(static_cast<size_t>(middle));
    if (!BiTextReadRaw(context, -1, static_cast<int32_t>(middle), part.data())) return 0;
    *record = BiTextRecord();
    // At most four attribute bytes are kept, and a shorter block leaves the others 0. The texts
    // still start behind the full attribute size, so a larger block shifts them correctly.
    std::memcpy(record->attributes, part.data(),
                static_cast<size_t>(std::min(attributeSize, kBiTextMaxAttributes)));
    const uint8_t* text = part.data() + attributeSize;
    if (!TerminatedText(text, sourceLength, &record->source) ||
        !TerminatedText(text + sourceLength, translationLength, &record->translation)) {
        return FailRecord(context, kErrRead);
    }
    record->kind = kind;
    if (lengthB > 0) {
        record->payloadB.resize(static_cast<size_t>(lengthB));
        if (!BiTextReadRaw(context, -1, static_cast<int32_t>(lengthB), record->payloadB.data()))
            return 0;
    }
    if (lengthA > 0) {
        std::vector<uint8_t> payload(static_cast<size_t>(lengthA));
        // Payload A is read for version 1 as well and then dropped, because the next record is
        // found only by reading on from here.
        if (!BiTextReadRaw(context, -1, static_cast<int32_t>(lengthA), payload.data())) return 0;
        if (context->version >= 2) record->payloadA = std::move(payload);
    }
    return 1;
}

bool BiTextTextReader::Start(std::string text) {
    text_ = std::move(text);
    // Built only after the text has moved into the member, so the line reader works on the string
    // that stays with it.
    lines_ = std::make_unique<TextModeLines>(text_);
    ended_ = false;
    std::string first;
    if (!lines_->Next(&first) || first.compare(0, kTextTag.size(), kTextTag) != 0) {
        lines_.reset();
        ended_ = true;
        return false;
    }
    return true;
}

// A record is three lines: numbers, source, translation. The state starts afresh on each call,
// which works because a call returns 1 only after a complete record. If the text ends in the
// middle of one, the lines read so far are dropped and 0 is returned.
int BiTextTextReader::ReadRecord(BiTextRecord* record) {
    enum class State { kNumbers, kSkip, kSource, kTranslation };
    if (ended_ || !lines_) return 0;
    State state = State::kNumbers;
    int32_t kind = 0;
    int32_t flags = 0;
    std::string line;
    std::string source;
    while (lines_->Next(&line)) {
        switch (state) {
            case State::kNumbers: {
                const char* p = line.c_str();
                kind = ParseNumber(p);
                flags = ParseNumber(p);
                // Kind 3 has one line after its numbers instead of two; it is skipped and no
                // record is returned for it.
                state = kind == 3 ? State::kSkip : State::kSource;
                break;
            }
            case State::kSkip:
                state = State::kNumbers;
                break;
            case State::kSource:
                source = std::move(line);
                state = State::kTranslation;
                break;
            case State::kTranslation: {
                *record = BiTextRecord();
                record->kind = static_cast<int16_t>(kind);
                record->source = std::move(source);
                record->translation = std::move(line);
                // Builds the attribute words that the text form does not carry. The numbers "0 64"
                // give the words 15 and 1, stored as the bytes 15, 0, 1, 0; "1 0" gives the words
                // 0 and 2.
                const uint16_t word1 = kind == 0 ? 15 : 0;
                const uint16_t word2 = (flags & 0x40) ? 1 : 2;
                record->attributes[0] = static_cast<uint8_t>(word1);
                record->attributes[1] = static_cast<uint8_t>(word1 >> 8);
                record->attributes[2] = static_cast<uint8_t>(word2);
                record->attributes[3] = static_cast<uint8_t>(word2 >> 8);
                return 1;
            }
        }
    }
    ended_ = true;
    return 0;
}

bool BiTextOpenTextFromMemory(BiTextContext* context, std::string text) {
    context->lastError = 0;
    context->unconvertibleLine = 0;
    context->unconvertibleColumn = 0;
    // Conversion comes before Start, so the line reader gets the converted text. On failure the
    // line and column are kept in the context for the caller to report.
    if (IsUtf8Text(text)) {
        std::string converted;
        TextPosition where;
        if (!ConvertUtf8Text(text, false, &converted, &where)) {
            context->unconvertibleLine = where.line;
            context->unconvertibleColumn = where.column;
            return Fail(context, kErrRead);
        }
        text = std::move(converted);
    }
    if (!context->text.Start(std::move(text))) return Fail(context, kErrRead);
    context->position = 0;
    return true;
}

bool BiTextOpenText(BiTextContext* context, const char* path) {
    context->lastError = 0;
    if (!path || !*path) return Fail(context, kErrOpen);
    std::string bytes;
    if (!ReadFileBytes(path, &bytes)) return Fail(context, kErrOpen);
    return BiTextOpenTextFromMemory(context, std::move(bytes));
}

int BiTextReadTextRecord(BiTextContext* context, BiTextRecord* record) {
    context->lastError = 0;
    // For the text form, position is only an end marker: 0 after opening and -1 once ReadRecord
    // has returned 0, after which calls return at once.
    if (context->position < 0) return 0;
    int result = context->text.ReadRecord(record);
    if (result == 0) context->position = -1;
    return result;
}

}  // namespace tq::imports
