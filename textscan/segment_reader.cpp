#include "textscan/segment_reader.h"

#include <algorithm>

namespace textscan {

namespace {

// A record's range while events extend or merge into it, kept in locals: the record is
// written once when its group is cut.
struct Range {
    std::FILE* source = nullptr;
    uint32_t offset = 0;
    uint32_t length = 0;

    // Extending by an event: an empty range becomes the event's span; otherwise, when
    // the event ends beyond the range's start, the range ends where the event ends.
    void Extend(std::FILE* eventSource, uint32_t eventOffset, uint32_t eventLength) {
        if (length == 0) {
            source = eventSource;
            offset = eventOffset;
            length = eventLength;
            return;
        }
        uint32_t end = eventOffset + eventLength;
        if (end > offset) length = end - offset;
    }
    void Extend(const SegmentEvent& event) { Extend(event.source, event.offset, event.length); }
    // Merging an earlier event into a range of trailing separators: the union of the two,
    // from the smaller offset to the end of the later one.
    void Merge(std::FILE* eventSource, uint32_t eventOffset, uint32_t eventLength) {
        if (length == 0) {
            Extend(eventSource, eventOffset, eventLength);
            return;
        }
        uint32_t start = std::min(offset, eventOffset);
        uint32_t later = offset >= eventOffset ? offset + length : eventOffset + eventLength;
        offset = start;
        length = later - start;
    }
    void Merge(const SegmentEvent& event) { Merge(event.source, event.offset, event.length); }
    // Into a record as a scan makes it: no own text, the span of the range.
    void StoreIn(SegmentRecord& record) const {
        record.text = nullptr;
        record.textLength = 0;
        record.span = TextSpan{source, static_cast<int32_t>(offset), static_cast<int32_t>(length)};
    }
};

// Extending and merging a record that may hold its own text, event by event: the
// general form of Range's operations, for records that callers hand in filled.
void ExtendRecord(SegmentRecord& record, const SegmentEvent& event) {
    if (record.Length() == 0) {
        Range range;
        range.Extend(event);
        range.StoreIn(record);
        return;
    }
    uint32_t start = record.Offset();
    uint32_t end = event.offset + event.length;
    if (end > start) record.span.length = static_cast<int32_t>(end - start);
}

void MergeRecord(SegmentRecord& record, const SegmentEvent& event) {
    if (record.Length() == 0) {
        ExtendRecord(record, event);
    } else {
        uint32_t start = std::min(record.Offset(), event.offset);
        uint32_t later = record.Offset() >= event.offset ? record.Offset() + record.Length()
                                                          : event.offset + event.length;
        record.span.offset = static_cast<int32_t>(start);
        record.span.length = static_cast<int32_t>(later - start);
    }
    record.regionLabel = 0;
}

// What extending an empty range by each of the tokens in turn gives, without visiting
// the body's every token: the range starts at the first token that is not empty, and
// only the last token after it that ends beyond that start sets its end.
Range BodyRange(const ScannedEvent* events, size_t count, std::FILE* source) {
    Range range;
    size_t first = 0;
    while (first < count && events[first].token.span.length == 0) ++first;
    if (first == count) return range;  // empty: not kept
    const TokenSpan& start = events[first].token.span;
    range.Extend(source, start.offset, start.length);
    for (size_t k = count; k-- > first + 1;) {
        const TokenSpan& span = events[k].token.span;
        if (span.offset + span.length > range.offset) {
            range.length = span.offset + span.length - range.offset;
            break;
        }
    }
    return range;
}

}  // namespace

SegmentReader::SegmentReader() { Reset(); }

SegmentReader::~SegmentReader() = default;

void SegmentReader::Reset() {
    options = 0;
    input_ = ScanInput{};
    if (ownScanner_) ownScanner_->regionLabel = 0;
}

bool SegmentReader::IsSeparator(uint32_t flags, int32_t markupKind, bool leading) const {
    if (flags & (scanflag::kLineEnd | scanflag::kBlank)) return true;
    if ((options & kMarkupAware) && (flags & scanflag::kMarkup)) {
        if (markupKind == 3) return true;
        return leading ? markupKind == 2 : markupKind == 1;
    }
    return false;
}

size_t SegmentReader::TakeLeadingSeparators(SegmentRecord& out,
                                            const std::vector<SegmentEvent>& events, size_t start) {
    out.flags = segflag::kSeparator;
    size_t i = start;
    if (out.Length() != 0) {
        while (i < events.size() && IsSeparator(events[i], true)) ExtendRecord(out, events[i++]);
        return i;
    }
    if (i >= events.size() || !IsSeparator(events[i], true)) return i;
    Range range;
    while (i < events.size() && IsSeparator(events[i], true)) range.Extend(events[i++]);
    range.StoreIn(out);
    return i;
}

size_t SegmentReader::TakeTrailingSeparators(SegmentRecord& out,
                                             const std::vector<SegmentEvent>& events,
                                             size_t lowest) {
    size_t k = events.size();
    if (out.Length() != 0) {
        while (k > lowest && IsSeparator(events[k - 1], false)) MergeRecord(out, events[--k]);
    } else if (k > lowest && IsSeparator(events[k - 1], false)) {
        Range range;
        while (k > lowest && IsSeparator(events[k - 1], false)) range.Merge(events[--k]);
        range.StoreIn(out);
        out.regionLabel = 0;
    }
    out.flags = segflag::kSeparator;
    return k;
}

void SegmentReader::EmitSegment(const SegmentRecord& record) {
    if ((options & kDropSeparators) && (record.flags & segflag::kSeparator)) return;
    if (record.Length() == 0) return;
    // The list outgrows the caches on a long text: ask for the line a few records on
    // ahead of the write.
    if (segments_.size() + 8 < segments_.capacity()) {
        __builtin_prefetch(segments_.data() + segments_.size() + 8, 1);
    }
    segments_.push_back(record);
}

void SegmentReader::CloseGroup(std::vector<SegmentEvent>& events, size_t start, bool clear) {
    if (events.empty()) return;
    SegmentRecord lead, body, trail;
    size_t i = TakeLeadingSeparators(lead, events, start);
    size_t n = TakeTrailingSeparators(trail, events, i);
    Range range;
    bool allSeparators = true;
    const bool markup = (options & kMarkupAware) != 0;
    for (size_t k = i; k < n; ++k) {
        const SegmentEvent& event = events[k];
        range.Extend(event);
        if (markup && event.length != 0 &&
            !(event.flags & (scanflag::kLineEnd | scanflag::kBlank | scanflag::kMarkup))) {
            allSeparators = false;
        }
    }
    range.StoreIn(body);
    // Empty records are dropped by EmitSegment: spare them the call.
    if (lead.Length() != 0) EmitSegment(lead);
    // With markup, a body of nothing but tags and blanks is dropped.
    if (range.length != 0 && !(markup && allSeparators)) EmitSegment(body);
    if (trail.Length() != 0) EmitSegment(trail);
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
    // of plain prose: spare a long text the regrowth of its list. The list grows by at
    // least half at a time, so that segmenting a page range by range stays linear.
    size_t wanted = segments_.size() + length / 24 + 4;
    if (wanted > segments_.capacity()) {
        segments_.reserve(std::max(wanted, segments_.capacity() + segments_.capacity() / 2));
    }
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

void SegmentReader::AppendEvents(const ScannedEvent* scanned, size_t count, std::FILE* source) {
    // A long sentence comes batch by batch: the list grows by half at least, so that it
    // is not copied whole for every batch.
    const size_t wanted = events_.size() + count;
    if (wanted > events_.capacity()) {
        events_.reserve(std::max(wanted, events_.capacity() + events_.capacity() / 2));
    }
    for (size_t k = 0; k < count; ++k) AppendEvent(scanned[k], source);
}

void SegmentReader::LabelLast(int32_t regionLabel, uint32_t flags, bool& pending,
                              bool clearPending) {
    if (segments_.empty()) return;
    SegmentRecord& last = segments_.back();
    last.regionLabel = regionLabel;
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

// EmitSegment of a record that a scan makes, for a range that is not empty.
inline void SegmentReader::KeepRange(std::FILE* source, uint32_t offset, uint32_t length,
                                     uint32_t flags) {
    if ((options & kDropSeparators) && (flags & segflag::kSeparator)) return;
    if (segments_.size() + 8 < segments_.capacity()) {
        __builtin_prefetch(segments_.data() + segments_.size() + 8, 1);
    }
    SegmentRecord& record = segments_.emplace_back();
    record.span = TextSpan{source, static_cast<int32_t>(offset), static_cast<int32_t>(length)};
    record.flags = flags;
}

void SegmentReader::CloseSpan(const ScannedEvent* events, size_t count, std::FILE* source) {
    if (!events_.empty()) {
        // The group began before these tokens: it closes from the event list.
        AppendEvents(events, count, source);
        CloseGroup(events_, 0, true);
        return;
    }
    // CloseGroup's cut, over the tokens where the scanner left them.
    auto separator = [&](const ScannedEvent& e, bool leading) {
        return IsSeparator(e.flags, e.token.markupKind, leading);
    };
    size_t i = 0;
    Range lead, body, trail;
    while (i < count && separator(events[i], true)) {
        lead.Extend(source, events[i].token.span.offset, events[i].token.span.length);
        ++i;
    }
    size_t n = count;
    while (n > i && separator(events[n - 1], false)) {
        --n;
        trail.Merge(source, events[n].token.span.offset, events[n].token.span.length);
    }
    bool allSeparators = true;
    const bool markup = (options & kMarkupAware) != 0;
    if (markup) {
        for (size_t k = i; k < n; ++k) {
            const ScannedEvent& event = events[k];
            body.Extend(source, event.token.span.offset, event.token.span.length);
            if (event.token.span.length != 0 &&
                !(event.flags & (scanflag::kLineEnd | scanflag::kBlank | scanflag::kMarkup))) {
                allSeparators = false;
            }
        }
    } else {
        body = BodyRange(events + i, n - i, source);
    }
    if (lead.length != 0) KeepRange(lead.source, lead.offset, lead.length, segflag::kSeparator);
    if (body.length != 0 && !(markup && allSeparators)) {
        KeepRange(body.source, body.offset, body.length, 0);
    }
    if (trail.length != 0) KeepRange(trail.source, trail.offset, trail.length, segflag::kSeparator);
}

size_t SegmentReader::CloseAtBoundary(const ScanBatch& batch, size_t start, size_t at,
                                      std::FILE* source) {
    using namespace scanflag;
    const uint32_t f = batch.events[at].flags;
    if (f & (kRegion | kCloseWithoutToken)) {
        CloseSpan(batch.events + start, at - start, source);
        return at + 1;
    }
    if (f & (kLineEnd | kBlank)) {
        // The token opens the next group.
        CloseSpan(batch.events + start, at - start, source);
        return at;
    }
    // The token ends the sentence, an empty one (a tabbed line, the end of the input)
    // too: the blanks and line end before it are then no trailing separators but part of
    // the body.
    CloseSpan(batch.events + start, at + 1 - start, source);
    return at + 1;
}

void SegmentReader::MakeRoom(ScanBatch& batch, size_t& start, std::FILE* source) {
    if (batch.count < kScanBatchSize) return;
    size_t open = batch.count - start;
    if (start == 0) {
        // The open group fills the batch: it goes on in the event list.
        AppendEvents(batch.events, open, source);
        batch.count = 0;
    } else {
        std::copy(batch.events + start, batch.events + batch.count, batch.events);
        batch.count = open;
    }
    start = 0;
}

void SegmentReader::EndRun(const ScanBatch& batch, size_t start, std::FILE* source, bool flush) {
    if (flush) {
        CloseSpan(batch.events + start, batch.count - start, source);
    } else {
        AppendEvents(batch.events + start, batch.count - start, source);
    }
}

// The tokens of the open group stay in the batch, from `start` on, and the scanner
// appends to them; a group is cut where its tokens lie, so most tokens are never copied.
// A batch holds several sentences: the loop hands each cut the scanner listed to onCut.
template <class OnCut>
int32_t SegmentReader::ReadCuts(SentenceScanner& scanner, std::FILE* input, bool flush,
                                OnCut onCut) {
    input_.markupMode = static_cast<int32_t>(options & kMarkupAware);
    std::FILE* source = input_.memoryText ? nullptr : input;
    if (!input_.memoryText && !input) return -1;
    ScanBatch batch;
    size_t start = 0;
    do {
        MakeRoom(batch, start, source);
        scanner.ScanSentences(&input_, source, batch);
        for (size_t c = 0; c < batch.cutCount; ++c) onCut(batch, c, start, source);
    } while (!batch.ended);
    EndRun(batch, start, source, flush);
    return scanner.failed() ? -1 : 0;
}

int32_t SegmentReader::RunScanner(SentenceScanner& scanner, std::FILE* input, bool flush) {
    using namespace scanflag;
    bool pending = false;
    return ReadCuts(scanner, input, flush,
                    [&](ScanBatch& batch, size_t c, size_t& start, std::FILE* source) {
        const size_t at = batch.cuts[c];
        const uint32_t f = batch.events[at].flags;
        if (f & kBoundary) {
            start = CloseAtBoundary(batch, start, at, source);
            LabelLast(batch.cutLabels[c], f, pending, true);
        } else if ((f & kParagraphBreak) && (f & kLineStartBreak)) {
            // The token opens the next group.
            CloseSpan(batch.events + start, at - start, source);
            LabelLast(batch.cutLabels[c], f, pending, false);
            start = at;
            pending = true;
        } else {
            // A flag word of exactly 0x1000 is a region marker whose label the scanner has
            // already changed: nothing more. It ends its batch.
            --batch.count;
        }
    });
}

int32_t SegmentReader::SegmentLoop(SentenceScanner& scanner, std::FILE* input, bool flush) {
    using namespace scanflag;
    return ReadCuts(scanner, input, flush,
                    [&](ScanBatch& batch, size_t c, size_t& start, std::FILE* source) {
        const size_t at = batch.cuts[c];
        const uint32_t f = batch.events[at].flags;
        if (f & kBoundary) {
            start = CloseAtBoundary(batch, start, at, source);
            MarkLastNonProse(f);
        } else if ((f & kParagraphBreak) && (f & kLineStartBreak)) {
            // The break is a group of its own.
            CloseSpan(batch.events + start, at - start, source);
            CloseSpan(batch.events + at, 1, source);
            start = at + 1;
            MarkLastNonProse(f);
        }
    });
}

}  // namespace textscan
