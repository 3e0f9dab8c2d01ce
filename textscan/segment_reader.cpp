#include "textscan/segment_reader.h"

#include <algorithm>

namespace textscan {

namespace {

bool IsEmpty(const SegmentRecord& record) { return record.Length() == 0; }

void Extend(SegmentRecord& record, const SegmentEvent& event) {
    if (IsEmpty(record)) {
        record.text = nullptr;
        record.textLength = 0;
        record.span = TextSpan{event.source, static_cast<int32_t>(event.offset),
                               static_cast<int32_t>(event.length)};
        return;
    }
    uint32_t start = record.Offset();
    uint32_t end = event.offset + event.length;
    if (end > start) record.span.length = static_cast<int32_t>(end - start);
}

void Merge(SegmentRecord& record, const SegmentEvent& event) {
    if (IsEmpty(record)) {
        Extend(record, event);
    } else {
        uint32_t start = std::min(record.Offset(), event.offset);
        uint32_t later = record.Offset() >= event.offset ? record.Offset() + record.Length()
                                                          : event.offset + event.length;
        record.span.offset = static_cast<int32_t>(start);
        record.span.length = static_cast<int32_t>(later - start);
    }
    record.regionLabel = 0;
}

}  // namespace

SegmentReader::SegmentReader() { Reset(); }

SegmentReader::~SegmentReader() = default;

void SegmentReader::Reset() {
    options = 0;
    input_ = ScanInput{};
    if (ownScanner_) ownScanner_->regionLabel = 0;
}

bool SegmentReader::IsSeparator(const SegmentEvent& event, bool leading) const {
    if (event.flags & (scanflag::kLineEnd | scanflag::kBlank)) return true;
    if ((options & kMarkupAware) && (event.flags & scanflag::kMarkup)) {
        if (event.markupKind == 3) return true;
        return leading ? event.markupKind == 2 : event.markupKind == 1;
    }
    return false;
}

size_t SegmentReader::TakeLeadingSeparators(SegmentRecord& out,
                                            const std::vector<SegmentEvent>& events, size_t start) {
    out.flags = segflag::kSeparator;
    size_t i = start;
    while (i < events.size() && IsSeparator(events[i], true)) Extend(out, events[i++]);
    return i;
}

size_t SegmentReader::TakeTrailingSeparators(SegmentRecord& out,
                                             const std::vector<SegmentEvent>& events,
                                             size_t lowest) {
    size_t k = events.size();
    while (k > lowest && IsSeparator(events[k - 1], false)) Merge(out, events[--k]);
    out.flags = segflag::kSeparator;
    return k;
}

void SegmentReader::EmitSegment(const SegmentRecord& record) {
    if ((options & kDropSeparators) && (record.flags & segflag::kSeparator)) return;
    if (record.Length() == 0) return;
    segments_.push_back(record);
}

void SegmentReader::CloseGroup(std::vector<SegmentEvent>& events, size_t start, bool clear) {
    if (events.empty()) return;
    SegmentRecord lead, body, trail;
    bool allSeparators = true;
    size_t i = TakeLeadingSeparators(lead, events, start);
    size_t n = TakeTrailingSeparators(trail, events, i);
    for (size_t k = i; k < n; ++k) {
        const SegmentEvent& event = events[k];
        Extend(body, event);
        if ((options & kMarkupAware) && event.length != 0 &&
            !(event.flags & (scanflag::kLineEnd | scanflag::kBlank | scanflag::kMarkup))) {
            allSeparators = false;
        }
    }
    EmitSegment(lead);
    // With markup, a body of nothing but tags and blanks is dropped.
    if (!((options & kMarkupAware) && allSeparators)) EmitSegment(body);
    EmitSegment(trail);
    if (clear) events.clear();
}

void SegmentReader::ClearLists() {
    segments_.clear();
    events_.clear();
}

const SegmentRecord* SegmentReader::GetSegment(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= segments_.size()) return nullptr;
    return &segments_[static_cast<size_t>(index)];
}

int32_t SegmentReader::Segment(const char* text, uint32_t length, bool flush) {
    if (!text || length == 0) return 0;
    // A sentence gives a body and the separator after it, one segment per 25 bytes or so
    // of plain prose: spare a long text the regrowth of its list, each of which copies
    // the whole list.
    segments_.reserve(segments_.size() + length / 24 + 4);
    input_.memoryText = text;
    input_.memoryLength = length;
    int32_t result = Run(nullptr, flush);
    input_.memoryText = nullptr;
    input_.memoryLength = 0;
    return result;
}

int32_t SegmentReader::SegmentAt(uint32_t baseOffset, const char* text, uint32_t length,
                                 bool flush) {
    size_t before = segments_.size();
    int32_t result = Segment(text, length, flush);
    for (size_t i = before; i < segments_.size(); ++i) {
        segments_[i].span.offset =
            static_cast<int32_t>(static_cast<uint32_t>(segments_[i].span.offset) + baseOffset);
    }
    return result;
}

// Once per token: kept inline in the segment loops.
[[gnu::always_inline]] inline void SegmentReader::AppendEvent(const ScannedEvent& scanned,
                                                              std::FILE* source) {
    int32_t kind = (scanned.flags & scanflag::kMarkup) ? scanned.token.markupKind : 0;
    events_.push_back(SegmentEvent{source, scanned.token.span.offset, scanned.token.span.length,
                                   scanned.flags, kind});
}

void SegmentReader::LabelLast(const SentenceScanner& scanner, uint32_t flags, bool& pending,
                              bool clearPending) {
    if (segments_.empty()) return;
    SegmentRecord& last = segments_.back();
    last.regionLabel = scanner.regionLabel;
    if (pending) {
        last.flags = segflag::kParagraphStart;
        if (clearPending) pending = false;
    }
    if (flags & scanflag::kHeading) last.flags = segflag::kHeading;
    if (flags & scanflag::kNonProse) last.flags = segflag::kNonProse;
}

void SegmentReader::MarkLastNonProse(uint32_t flags) {
    if ((flags & scanflag::kNonProse) && !segments_.empty()) {
        segments_.back().flags = segflag::kNonProse;
    }
}

void SegmentReader::CloseAtBoundary(const ScannedEvent& event, std::FILE* source) {
    using namespace scanflag;
    const uint32_t f = event.flags;
    if (f & (kRegion | kCloseWithoutToken)) {
        CloseGroup(events_, 0, true);
    } else if (f & (kLineEnd | kBlank)) {
        CloseGroup(events_, 0, true);
        AppendEvent(event, source);
    } else {
        // The token ends the sentence, an empty one (a tabbed line, the end of the input)
        // too: the blanks and line end before it are then no trailing separators but
        // part of the body.
        AppendEvent(event, source);
        CloseGroup(events_, 0, true);
    }
}

int32_t SegmentReader::RunScanner(SentenceScanner& scanner, std::FILE* input, bool flush) {
    using namespace scanflag;
    input_.markupMode = static_cast<int32_t>(options & kMarkupAware);
    std::FILE* source = input_.memoryText ? nullptr : input;
    if (!input_.memoryText && !input) return -1;
    bool pending = false;
    ScanBatch batch;
    do {
        scanner.ScanTokens(&input_, source, batch);
        for (size_t k = 0; k < batch.count; ++k) {
            const ScannedEvent& event = batch.events[k];
            uint32_t f = event.flags;
            if (!EndsBatch(f)) {
                AppendEvent(event, source);
            } else if (f & kBoundary) {
                CloseAtBoundary(event, source);
                LabelLast(scanner, f, pending, true);
            } else if ((f & kParagraphBreak) && (f & kLineStartBreak)) {
                CloseGroup(events_, 0, true);
                LabelLast(scanner, f, pending, false);
                AppendEvent(event, source);
                pending = true;
            }
            // A flag word of exactly 0x1000 is a region marker whose label the scanner has
            // already changed: nothing more.
        }
    } while (!batch.ended);
    if (flush) CloseGroup(events_, 0, true);
    return scanner.failed() ? -1 : 0;
}

int32_t SegmentReader::SegmentLoop(SentenceScanner& scanner, std::FILE* input, bool flush) {
    using namespace scanflag;
    input_.markupMode = static_cast<int32_t>(options & kMarkupAware);
    std::FILE* source = input_.memoryText ? nullptr : input;
    if (!input_.memoryText && !input) return -1;
    ScanBatch batch;
    do {
        scanner.ScanTokens(&input_, source, batch);
        for (size_t k = 0; k < batch.count; ++k) {
            const ScannedEvent& event = batch.events[k];
            uint32_t f = event.flags;
            if (f & kBoundary) {
                CloseAtBoundary(event, source);
                MarkLastNonProse(f);
            } else if ((f & kParagraphBreak) && (f & kLineStartBreak)) {
                CloseGroup(events_, 0, true);
                AppendEvent(event, source);
                CloseGroup(events_, 0, true);
                MarkLastNonProse(f);
            } else {
                AppendEvent(event, source);
            }
        }
    } while (!batch.ended);
    if (flush) CloseGroup(events_, 0, true);
    return scanner.failed() ? -1 : 0;
}

}  // namespace textscan
