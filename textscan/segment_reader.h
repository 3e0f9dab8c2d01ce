// Segment reader: turns the flag words of a sentence scanner into an ordered list of
// segments (leading separators, sentence body, trailing separators), each a byte range
// of the input with a flag word and a region label. The reader never copies text.
//
// Each segmenter owns its scanner, so segmenters on different threads run at once.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "textscan/scanner_runtime.h"
#include "textscan/scratch_pools.h"
#include "textscan/sentence_scanner.h"

namespace textscan {

// One scanner token of an open group that outlives the scanner's batch (a group of more
// tokens than a batch holds, or one left open by a run without flush), kept until the
// group is closed.
struct SegmentEvent {
    std::FILE* source = nullptr;
    uint32_t offset = 0;
    uint32_t length = 0;
    uint32_t flags = 0;
    int32_t markupKind = 0;
};

// Segment flags.
namespace segflag {
inline constexpr uint32_t kSeparator = 0x80;
inline constexpr uint32_t kParagraphStart = 0x100;
inline constexpr uint32_t kHeading = 0x10;
inline constexpr uint32_t kNonProse = 0x8000;
}  // namespace segflag

struct SegmentRecord {
    const char* text = nullptr;  // set only for records that hold their own text
    uint32_t textLength = 0;
    TextSpan span{nullptr, 0, 0};
    uint32_t flags = 0;
    int32_t regionLabel = 0;

    uint32_t Length() const { return text ? textLength : static_cast<uint32_t>(span.length); }
    uint32_t Offset() const { return static_cast<uint32_t>(span.offset); }
};

class SegmentReader {
public:
    static constexpr uint32_t kDropSeparators = 0x1;
    static constexpr uint32_t kMarkupAware = 0x2;

    SegmentReader();
    virtual ~SegmentReader();
    SegmentReader(const SegmentReader&) = delete;
    SegmentReader& operator=(const SegmentReader&) = delete;

    virtual void Reset();
    virtual size_t TakeLeadingSeparators(SegmentRecord& out, const std::vector<SegmentEvent>& events,
                                         size_t start);
    virtual size_t TakeTrailingSeparators(SegmentRecord& out,
                                          const std::vector<SegmentEvent>& events, size_t lowest);
    virtual void EmitSegment(const SegmentRecord& record);
    virtual void CloseGroup(std::vector<SegmentEvent>& events, size_t start, bool clear);
    virtual void ClearLists();
    // The segment at index, or null when the index is out of range.
    virtual const SegmentRecord* GetSegment(int32_t index) const;
    // One scan over the memory text, or over `input` when none is set. 0, or -1 when
    // there is nothing to read or the scanner failed (its message went to the sink).
    virtual int32_t Run(std::FILE* input, bool flush) = 0;

    int32_t Segment(const char* text, uint32_t length, bool flush);
    int32_t SegmentAt(uint32_t baseOffset, const char* text, uint32_t length, bool flush);
    int32_t SegmentCount() const { return static_cast<int32_t>(segments_.size()); }

    // The segment loop of the English scanner (and of any scanner that keeps region
    // labels and paragraph marks), and the variant used with the Japanese scanner.
    int32_t RunScanner(SentenceScanner& scanner, std::FILE* input, bool flush);
    int32_t SegmentLoop(SentenceScanner& scanner, std::FILE* input, bool flush);

    const std::vector<SegmentRecord>& segments() const { return segments_; }
    const std::vector<SegmentEvent>& events() const { return events_; }
    const ScanInput& scanInput() const { return input_; }

    uint32_t options = 0;
    // Set by the client library while its outside pattern manager is active.
    uint8_t patternManagerActive = 0;

protected:
    // The scanner whose region label Reset clears; set by the concrete segmenter.
    SentenceScanner* ownScanner_ = nullptr;

private:
    bool IsSeparator(uint32_t flags, int32_t markupKind, bool leading) const;
    bool IsSeparator(const SegmentEvent& event, bool leading) const {
        return IsSeparator(event.flags, event.markupKind, leading);
    }
    void AppendEvent(const ScannedEvent& scanned, std::FILE* source);
    void AppendEvents(const ScannedEvent* scanned, size_t count, std::FILE* source);
    // The segment loops keep the open group's tokens in the scanner's batch and cut it
    // there (CloseGroup's cut, same segments); a group that began in the event list is
    // closed from that list.
    void CloseSpan(const ScannedEvent* events, size_t count, std::FILE* source);
    void KeepRange(std::FILE* source, uint32_t offset, uint32_t length, uint32_t flags);
    // Ends the open group at the batch's token `at`, a boundary, with or without that
    // token; answers where the next group starts in the batch.
    size_t CloseAtBoundary(const ScanBatch& batch, size_t start, size_t at, std::FILE* source);
    // Frees room in a full batch for the scanner: moves the open group to its front, or
    // into the event list when it fills the batch.
    void MakeRoom(ScanBatch& batch, size_t& start, std::FILE* source);
    // The loop of RunScanner and SegmentLoop: batches of sentences from the scanner, each
    // cut they list handed to onCut(batch, cut index, open group's start, source).
    template <class OnCut>
    int32_t ReadCuts(SentenceScanner& scanner, std::FILE* input, bool flush, OnCut onCut);
    // The open group at the end of a run: cut with flush, else kept for the next run.
    void EndRun(const ScanBatch& batch, size_t start, std::FILE* source, bool flush);
    void LabelLast(int32_t regionLabel, uint32_t flags, bool& pending, bool clearPending);
    void MarkLastNonProse(uint32_t flags);

    std::vector<SegmentRecord> segments_;
    std::vector<SegmentEvent> events_;
    ScanInput input_;
};

// The client library calls the base of its segmenters by this name.
using CSentenceSegmenter = SegmentReader;

}  // namespace textscan
