// Structural edits of the document (insert, split, join, delete a selection) and the
// single-level undo that reverses the last of them.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tq/core/sjis_chars.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/one_sided_break_texts.h"
#include "tq/document/result_codes.h"

namespace tq {
namespace {

// Owns its bytes, with one attribute word for each, so it outlives the table edits that follow
// while a SideView only points at storage.
struct SideCopy {
    std::string text;
    std::vector<uint16_t> words;
};

// An invalid view, a negative start or a start at or past the end gives an empty copy; callers
// test for empty text instead of a status.
SideCopy CopyOf(const SideView& view, int32_t from = 0) {
    SideCopy copy;
    if (!view.valid() || from < 0 || from >= view.length) return copy;
    copy.text.assign(view.text + from, static_cast<size_t>(view.length - from));
    copy.words.assign(view.words + from, view.words + view.length);
    return copy;
}

// Copies the entries out of the table, so that marks can still be moved after the entry they came
// from has been edited.
std::vector<std::array<int16_t, 5>> EntriesOf(const int16_t* alignment) {
    std::vector<std::array<int16_t, 5>> entries;
    if (alignment == nullptr) return entries;
    for (int i = 0; i < alignment[0] && i < kMaxAlignmentEntries; ++i) {
        std::array<int16_t, 5> e;
        std::memcpy(e.data(), alignment + 1 + 5 * i, sizeof(e));
        entries.push_back(e);
    }
    return entries;
}

const uint16_t kJoinBlankWord = 0x4801;

}  // namespace

// The result picks the way MergeSentences joins: 1 for MergeSentenceRange, anything else for
// MergeEntries. Without an editor the low four bits of the layout word decide, and the value 1
// there gives 0.
int16_t BilingualDocument::AddressMode() const {
    if (editor_) return editor_->GetAddressMode();
    return (layoutWord_ & 0x0F) == 1 ? 0 : 1;
}

void BilingualDocument::SaveCaret(int32_t position, int32_t offset, int16_t side, int16_t mode) {
    savedPosition_ = position;
    savedOffset_ = offset;
    savedSide_ = side;
    savedMode_ = mode;
}

void BilingualDocument::RestoreCaret() {
    if (editor_) editor_->SetCaret(savedPosition_, savedOffset_, 0, savedSide_, savedMode_, 0);
}

void BilingualDocument::SuspendRedraw(bool suspend) {
    if (editor_) editor_->SuspendRedraw(suspend);
}

// ---- Entries --------------------------------------------------------------------------

int16_t BilingualDocument::InsertSentence(int32_t position, const char* text0, const char* text1,
                                          const char* text12, uint16_t flags, int16_t hint,
                                          int16_t mode, const char* originalText, int16_t rebuild) {
    if (!tables_) return kErrBadArgument;
    const char* source = direction_ == kDirectionEJ ? text1 : text0;
    if (GetSentenceCount() >= kMaxSentences) {
        // At the limit a lone line break is dropped quietly with 0, while any other text reports
        // the limit. A result of 0 therefore does not prove that an entry was added.
        if (source != nullptr && std::strcmp(source, "\n") == 0) return 0;
        return kErrSentenceLimit;
    }
    int16_t status = FlushEditBuffer(1);
    if (status < 0) return status;
    EditBuffers& eb = *editBuffers_;
    // The edit buffer serves as a workshop here: SetText fills text, attribute words and marks for
    // each side, and the table insert takes them from there. That is why pending edits are flushed
    // first and the buffer is cleared on both ways out.
    eb.Clear();
    status = eb.SetText(kKindJapanese, text0, rebuild);
    if (status >= 0) status = eb.SetText(kKindEnglish, text1, rebuild);
    if (status >= 0 && direction_ != kDirectionJE)
        status = eb.SetText(kKindOutput, text12, rebuild);
    if (status < 0) {
        eb.Clear();
        return status;
    }
    const EditBuffers::Side& s0 = eb.SideOf(kKindJapanese);
    const EditBuffers::Side& s1 = eb.SideOf(kKindEnglish);
    const EditBuffers::Side& s12 = eb.SideOf(kKindOutput);  // the English side in JE
    // The new entry goes behind this one; 0 puts it at the head of the document.
    int32_t after = position <= 0 ? 0 : EntryOf(position, mode);
    status = tables_->InsertEntry(after, 0, flags, hint, -1, originalText, s0.text.data(),
                                  s0.words.data(), s0.alignment.data(), s1.text.data(),
                                  s1.words.data(), s1.alignment.data(), s12.text.data(),
                                  s12.words.data(), s12.alignment.data());
    eb.Clear();
    return status;
}

// Pending edits are stored before the entry goes, because removal renumbers the entries behind it.
// A positive result of RemoveEntry is reduced to 0, so callers need only test for negative values.
int16_t BilingualDocument::DeleteSentence(int32_t position, int16_t mode) {
    if (!tables_) return kErrBadArgument;
    int16_t status = FlushEditBuffer(1);
    if (status < 0) return status;
    status = tables_->RemoveEntry(position, mode);
    return status < 0 ? status : 0;
}

// ---- Splitting ------------------------------------------------------------------------

int16_t BilingualDocument::SplitSentence(int32_t entry, int32_t byteOffset, int16_t side,
                                         int16_t lineBreak, int16_t jePass) {
    if (!tables_ || entry < 1 || entry > GetEntryCount()) return kErrBadArgument;
    side = ResolveKind(entry, side, 0);
    int16_t status = FlushEditBuffer(1);
    if (status < 0) return status;
    const int32_t n = GetCharCount(entry, side, 0, 0);
    const int16_t sourceSide = (direction_ == kDirectionEJ || jePass == 0) ? 1 : 0;
    int32_t breakAfter = entry;
    // At or past the end there is nothing to move, so an empty entry behind this one is enough. An
    // empty sentence ends up here as well, as its length is 0 and the test comes before the one
    // for the start.
    if (byteOffset >= n) {
        status = InsertSentence(entry, "", "", "", 0, 0, 0, "", 1);
    } else if (byteOffset <= 0) {
        status = InsertSentence(entry - 1, "", "", "", 0, 0, 0, "", 1);
        breakAfter = entry - 1;
    } else {
        // The pruned marks are flushed to the tables so that the view taken below shows them.
        status = PruneAlignment(entry, 0, 0, 0);
        if (status >= 0) status = FlushEditBuffer(1);
        if (status < 0) return status;
        uint16_t flags = static_cast<uint16_t>(GetSentenceFlags(entry, 0));
        // A tail of the source side starts without the English default and the lock; a tail of
        // another side gets the English default instead.
        uint16_t newFlags =
            side == sourceSide ? static_cast<uint16_t>(flags & ~(kFlagEnglishDefault | kFlagLocked))
                               : static_cast<uint16_t>(flags | kFlagEnglishDefault);
        SideView view = View(entry, side, 0);
        // The tail, the full length, the marks and the original text are all taken before
        // InsertSentence, which changes the tables that the view and the text pointer refer to.
        SideCopy tail = CopyOf(view, byteOffset);
        int32_t fullLength = view.length;
        auto marks =
            side == sourceSide ? EntriesOf(view.alignment) : std::vector<std::array<int16_t, 5>>{};
        const char* originalText = GetOriginalText(entry, 0);
        std::string original = originalText ? originalText : "";
        status = InsertSentence(entry, "", "", "", newFlags, 0, 0, original.c_str(), 1);
        if (status >= 0 && !tail.text.empty()) {
            status =
                InsertTextWithAttributes(entry + 1, 0, side, tail.text.data(), tail.words.data(),
                                         static_cast<int32_t>(tail.text.size()), 0, 0);
        }
        if (status >= 0) {
            // Flags as given: loading and inserting text must not add state of their own.
            editBuffers_->SetFlags(newFlags, 0, 1);
        }
        for (const auto& mark : marks) {
            if (status < 0) break;
            // A mark moves along only if it begins at or behind the cut. With a cut at byte 10, a
            // mark from 12 to 15 becomes 2 to 5, while one from 8 to 12 is not copied.
            if (mark[1] < byteOffset || mark[2] < mark[1]) continue;
            AddMark(entry + 1, static_cast<int16_t>(mark[1] - byteOffset),
                    static_cast<int16_t>(mark[2] - byteOffset), 0, mark[0], 0);
        }
        if (status >= 0) status = FlushEditBuffer(1);
        if (status >= 0) {
            // The tail leaves the old entry only after the new one has been stored, so a failure
            // before this point does not lose text.
            int32_t removed = DeleteRange(entry, byteOffset, side, fullLength - byteOffset, 0, 0);
            if (removed < 0) status = static_cast<int16_t>(removed);
        }
    }
    // The line break entry goes between the two parts and is flagged as no target for translation.
    if (status >= 0 && lineBreak == 1) {
        status = InsertSentence(breakAfter, "\n", "\n", "\n", kFlagNotTarget, 0, 0, "", 1);
    }
    // The flush runs even after a failure, but the earlier error is the one reported.
    int16_t flushed = FlushEditBuffer(1);
    return status < 0 ? status : flushed;
}

namespace {

// Where a break of a side into a piece of at most n visible characters falls: after the
// last separator within the first n - 4 characters, else at n (never inside a
// double-byte character).
int32_t BreakPointOf(const SideView& side, int32_t n) {
    int32_t candidate = -1;
    int32_t visible = 0;
    for (int32_t i = 0; i < side.length; ++i) {
        if (!side.Visible(i) || !side.Counted(i)) continue;
        // Characters are counted as shown, and a double-byte one counts as two. For n = 20 the
        // scan stops once 16 have been counted.
        if (visible >= n - 4) break;
        uint16_t cls = side.words[i] & kAttrClassMask;
        // The place behind any double-byte character is a possible cut, so such text needs no
        // separator.
        if (cls == kAttrLead && i + 1 < side.length) {
            candidate = i + 2;
            visible += 2;
            ++i;
            continue;
        }
        if ((cls == kAttrPrintable || cls == kAttrBlank) &&
            PunctuationClass(side.Byte(i), 0) != 0) {
            candidate = i + 1;
        }
        ++visible;
    }
    int32_t point;
    // The candidate is a byte offset while n counts characters, so hidden bytes can push it past
    // n. It is then given up for the cut at n, which steps back by one when it would land on a
    // trail byte.
    if (candidate >= 1 && candidate <= n) {
        point = candidate;
    } else {
        point = std::min(n, side.length);
        if (point > 0 && point < side.length &&
            (side.words[point] & kAttrClassMask) == kAttrTrail) {
            --point;
        }
    }
    // Going to the character offset and back lets kAdjustTagHead settle which side of hidden tag
    // bytes the cut falls on.
    int32_t visibleOffset = ByteToChar(side, point);
    return CharToByte(side, visibleOffset, kAdjustTagHead);
}

}  // namespace

// Makes one cut on the source side. The flag does two jobs: 1 also asks SplitSentence for a line
// break entry between the parts, and 0 selects side 1 in any direction.
int16_t BilingualDocument::BreakSentence(int32_t position, int32_t n, int16_t mode, int16_t flag) {
    const int16_t sourceSide = (direction_ == kDirectionEJ || flag == 0) ? 1 : 0;
    int32_t entry = EntryOf(position, mode);
    int16_t status = FlushEditBuffer(1);
    if (status < 0) return status;
    SideView side = View(entry, sourceSide, 0);
    if (!side.valid()) return kErrBadArgument;
    status = SplitSentence(entry, BreakPointOf(side, n), sourceSide, flag, 1);
    if (status < 0) return status;
    return FlushEditBuffer(1);
}

// Returns the number of cuts made, 0 when the sentence fits, has marks or cannot be cut, or a
// negative status. The cuts are all worked out on the untouched text first; then the pieces behind
// the first are inserted as entries, and at the end the original entry is shortened to the first
// piece.
int32_t BilingualDocument::BreakSentenceIntoPieces(int32_t position, int32_t n, int16_t type,
                                                   int16_t mode, int16_t flag) {
    const int16_t sourceSide = (direction_ == kDirectionEJ || flag == 0) ? 1 : 0;
    const bool visibleOnly = type == 1 || type == 3;
    const int32_t entry = EntryOf(position, mode);
    if (!tables_ || entry < 1 || entry > GetEntryCount()) return kErrBadArgument;
    int16_t status = FlushEditBuffer(1);
    if (status < 0) return status;
    SideView view = View(entry, sourceSide, 0);
    if (!view.valid()) return kErrBadArgument;
    int32_t restChars = CountChars(view, visibleOnly, false);
    if (restChars <= n) return 0;
    // Marks would follow each piece and move the cuts: marked sentences break piece by
    // piece.
    if (view.alignment != nullptr && view.alignment[0] > 0) return 0;

    // The cuts that breaking the rest again and again would make, found on the rest in
    // place: the rest is never copied, so the whole break is linear in the sentence.
    std::vector<int32_t> cuts;
    for (int32_t start = 0; restChars > n;) {
        const SideView rest{view.text + start, view.words + start, view.length - start, nullptr};
        const int32_t point = BreakPointOf(rest, n);
        // A cut at 0 or at the end of the rest makes no progress, and the loop would not finish
        // without this exit.
        if (point <= 0 || point >= rest.length) break;  // the rest cannot be cut further
        restChars -= CountChars(SideView{rest.text, rest.words, point, nullptr}, visibleOnly, false);
        start += point;
        cuts.push_back(start);
    }
    if (cuts.empty()) return 0;

    status = PruneAlignment(entry, 0, 0, 0);
    if (status >= 0) status = FlushEditBuffer(1);
    if (status < 0) return status;
    // The inserts below change the tables, so the pieces are cut from an owned copy and not from
    // the view.
    const SideCopy whole = CopyOf(View(entry, sourceSide, 0));
    const int32_t fullLength = static_cast<int32_t>(whole.text.size());
    const uint16_t flags = static_cast<uint16_t>(GetSentenceFlags(entry, 0));
    const uint16_t pieceFlags = static_cast<uint16_t>(flags & ~(kFlagEnglishDefault | kFlagLocked));

    int32_t after = entry;
    for (size_t k = 0; k < cuts.size(); ++k) {
        const int32_t from = cuts[k];
        // With 100 bytes and cuts at 40 and 75 the pieces are 40 to 75 and 75 to 100, and the
        // entry itself keeps 0 to 40.
        const int32_t to = k + 1 < cuts.size() ? cuts[k + 1] : fullLength;
        // The piece goes in beside the one before it, so that the two share the one copy
        // of the original text; the line break between comes after.
        const char* original = GetOriginalText(after, 0);
        status = InsertSentence(after, "", "", "", pieceFlags, 0, 0, original ? original : "", 1);
        if (status >= 0) {
            status = InsertTextWithAttributes(after + 1, 0, sourceSide, whole.text.data() + from,
                                              whole.words.data() + from, to - from, 0, 0);
        }
        if (status >= 0) editBuffers_->SetFlags(pieceFlags, 0, 1);
        if (status >= 0) status = FlushEditBuffer(1);
        if (status >= 0 && flag == 1) {
            // The break goes in behind the previous piece and pushes the new one down. From entry
            // 5 the piece is first 6, then the break takes 6 and the piece becomes 7, so after has
            // to advance twice.
            status = InsertSentence(after, "\n", "\n", "\n", kFlagNotTarget, 0, 0, "", 1);
            ++after;
        }
        if (status < 0) return status;
        ++after;
    }
    // One deletion from the first cut to the end, made after each piece is stored, takes away what
    // the pieces now hold.
    const int32_t removed = DeleteRange(entry, cuts.front(), sourceSide, fullLength - cuts.front(), 0, 0);
    if (removed < 0) return removed;
    status = FlushEditBuffer(1);
    if (status < 0) return status;
    return static_cast<int32_t>(cuts.size());
}

namespace {

// Marks keep 16-bit offsets, so nothing past this offset of a rest is ever marked.
constexpr int32_t kMarkReach = 0x7FFF;
// Room kept in a window beyond the marks' reach and beyond a piece's characters.
constexpr int32_t kWindowMargin = 64;
// What a window takes in from the held text at once, beyond what it needs.
constexpr int32_t kWindowRefill = 16 * 1024;

}  // namespace

// Returns the number of cuts, or a negative status. With remark set, the rest is marked again
// before each further cut. lastMarked tells the caller whether the last rest was left with its new
// marks; it stays false when nothing was cut or when marking failed.
int32_t BilingualDocument::BreakMarkedSentenceIntoPieces(int32_t position, int32_t n, int16_t type,
                                                         int16_t mode, int16_t flag, bool remark,
                                                         bool markup, bool* lastMarked) {
    // Marking the whole rest and copying it at every piece would take time in the square
    // of the sentence's length. Each piece is instead broken off a window at the head of
    // the rest, the text beyond held aside and taken back in as the window shrinks. The
    // window gives the marks and the cut the whole rest gives: it reaches past every
    // offset a mark can hold, and past the ">" of every tag opening in it; it ends
    // neither inside a double-byte character nor after a blank, so that the attribute
    // words rebuilt on it are those rebuilt on the whole rest; and it holds more than a
    // piece's characters.
    if (lastMarked) *lastMarked = false;
    const int16_t sourceSide = (direction_ == kDirectionEJ || flag == 0) ? 1 : 0;
    const bool visibleOnly = type == 1 || type == 3;
    int32_t entry = EntryOf(position, mode);
    if (!tables_ || entry < 1 || entry > GetEntryCount()) return kErrBadArgument;
    int16_t status = FlushEditBuffer(1);
    if (status < 0) return status;
    if (!View(entry, sourceSide, 0).valid()) return kErrBadArgument;
    if (CountChars(View(entry, sourceSide, 0), visibleOnly, false) <= n) return 0;
    int32_t entries = GetEntryCount();
    // The first cut is made on the whole sentence with the marks it already has; the window is set
    // up on what remains.
    status = BreakSentence(entry, n, 0, flag);
    if (status < 0) return status;
    int32_t pieces = 1;
    // The rest lies one entry further on, or two when a line break was put in between. Taking the
    // difference of the entry counts covers both.
    entry += GetEntryCount() - entries;

    const SideCopy rest = CopyOf(View(entry, sourceSide, 0));
    const auto length = static_cast<int32_t>(rest.text.size());
    const std::vector<int32_t> tagEnds =
        remark && markup && importer_ ? importer_->TagEnds(rest.text.data(), length) : std::vector<int32_t>{};
    // Characters from each offset of the rest to its end: as a sentence's count counts
    // them, and those shown, which a cut counts. Past the marks' reach of a window no
    // mark hides any.
    std::vector<int32_t> charsFrom(static_cast<size_t>(length) + 1, 0);
    // Both tables are running sums from the end, with one extra slot of 0 at length. The
    // characters in a stretch from a to b are table[a] - table[b], so no stretch needs counting
    // twice.
    std::vector<int32_t> shownFrom(static_cast<size_t>(length) + 1, 0);
    const SideView whole{rest.text.data(), rest.words.data(), length, nullptr};
    for (int32_t i = length - 1; i >= 0; --i) {
        const auto at = static_cast<size_t>(i);
        const bool counted = whole.Counted(i);
        charsFrom[at] = charsFrom[at + 1] + (counted && (!visibleOnly || whole.Visible(i)) ? 1 : 0);
        shownFrom[at] = shownFrom[at + 1] + (counted && whole.Visible(i) ? 1 : 0);
    }
    // This index only moves forward and is shared by the calls of windowEnd, so each tag is looked
    // at once. It relies on the window end not moving back.
    int32_t scanned = 0;  // tags opening before here close inside the window
    auto windowEnd = [&](int32_t wanted) {
        int32_t to = std::min(wanted, length);
        for (;;) {
            // Moving the end out of a double-byte character or past a blank may let in further
            // tags, and reaching a tag's end may land in such a place again, so the two steps
            // repeat until the end holds still.
            while (to < length && ((rest.words[static_cast<size_t>(to)] & kAttrClassMask) == kAttrTrail ||
                                   (rest.words[static_cast<size_t>(to) - 1] & kAttrClassMask) == kAttrBlank))
                ++to;
            int32_t reach = to;
            for (; scanned < to && !tagEnds.empty(); ++scanned)
                reach = std::max(reach, tagEnds[static_cast<size_t>(scanned)] + 1);
            if (reach <= to) return to;
            to = std::min(reach, length);
        }
    };
    // The window is rest[start, end); what lies behind it is held in `rest`.
    int32_t start = 0;
    // The first window asks for 32767 + 64 + 16384 = 49215 bytes. A shorter rest fits whole, and
    // nothing is then held aside.
    int32_t end = windowEnd(kMarkReach + kWindowMargin + kWindowRefill);
    if (end < length) {
        const int32_t removed = DeleteRange(entry, end, sourceSide, length - end, 0, 0);
        if (removed < 0) return removed;
        if ((status = FlushEditBuffer(1)) < 0) return status;
    }
    // Puts the held text back behind the window, up to `to`.
    auto takeIn = [&](int32_t to) -> int16_t {
        // The entry's side must hold exactly rest[start, end) here, since the held bytes are put
        // in at end - start. The end moves on only after the flush has succeeded.
        if (to <= end) return 0;
        int16_t taken = InsertTextWithAttributes(entry, end - start, sourceSide, rest.text.data() + end,
                                                 rest.words.data() + end, to - end, 0, 0);
        if (taken >= 0) taken = FlushEditBuffer(1);
        if (taken >= 0) end = to;
        return taken;
    };
    auto roomy = [&] {
        // The size test comes first and guarantees that reach is not past end, which keeps both
        // look-ups inside the table. The second test asks for n + 64 shown characters beyond the
        // reach of the marks, where none can be hidden by one.
        const int32_t reach = start + kMarkReach + 1;
        return end - start >= kMarkReach + kWindowMargin &&
               shownFrom[static_cast<size_t>(reach)] - shownFrom[static_cast<size_t>(end)] >= n + kWindowMargin;
    };
    for (;;) {
        while (end < length && !roomy()) {
            // The wanted end lies at least kWindowRefill past the present one, so each round
            // either makes progress or reaches the end of the rest.
            if ((status = takeIn(windowEnd(std::max(end, start + kMarkReach + kWindowMargin) + kWindowRefill))) < 0)
                return status;
        }
        if (remark && ReimportSentenceMarkup(entry, 0, flag) < 0) {
            // Marking the whole rest fails the same way: the caller meets it there.
            if ((status = takeIn(length)) < 0) return status;
            return pieces;
        }
        const SideView view = View(entry, sourceSide, 0);
        // The characters in the window plus those held behind it make the count of the whole rest;
        // once that fits in n, no further cut is needed.
        if (CountChars(view, visibleOnly, false) + charsFrom[static_cast<size_t>(end)] <= n) break;
        if (!markup && (view.alignment == nullptr || view.alignment[0] == 0)) {
            // The marks are behind: the rest breaks whole at once, as a run breaks it.
            if ((status = takeIn(length)) < 0) return status;
            const int32_t more = BreakSentenceIntoPieces(entry, n, type, 0, flag);
            if (more < 0) return more;
            if (lastMarked) *lastMarked = remark;
            return pieces + more;
        }
        entries = GetEntryCount();
        if (BreakSentence(entry, n, 0, flag) < 0) {
            // The caller breaks the whole rest again and meets the failure there.
            if ((status = takeIn(length)) < 0) return status;
            if (lastMarked) *lastMarked = remark;
            return pieces;
        }
        ++pieces;
        entry += GetEntryCount() - entries;
        // Cuts take text from the head only, so the window's end stays where it was and its start
        // follows from the length left. With an end of 49215 and 49100 bytes left, the start is
        // 115.
        start = end - View(entry, sourceSide, 0).length;
    }
    // Whatever is still held exists only in the local copy, so it must go back into the entry
    // before the function reports success.
    if ((status = takeIn(length)) < 0) return status;
    if (lastMarked) *lastMarked = remark;
    return pieces;
}

// Splits at the caret and prepares the undo in a set order: flush, drop the old undo, save the
// caret, copy the entry, and then split. Copying after the flush makes the saved entry include the
// latest typing.
int16_t BilingualDocument::BreakSentenceAtCaret(int32_t position, int32_t offset, int16_t side,
                                                int16_t mode) {
    if (!editor_) return kErrBadArgument;
    MarkModified();
    int16_t status = FlushEditBuffer(1);
    if (status < 0) return status;
    ClearUndo();
    SaveCaret(position, offset, side, mode);
    int32_t entry;
    if (mode == 1) {
        entry = EntryOfSentence(position);
        side = ResolveKind(entry, side, 0);
        insertFirst_ = entry;
        // These are the entries that UndoInsert will remove. In mode 1 the split adds a line break
        // and a second part, so entry 5 leads to the range 5 to 7; in the other mode there is no
        // break and the range is 5 to 6.
        insertLast_ = entry + 2;
        offset = CharToByteOffset(entry, side, offset, 0, kAdjustTagHead);
    } else {
        entry = position;
        side = ResolveKind(entry, side, 0);
        insertFirst_ = position;
        insertLast_ = position + 1;
    }
    if (SaveForUndo(entry, entry, insertUndo_.get()) < 0) return kErrBadArgument;
    SuspendRedraw(true);
    status = SplitSentence(entry, offset, side, mode == 1 ? 1 : 0, 1);
    SuspendRedraw(false);
    if (status < 0) return status;
    int16_t caretSide = mode == 1 ? side : GetDefaultSide(position + 1, 0);
    editor_->SetCaret(position + 1, 0, 0, caretSide, mode, 0);
    // Set after the split has succeeded, so a failed one does not offer itself to Undo.
    undoState_ = kUndoBreak;
    return 0;
}

// ---- Joining --------------------------------------------------------------------------

int16_t BilingualDocument::InsertJoinBlank(int32_t position, int32_t byteOffset, int16_t kind) {
    return InsertTextWithAttributes(position, byteOffset, kind, " ", &kJoinBlankWord, 1, 0, 0);
}

// Puts the other entry's side at the end (or the start) of the survivor's side with a
// blank between two single-byte words. Returns 1 when a blank was put in, 0 when not,
// negative on failure.
int16_t BilingualDocument::AppendSideForJoin(int32_t survivor, int32_t other, int16_t kind,
                                             bool atStart, bool missingCountsSingle) {
    // The incoming side is copied because the insert below changes the tables. When it is empty
    // the survivor is left alone and no blank is considered.
    SideCopy incoming = CopyOf(View(other, kind, 0));
    if (incoming.text.empty()) return 0;
    SideView target = View(survivor, kind, 0);
    const int32_t targetLength = target.valid() ? target.length : 0;
    auto lastVisibleClass = [&](const uint16_t* words, int32_t length) -> int32_t {
        for (int32_t i = length - 1; i >= 0; --i) {
            if (words[i] & kAttrVisible) return words[i] & kAttrClassMask;
        }
        return -1;
    };
    auto firstVisibleClass = [&](const uint16_t* words, int32_t length) -> int32_t {
        for (int32_t i = 0; i < length; ++i) {
            if (words[i] & kAttrVisible) return words[i] & kAttrClassMask;
        }
        return -1;
    };
    // A side with no visible character has class -1; the caller decides whether that counts as a
    // single-byte neighbour. MergeEntries says yes, MergeSentenceRange no.
    auto single = [&](int32_t cls) {
        return cls == kAttrPrintable || (cls < 0 && missingCountsSingle);
    };
    const auto incomingLength = static_cast<int32_t>(incoming.text.size());
    bool blank = false;
    // The neighbouring classes are read before the insert, while the target still has its old
    // ends. An empty target needs no blank.
    if (targetLength > 0) {
        int32_t before;
        int32_t after;
        if (atStart) {
            before = lastVisibleClass(incoming.words.data(), incomingLength);
            after = firstVisibleClass(target.words, targetLength);
        } else {
            before = lastVisibleClass(target.words, targetLength);
            after = firstVisibleClass(incoming.words.data(), incomingLength);
        }
        blank = single(before) && single(after);
    }
    int32_t at = atStart ? 0 : targetLength;
    int16_t status = InsertTextWithAttributes(survivor, at, kind, incoming.text.data(),
                                              incoming.words.data(), incomingLength, 0, 0);
    if (status < 0) return status;
    if (blank) {
        // The blank goes in after the text, at the seam. Joining "dog" behind "cat" puts it at
        // byte 3 and gives "cat dog"; when the other text goes in front, the seam is at that
        // text's own length.
        status = InsertJoinBlank(survivor, atStart ? incomingLength : targetLength, kind);
        if (status < 0) return status;
    }
    return blank ? 1 : 0;
}

int16_t BilingualDocument::MergeSentences(int32_t first, int32_t last) {
    if (AddressMode() == 1) return MergeSentenceRange(first, last);
    return MergeEntries(first, last);
}

// Joins two entries into one of them and deletes the other at the end. Texts go over side by side,
// then marks, flags, original text and record offset. For adjacent entries 4 and 5 the result is
// entry 4, whichever of them survived.
int16_t BilingualDocument::MergeEntries(int32_t a, int32_t b) {
    if (a < 1 || b > GetEntryCount() || a == b) return kErrBadArgument;
    int16_t status = PruneAlignment(b, 0, 0, 1);
    if (status >= 0) status = FlushEditBuffer(1);
    if (status < 0) return status;
    const uint16_t flagsA = static_cast<uint16_t>(GetSentenceFlags(a, 0));
    const uint16_t flagsB = static_cast<uint16_t>(GetSentenceFlags(b, 0));
    const int16_t defaultA = (flagsA & kFlagEnglishDefault) ? 1 : 0;
    const int16_t defaultB = (flagsB & kFlagEnglishDefault) ? 1 : 0;
    int32_t survivor = a;
    int32_t other = b;
    bool atStart = false;
    // When only b has the English default, b survives and a's text is put in front of it, so the
    // reading order stays a, then b.
    if (defaultA == 0 && defaultB == 1) {
        survivor = b;
        other = a;
        atStart = true;
    }
    const uint16_t otherFlags = survivor == a ? flagsB : flagsA;
    // The sides the direction uses, the default side first.
    std::vector<int16_t> sides;
    if (direction_ == kDirectionEJ) {
        sides = {kKindEnglish, kKindOutput};
    } else {
        int16_t p = (defaultA == 0 && defaultB == 0) ? kKindJapanese : kKindEnglish;
        sides = {p, static_cast<int16_t>(p == kKindJapanese ? kKindEnglish : kKindJapanese)};
        if (direction_ == kDirectionJEJ) sides.push_back(kKindOutput);
    }
    // Phrase marks of the other entry move along when both share a default side.
    const int16_t markSide =
        (direction_ == kDirectionEJ ||
         (direction_ == kDirectionJEJ && editor_ && editor_->GetCaretSide() == 1))
            ? kKindEnglish
            : kKindJapanese;
    // Marks are carried only between equal defaults. The other text then goes to the end, so the
    // survivor's old length is the right shift for them.
    auto carried = defaultA == defaultB ? EntriesOf(View(other, markSide, 0).alignment)
                                        : std::vector<std::array<int16_t, 5>>{};
    const int32_t survivorMarkLength = GetCharCount(survivor, markSide, 0, 0);
    int32_t markShift = survivorMarkLength;
    for (size_t i = 0; i < sides.size(); ++i) {
        int16_t kind = sides[i];
        int32_t before = GetCharCount(survivor, kind, 0, 0);
        int16_t blank = AppendSideForJoin(survivor, other, kind, atStart, true);
        if (blank < 0) return blank;
        // The blank at the seam moves the carried marks one byte further.
        if (kind == markSide && blank == 1) markShift = survivorMarkLength + 1;
        if (i == 1 && (otherFlags & kFlagNotTarget)) {
            // The line break or tab of a non-target entry does not join the text.
            int32_t added = GetCharCount(survivor, kind, 0, 0) - before;
            if (added > 0) {
                int32_t result = DeleteRange(survivor, atStart ? 0 : before, kind, added, 0, 0);
                if (result < 0) return static_cast<int16_t>(result);
            }
        }
    }
    // The joined side is still in the edit buffer at this point, and the marks are appended to it
    // directly; the flush further down stores them.
    if (!carried.empty() && editBuffers_->position() >= 1) {
        EditBuffers::Side& side = editBuffers_->SideOf(markSide);
        for (const auto& mark : carried) {
            // A full array drops the remaining marks, and a mark that ends before it starts is not
            // carried.
            if (side.Count() >= kMaxAlignmentEntries || mark[2] < mark[1]) continue;
            int16_t* e = side.Entry(side.Count());
            e[0] = mark[0];
            e[1] = static_cast<int16_t>(mark[1] + markShift);
            e[2] = static_cast<int16_t>(mark[2] + markShift);
            // A negative value means the offset is not set, as in AddMark, and must not be shifted
            // into a real one. With a shift of 21, a mark from 3 to 7 becomes 24 to 28 and its -1
            // stays -1.
            e[3] = mark[3] >= 0 ? static_cast<int16_t>(mark[3] + markShift) : mark[3];
            e[4] = mark[4] >= 0 ? static_cast<int16_t>(mark[4] + markShift) : mark[4];
            side.Count() = static_cast<int16_t>(side.Count() + 1);
        }
    }
    uint16_t flags = 0;
    // English default and lock pass on if either entry has them; the result is no target only when
    // neither entry was one.
    if (defaultA || defaultB) flags |= kFlagEnglishDefault;
    if ((flagsA | flagsB) & kFlagLocked) flags |= kFlagLocked;
    if ((flagsA & kFlagNotTarget) && (flagsB & kFlagNotTarget)) flags |= kFlagNotTarget;
    const char* survivorOriginal = GetOriginalText(survivor, 0);
    if (survivorOriginal == nullptr || survivorOriginal[0] == 0) {
        const char* otherOriginal = GetOriginalText(other, 0);
        std::string copy = otherOriginal ? otherOriginal : "";
        SetOriginalText(survivor, copy.c_str(), 0, 0);
    }
    // A survivor without a slot 1 record takes over the other's offset. This has to come before
    // the other entry is deleted.
    if (GetWorkRecordOffset(survivor, 0, 1) < 0 && GetWorkRecordOffset(other, 0, 1) >= 0) {
        SetWorkRecordOffset(survivor, GetWorkRecordOffset(other, 0, 1), 0, 0, 1);
    }
    status = FlushEditBuffer(1);
    if (status >= 0) status = PruneAlignment(survivor, 0, 0, 0);
    if (status >= 0) {
        // Flags go in last and are flushed on their own, so the text and mark edits above cannot
        // change them.
        LoadForEdit(survivor, 0, 0, 0, 0, 1);
        editBuffers_->SetFlags(flags, 0, 1);
        status = FlushEditBuffer(1);
    }
    if (status >= 0) status = DeleteSentence(other, 0);
    if (editor_) editor_->NotifyDialog(1);
    return status;
}

// Joins the entries behind first into first, side by side, and deletes them at the end. Unlike
// MergeEntries it keeps the first entry whatever the default sides are, and adds text at the end
// only.
int16_t BilingualDocument::MergeSentenceRange(int32_t first, int32_t last) {
    if (first < 1 || last > GetEntryCount() || last <= first) return kErrBadArgument;
    const int16_t output = direction_ == kDirectionEJ ? kKindOutput : kKindEnglish;
    const int16_t source = direction_ == kDirectionEJ ? kKindEnglish : kKindJapanese;
    const int32_t before = GetCharCount(first, output, 3, 0);
    const char* firstOriginal = GetOriginalText(first, 0);
    // These three questions are settled before the loop. If first lacks an original text or a
    // record, each joined entry that supplies one replaces what an earlier entry gave.
    const bool takeOriginal = firstOriginal == nullptr || firstOriginal[0] == 0;
    const bool takeJE = GetWorkRecordOffset(first, 0, 1) < 0;
    const bool takeEJ = direction_ == kDirectionJEJ && GetWorkRecordOffset(first, 0, 0) < 0;
    auto isLineBreak = [&](int32_t entry, int16_t kind) {
        const char* text = GetText(entry, kind, 0);
        return text != nullptr && std::strcmp(text, "\n") == 0;
    };
    int16_t status = 0;
    for (int32_t i = first + 1; i <= last && status >= 0; ++i) {
        status = PruneAlignment(i, 0, 0, 0);
        if (status >= 0) status = FlushEditBuffer(1);
        if (status < 0) break;
        uint16_t flags = static_cast<uint16_t>(GetSentenceFlags(i, 0));
        if (flags & kFlagNotTarget) {
            bool other = direction_ == kDirectionEJ ? isLineBreak(i, kKindOutput)
                         : direction_ == kDirectionJE
                             ? isLineBreak(i, kKindJapanese)
                             : (isLineBreak(i, kKindJapanese) || isLineBreak(i, kKindOutput));
            // A pure line break between the sentences adds nothing to the joined text. It is
            // skipped here but still falls to the deletion at the end.
            if (isLineBreak(i, kKindEnglish) && other) continue;
        }
        // A first entry that was no target takes the flags of the first real sentence joined to
        // it, otherwise the joined text would be left out of translation.
        if ((GetSentenceFlags(first, 0) & kFlagNotTarget) && !(flags & kFlagNotTarget)) {
            LoadForEdit(first, 0, 0, 0, 0, 1);
            editBuffers_->SetFlags(flags, 0, 1);
        }
        const int32_t insertAt = GetCharCount(first, source, 0, 0);
        auto marks = EntriesOf(View(i, source, 0).alignment);
        int16_t blank = AppendSideForJoin(first, i, source, false, false);
        if (blank < 0) {
            status = blank;
            break;
        }
        if (!marks.empty() && editBuffers_->position() >= 1) {
            EditBuffers::Side& side = editBuffers_->SideOf(source);
            // With 30 bytes before the join and a blank put in, the marks move by 31. insertAt was
            // measured before the text was added for this reason.
            int32_t shift = insertAt + blank;
            for (const auto& mark : marks) {
                if (side.Count() >= kMaxAlignmentEntries || mark[2] < mark[1]) continue;
                int16_t* e = side.Entry(side.Count());
                e[0] = mark[0];
                e[1] = static_cast<int16_t>(mark[1] + shift);
                e[2] = static_cast<int16_t>(mark[2] + shift);
                e[3] = mark[3] >= 0 ? static_cast<int16_t>(mark[3] + shift) : mark[3];
                e[4] = mark[4] >= 0 ? static_cast<int16_t>(mark[4] + shift) : mark[4];
                side.Count() = static_cast<int16_t>(side.Count() + 1);
            }
        }
        blank = AppendSideForJoin(first, i, output, false, false);
        if (blank >= 0 && direction_ == kDirectionJEJ) {
            blank = AppendSideForJoin(first, i, kKindOutput, false, false);
        }
        if (blank < 0) {
            status = blank;
            break;
        }
        if (takeOriginal) {
            const char* original = GetOriginalText(i, 0);
            std::string copy = original ? original : "";
            SetOriginalText(first, copy.c_str(), 0, 0);
        }
        if (takeJE && GetWorkRecordOffset(i, 0, 1) >= 0) {
            SetWorkRecordOffset(first, GetWorkRecordOffset(i, 0, 1), 0, 0, 1);
        }
        if (takeEJ && GetWorkRecordOffset(i, 0, 0) >= 0) {
            SetWorkRecordOffset(first, GetWorkRecordOffset(i, 0, 0), 0, 0, 0);
        }
    }
    if (status < 0) return status;
    status = FlushEditBuffer(1);
    if (status < 0) return status;
    // A translation that grew by the join is the user's own: keep it from the next run.
    if (before > 0 && GetCharCount(first, output, 3, 0) > before) {
        LoadForEdit(first, 0, 0, 0, 0, 1);
        editBuffers_->SetFlags(editBuffers_->flags() | kFlagLocked, 0, 1);
    }
    status = PruneAlignment(first, 0, 0, 0);
    if (status >= 0) status = FlushEditBuffer(1);
    // Deleting from the back keeps the lower entry numbers valid. It starts only after the joined
    // entry has been stored.
    for (int32_t i = last; i > first && status >= 0; --i) status = DeleteSentence(i, 0);
    return status;
}

int16_t BilingualDocument::JoinWithPrevious(int32_t position, int16_t side, int16_t mode) {
    if (!editor_) return kErrBadArgument;
    int32_t second = mode == 1 ? EntryOfSentence(position) : position;
    int32_t first = mode == 1 ? EntryOfSentence(position - 1) : position - 1;
    // The second entry must lie behind the first. In mode 1 there may be a line break entry
    // between the two; it then belongs to the saved and merged range.
    if (position < 2 || first < 1 || second <= first) return kErrBadArgument;
    side = ResolveKind(second, side, 0);
    MarkModified();
    int16_t status = FlushEditBuffer(1);
    if (status < 0) return status;
    ClearUndo();
    SaveCaret(position, 0, side, mode);
    // Saved before the pruning below, so that undo brings back the entries with the marks they
    // had.
    status = SaveForUndo(first, second, insertUndo_.get());
    if (status < 0) return status;
    insertFirst_ = first;
    insertLast_ = second;
    status = PruneAlignment(second, 0, 0, 1);
    if (status >= 0) status = FlushEditBuffer(1);
    if (status < 0) return status;
    int32_t secondLength;
    if (mode == 0) {
        SetSentenceFlags(second, static_cast<uint16_t>(GetSentenceFlags(second, 0)), 0, 0);
        secondLength = GetCharCount(second, side, 0, 0);
    } else {
        // Measured before the join, with the same counting type that measures the joined text
        // below; the difference between the two is the seam.
        secondLength = GetCharCount(second, side, 3, 0);
    }
    SuspendRedraw(true);
    status = MergeSentences(first, second);
    SuspendRedraw(false);
    if (status < 0) return status;
    int16_t caretSide = mode == 1 ? side : GetDefaultSide(first, 0);
    int32_t joined =
        mode == 1 ? GetCharCount(first, side, 3, 0) : GetCharCount(first, caretSide, 0, 0);
    // The caret goes to the seam, counted from the end so that an inserted blank falls before it:
    // a joined length of 50 and a second sentence of 20 give 30.
    editor_->SetCaret(position - 1, joined - secondLength, 0, caretSide, mode, 0);
    undoState_ = kUndoJoin;
    return 0;
}

// ---- Deleting a selection -------------------------------------------------------------

int16_t BilingualDocument::DeleteSelection(int32_t startPosition, int32_t startOffset,
                                           int16_t startSide, int32_t endPosition,
                                           int32_t endOffset, int16_t endSide, int16_t mode) {
    if (!editor_) return kErrBadArgument;
    // The index lookups below take a position outside the document for the first or
    // the last sentence, and would delete text nobody selected.
    const int32_t limit = (mode & ~kWholeEntryFlag) == 0 ? GetEntryCount() : GetSentenceCount();
    if (startPosition < 1 || endPosition < 1 || startPosition > limit || endPosition > limit)
        return kErrBadArgument;
    MarkModified();
    int16_t status = FlushEditBuffer(1);
    if (status < 0) return status;
    ClearUndo();
    // The flag travels inside mode and is taken off here, so the comparisons below see the plain
    // mode.
    const bool whole = (mode & kWholeEntryFlag) != 0;
    mode = static_cast<int16_t>(mode & ~kWholeEntryFlag);
    if (whole && mode == 0) {
        startOffset = CharToByteOffset(startPosition, startSide, startOffset, 0, kAdjustTagHead);
        endOffset = CharToByteOffset(endPosition, endSide, endOffset, 0, kAdjustTagHead);
    }
    // In mode 0 a selection that starts and ends in the same entry is treated as one text even
    // when the sides differ, and the deletion then runs on the start side.
    const bool withinOneText = (startPosition == endPosition && startSide == endSide) ||
                               (mode == 0 && !whole && startPosition == endPosition);
    if (withinOneText) {
        SaveCaret(startPosition, startOffset, startSide, mode);
        int32_t entry = EntryOf(startPosition, mode);
        status = SaveForUndo(entry, entry, deleteUndo_.get());
        if (status < 0) return status;
        deleteFirst_ = deleteLast_ = entry;
        int32_t result =
            DeleteRange(startPosition, startOffset, startSide, endOffset - startOffset, mode, 0);
        if (result < 0) return static_cast<int16_t>(result);
        // Kind 0 makes UndoDelete remove the changed entry and put the saved copy in its place.
        undoKind_ = 0;
        editor_->ClearSelection(1);
        editor_->RedrawSentence(startPosition, startOffset, startSide, 0, 1);
        if (whole) editor_->HandOffCaret(startPosition, startOffset, startSide, mode);
        undoState_ = kUndoDelete;
        return 0;
    }
    SaveCaret(startPosition, mode == 0 ? startOffset : 0, startSide, mode);
    int32_t first;
    int32_t last;
    if (mode == 0) {
        first = startPosition;
        last = endPosition;
    } else {
        // A selection touching the first or last sentence is widened to the first or last entry,
        // so entries in front of or behind the sentences go with it.
        first = startPosition <= 1 ? 1 : EntryOfSentence(startPosition);
        last = endPosition >= GetSentenceCount() ? GetEntryCount() : EntryOfSentence(endPosition);
    }
    status = SaveForUndo(first, last, deleteUndo_.get());
    if (status < 0) return status;
    deleteFirst_ = first;
    deleteLast_ = last;
    SuspendRedraw(true);
    // Redrawing is suspended from here on, and this helper switches it back on; each failing
    // return below has to go through it.
    auto fail = [&](int32_t result) {
        SuspendRedraw(false);
        return static_cast<int16_t>(result);
    };
    bool removedEntries = false;
    if (whole) {
        editor_->TakeFocus();
        undoKind_ = 1;
        status = DeleteSentence(first, 0);
        if (status < 0) return fail(status);
        removedEntries = true;
    } else if (mode == 0) {
        // A selection across entries keeps the head of the first and the tail of the last. Both
        // are trimmed on their default sides, the entries between are deleted, and the two
        // remaining are merged, leaving one entry for UndoDelete to replace.
        undoKind_ = 3;
        int16_t startDefault = GetDefaultSide(first, 0);
        int32_t startLength = GetCharCount(first, startDefault, 0, 0);
        int32_t result =
            DeleteRange(first, startOffset, startDefault, startLength - startOffset, 0, 0);
        if (result < 0) return fail(result);
        int16_t endDefault = GetDefaultSide(last, 0);
        result = DeleteRange(last, 0, endDefault, endOffset, 0, 0);
        if (result < 0) return fail(result);
        // Once the last entry's default side is empty, its counterpart is emptied too; otherwise
        // the translation of deleted text would be joined to the first entry.
        if (GetCharCount(last, endDefault, 0, 0) == 0) {
            int16_t otherSide;
            if (direction_ == kDirectionEJ) {
                otherSide = endDefault == kKindEnglish ? kKindOutput : kKindEnglish;
            } else if (direction_ == kDirectionJE) {
                otherSide = endDefault == kKindJapanese ? kKindEnglish : kKindJapanese;
            } else {
                otherSide = endDefault == kKindJapanese  ? kKindEnglish
                            : endDefault == kKindEnglish ? kKindOutput
                                                         : kKindJapanese;
            }
            int32_t otherLength = GetCharCount(last, otherSide, 0, 0);
            result = DeleteRange(last, 0, otherSide, otherLength, 0, 0);
            if (result < 0) return fail(result);
        }
        status = FlushEditBuffer(1);
        if (status < 0) return fail(status);
        for (int32_t i = last - 1; i > first; --i) {
            status = DeleteSentence(i, 0);
            if (status < 0) return fail(status);
        }
        if (last > first) {
            // With the entries between gone, the last one has moved up to first + 1, whatever its
            // number was.
            status = MergeEntries(first, first + 1);
            if (status < 0) return fail(status);
        }
        deleteFirst_ = first;
        deleteLast_ = last;
    } else if (startSide == endSide) {
        undoKind_ = 0;
        for (int32_t entry = first; entry <= last; ++entry) {
            // One side is blanked and the entries stay, so the other side keeps its place. Line
            // breaks and other non-targets are left as they are.
            if (GetSentenceFlags(entry, 0) & kFlagNotTarget) continue;
            status = SetText(entry, startSide, "", 0, 1, 0, 1);
            if (status < 0) return fail(status);
        }
    } else {
        undoKind_ = 1;
        if (direction_ == kDirectionJEJ && (startSide == 1 || endSide == 1)) {
            for (int32_t entry = first; entry <= last; ++entry) {
                if (GetSentenceFlags(entry, 0) & kFlagNotTarget) continue;
                status = SetText(entry, startSide, "", 0, 1, 0, 1);
                if (status >= 0) status = SetText(entry, endSide, "", 0, 1, 0, 1);
                if (status < 0) return fail(status);
            }
        } else {
            for (int32_t entry = last; entry >= first; --entry) {
                status = DeleteSentence(entry, 0);
                if (status < 0) return fail(status);
            }
            removedEntries = true;
        }
    }
    status = FlushEditBuffer(1);
    if (status < 0) return fail(status);
    // The document is not left without a sentence. The empty one put in here is recorded as kind
    // 2, so that UndoDelete takes it out before restoring the rest.
    if (removedEntries && GetSentenceCount() == 0) {
        status = InsertSentence(0, "", "", "", 0, 0, 0, "", 1);
        if (status < 0) return fail(status);
        undoKind_ = 2;
    }
    editor_->ClearSelection(1);
    if (mode == 1 || whole) {
        // The deletion may have left fewer sentences than the start position, so the caret is held
        // to the last one.
        editor_->SetCaret(std::min(startPosition, GetSentenceCount()), 0, 0, startSide, mode, 0);
    } else {
        int32_t caretEntry = std::min(startPosition, GetEntryCount());
        editor_->SetCaret(caretEntry, startOffset, 0, GetDefaultSide(caretEntry, 0), mode, 0);
    }
    SuspendRedraw(false);
    undoState_ = kUndoDelete;
    return 0;
}

// ---- Undo -----------------------------------------------------------------------------

void BilingualDocument::ClearUndo() {
    // While a group is open this does nothing, so edits inside the group that clear the undo
    // cannot throw away the entries saved at its start.
    if (!editor_ || undoState_ == 0 || undoGroupOpen_) return;
    undoState_ = 0;
    if (deleteUndo_) deleteUndo_->Reset(0);
    if (insertUndo_) insertUndo_->Reset(0);
    deleteFirst_ = deleteLast_ = -1;
    insertFirst_ = insertLast_ = -1;
    ResetSavedCaret();
}

// Starts a run of edits that one undo takes back together. Entries from the given one to the end
// of the document are saved, since the edits may change how many there are. Groups do not nest: a
// second call is refused until EndUndoGroup.
int16_t BilingualDocument::BeginUndoGroup(int32_t position, int32_t offset, int16_t side, int16_t mode) {
    if (!editor_ || !tables_ || undoGroupOpen_) return kErrBadArgument;
    int16_t status = FlushEditBuffer(1);
    if (status < 0) return status;
    ClearUndo();
    const int32_t first = std::max(EntryOf(position, mode), 1);
    const int32_t last = GetEntryCount();
    if (first > last) return kErrBadArgument;
    status = SaveForUndo(first, last, insertUndo_.get());
    if (status < 0) return status;
    SaveCaret(position, offset, side, mode);
    insertFirst_ = first;
    insertLast_ = last;
    undoGroupOpen_ = true;
    return 0;
}

void BilingualDocument::EndUndoGroup(bool changed) {
    if (!undoGroupOpen_) return;
    FlushEditBuffer(1);
    undoGroupOpen_ = false;
    // The kept entries come back as a paste's do: those now in their place go.
    undoState_ = kUndoPaste;
    // ClearUndo does nothing while the group is open or the state is 0. The flag was therefore
    // reset and a state set before this call, without which the saved entries would stay behind.
    if (!changed) ClearUndo();
}

// Copies the entries into the undo tables, numbered from 1: saving 5 to 7 gives 1 to 3. The loop
// runs once even if last is below first. Edits still in the edit buffer are not seen, so callers
// flush beforehand.
int16_t BilingualDocument::SaveForUndo(int32_t first, int32_t last, SentenceTables* tables) {
    if (tables == nullptr || !tables_) return kErrBadArgument;
    int16_t status = tables->Reset(0);
    if (status < 0) return status;
    const SentenceTables& from = *tables_;
    for (int32_t entry = first; entry <= std::max(first, last); ++entry) {
        const SentenceIndexEntry* e = from.index().Entry(entry);
        if (e == nullptr) return kErrBadArgument;
        status = tables->InsertEntry(
            tables->index().count(), 0, e->flags, e->hint, e->jeRecordOffset, from.Original(entry),
            from.Text(entry, 0), from.Attributes(entry, 0), from.Alignment(entry, 0),
            from.Text(entry, 1), from.Attributes(entry, 1), from.Alignment(entry, 1),
            from.Text(entry, 12), from.Attributes(entry, 12), from.Alignment(entry, 12));
        if (status < 0) return status;
        // Both record offsets come back with the entry: the EJ record must not be lost,
        // nor replaced by an offset into the other work file.
        tables->index().SetWorkOffset(tables->index().count(), e->ejRecordOffset, 0);
    }
    return 0;
}

// Puts the saved entries back behind the entry named by after and then empties the undo tables, so
// a saved set serves once. With after = 4 the first one becomes entry 5. Callers remove what
// stands in their place first.
int16_t BilingualDocument::RestoreFromUndo(int32_t after, SentenceTables* tables) {
    if (tables == nullptr || !tables_) return kErrBadArgument;
    // A pending edit belongs to an entry that is being replaced; flushed later it would overwrite
    // the restored text.
    DiscardEditBuffer();
    int16_t status = 0;
    const int32_t count = tables->index().count();
    for (int32_t entry = 1; entry <= count && status >= 0; ++entry) {
        const SentenceIndexEntry* e = tables->index().Entry(entry);
        int32_t at = after + entry - 1;
        status = tables_->InsertEntry(
            at, 0, e->flags, e->hint, e->jeRecordOffset, tables->Original(entry),
            tables->Text(entry, 0), tables->Attributes(entry, 0), tables->Alignment(entry, 0),
            tables->Text(entry, 1), tables->Attributes(entry, 1), tables->Alignment(entry, 1),
            tables->Text(entry, 12), tables->Attributes(entry, 12), tables->Alignment(entry, 12));
        if (status >= 0) tables_->index().SetWorkOffset(at + 1, e->ejRecordOffset, 0);
    }
    tables->Reset(0);
    return status;
}

int16_t BilingualDocument::UndoEditBuffer() {
    if (!editor_) return kErrBadArgument;
    if (editBuffers_->position() >= 1) {
        // Position, offset, side and mode are read before the discard, since the buffer no longer
        // describes the sentence after it.
        int32_t position = editBuffers_->position();
        int32_t offset = editBuffers_->caretOffset();
        int16_t side = editBuffers_->caretSide();
        int16_t mode = editBuffers_->mode();
        DiscardEditBuffer();
        editor_->RedrawAll();
        int16_t variant = layoutWord_ & 0x0F;
        if (variant == 0 || variant == 1) {
            SideView view = View(position, side, mode);
            int32_t byte = mode == 1 ? CharToByte(view, offset, kAdjustNone) : offset;
            // The stored text may differ from the discarded one, and the old offset can fall on
            // the second half of a double-byte character. One step on takes the caret past it.
            if (view.valid() && byte > 0 && byte < view.length &&
                (view.words[byte] & kAttrClassMask) == kAttrTrail) {
                ++offset;
            }
            editor_->SetCaret(position, offset, 0, side, mode, 0);
        } else {
            editor_->Beep();
        }
    }
    undoState_ &= ~kUndoEditBuffer;
    editor_->ClearSelection(1);
    editor_->RedrawAll();
    return 0;
}

int16_t BilingualDocument::UndoDelete() {
    if (!editor_) return kErrBadArgument;
    SuspendRedraw(true);
    int16_t status = 0;
    // The kind tells what the deletion left behind, which must go before the saved entries return:
    // kind 3 left a single merged entry, kind 0 left its entries in place with text removed, and
    // kind 2 left an empty sentence.
    switch (undoKind_) {
        case 3:
            status = DeleteSentence(deleteFirst_, 0);
            break;
        case 0:
            for (int32_t i = deleteLast_; i >= deleteFirst_ && status >= 0; --i) {
                status = DeleteSentence(i, 0);
            }
            break;
        case 1:
            if (direction_ == kDirectionJEJ) {
                for (int32_t i = deleteLast_; i >= deleteFirst_ && status >= 0; --i) {
                    status = DeleteSentence(i, 0);
                }
            }
            break;
        case 2:
            status = DeleteSentence(EntryOfSentence(1), 0);
            break;
        default:
            break;
    }
    if (status >= 0) status = RestoreFromUndo(deleteFirst_ - 1, deleteUndo_.get());
    RestoreCaret();
    SuspendRedraw(false);
    return status;
}

// Removes the entries the edit left, from the back so that the numbers hold, and restores those it
// replaced. A paste that replaced nothing has empty undo tables, and the restore then adds
// nothing.
int16_t BilingualDocument::UndoInsert() {
    if (!editor_) return kErrBadArgument;
    SuspendRedraw(true);
    int16_t status = FlushEditBuffer(1);
    for (int32_t i = insertLast_; i >= insertFirst_ && status >= 0; --i) {
        status = DeleteSentence(i, 0);
    }
    if (status >= 0) status = RestoreFromUndo(insertFirst_ - 1, insertUndo_.get());
    RestoreCaret();
    SuspendRedraw(false);
    return status;
}

// The join left one entry, so one is deleted here however many entries were saved.
int16_t BilingualDocument::UndoJoin() {
    if (!editor_) return kErrBadArgument;
    SuspendRedraw(true);
    int16_t status = DeleteSentence(insertFirst_, 0);
    if (status >= 0) status = RestoreFromUndo(insertFirst_ - 1, insertUndo_.get());
    RestoreCaret();
    SuspendRedraw(false);
    return status;
}

// Undo is one level deep: the routines that fit the state bits run, then ClearUndo forgets the
// saved entries, so a second call has nothing left to restore.
int16_t BilingualDocument::Undo() {
    if (!editor_) return kErrBadArgument;
    // Only these combinations have a routine that restores them (a deletion may come
    // on top of any of them); for any other, nothing would be undone.
    const int16_t others = static_cast<int16_t>(undoState_ & ~kUndoDelete);
    const bool restorable = others == kUndoEditBuffer || others == kUndoPaste ||
                            others == kUndoBreak || others == kUndoJoin ||
                            (others == 0 && undoState_ != 0);
    if (!restorable) {
        editor_->Beep();
        editor_->ShowStatusMessage(kMsgUndoFailed);
        return kErrBadArgument;
    }
    editor_->TakeFocus();
    int16_t result = 0;
    switch (undoState_ & ~kUndoDelete) {
        case kUndoEditBuffer:
            result = UndoEditBuffer();
            break;
        case kUndoPaste:
        case kUndoBreak:
            result = UndoInsert();
            break;
        case kUndoJoin:
            result = UndoJoin();
            break;
        default:
            break;
    }
    // The deletion is reversed after the other edit, and its status replaces the earlier one in
    // the result.
    if (undoState_ & kUndoDelete) result = UndoDelete();
    ClearUndo();
    editor_->ClearCurrentSentence(1);
    editor_->ShowStatusMessage(kMsgUndoDone);
    editor_->NotifyDialog(1);
    return result;
}

}  // namespace tq

// ---- Pasting and the one-sided line break ---------------------------------------------

namespace tq {

// Pastes either into the sentence, with code -1, or as new entries through the importer. Either
// way it records the entries that UndoInsert has to delete, and saves a copy of one that the paste
// changes or replaces.
int16_t BilingualDocument::InsertClipboardText(const ClipboardInsert& request) {
    if (!editor_ || !importer_ || request.text == nullptr) return kErrBadArgument;
    int16_t status = FlushEditBuffer(1);
    if (status < 0) return status;
    ClearUndo();
    SaveCaret(request.position, request.offset, request.side, request.mode);
    importer_->SegmentText(request.text, request.length);
    const int16_t importSide =
        (direction_ == kDirectionEJ || (direction_ == kDirectionJEJ && request.side == 1)) ? 1 : 0;
    // Inserts behind the entry given as after and returns how many entries were added; callers
    // take zero or less as failure. The request's code selects the importer routine.
    auto import = [&](int32_t after, int16_t sideKind, int16_t addressing) -> int32_t {
        switch (request.code) {
            case 0:
            case 1:
            case 4:
                return importer_->ImportSideText(request.length, request.text, after, sideKind,
                                                 addressing);
            case 2:
            case 5:
            case 6:
                return importer_->ImportBilingualText(request.length, request.text, after, 2,
                                                      addressing, request.code);
            default:
                return importer_->ImportText(request.length, request.text, after, addressing, 0);
        }
    };
    if (request.code == -1) {
        int32_t entry = request.mode == 1 ? EntryOfSentence(request.position) : request.position;
        insertFirst_ = insertLast_ = entry;
        status = SaveForUndo(entry, entry, insertUndo_.get());
        if (status >= 0) {
            status = InsertTextAt(request.position, request.offset, request.side, request.text,
                                  request.length, request.mode, 0);
        }
        if (status < 0) {
            ClearUndo();
            return status;
        }
        // Undo accepts one kind of edit besides a deletion. Left set beside the paste bit, the
        // edit buffer bit would make it refuse, so it is cleared before the paste is recorded.
        undoState_ &= ~kUndoEditBuffer;
        editor_->RedrawSentence(request.position, request.offset + request.length, request.side, 0,
                                1);
        editor_->SetCaret(request.position, request.offset + request.length, 0, request.side,
                          request.mode, 0);
        undoState_ |= kUndoPaste;
        return 0;
    }
    int32_t inserted;
    if (request.mode == 0) {
        const int32_t start = request.position;
        insertUndo_->Reset(0);
        insertFirst_ = start;
        bool split = false;
        // With an offset of at least 1 the new entries go behind this one, which is saved and, if
        // the caret is inside its text, split. With offset 0 they go in front and the entry is not
        // touched.
        if (request.offset >= 1) {
            status = SaveForUndo(start, start, insertUndo_.get());
            if (status < 0) return status;
            if (request.offset < GetCharCount(start, GetDefaultSide(start, 0), 0, 0)) {
                status = SplitSentence(start, request.offset, request.side, 0, 1);
                if (status >= 0) status = FlushEditBuffer(1);
                if (status < 0) return status;
                split = true;
            }
            undoState_ &= ~kUndoEditBuffer;
        }
        inserted = import(request.offset >= 1 ? start : start - 1, importSide, 0);
        if (inserted <= 0) {
            ClearUndo();
            return kErrBadArgument;
        }
        // Entry 5 split, with 3 entries inserted, gives 5 + 3 + 1 = 9: the head is 5, the new ones
        // are 6 to 8 and the tail is 9. With offset 0 the new ones are 5 to 7.
        insertLast_ =
            request.offset >= 1 ? start + inserted + (split ? 1 : 0) : start + inserted - 1;
        editor_->SetCaret(insertLast_, 0, 0, GetDefaultSide(insertLast_, 0), 0, 0);
        editor_->RedrawAll();
    } else {
        int32_t entry = EntryOfSentence(request.position);
        // A sentence that is empty on the sides the direction uses is replaced by the paste
        // instead of being left in front of it.
        bool empty = true;
        const int16_t sides[3] = {kKindJapanese, kKindEnglish, kKindOutput};
        for (int16_t kind : sides) {
            if (direction_ == kDirectionEJ && kind == kKindJapanese) continue;
            if (direction_ == kDirectionJE && kind == kKindOutput) continue;
            if (GetCharCount(request.position, kind, 2, 0) > 0) empty = false;
        }
        int32_t after;
        if (empty) {
            status = SaveForUndo(entry, entry, insertUndo_.get());
            if (status >= 0) status = DeleteSentence(entry, 0);
            if (status < 0) return status;
            after = entry - 1;
        } else {
            insertUndo_->Reset(0);
            after = entry;
        }
        // For entry 5 and 3 new entries, an empty 5 is deleted and the range is 5 to 7; a filled
        // one stays and the range is 6 to 8.
        insertFirst_ = after + 1;
        inserted = import(after, request.side, 0);
        if (inserted <= 0) {
            ClearUndo();
            return kErrBadArgument;
        }
        insertLast_ = after + inserted;
        int16_t isSentence = 0;
        // The last inserted entry is counted among all entries, while the caret in this mode needs
        // a sentence number, hence the conversion.
        int32_t lastSentence = SentenceOfEntry(insertLast_, &isSentence);
        editor_->SetCaret(lastSentence, GetCharCount(lastSentence, importSide, 1, 0), 0, importSide,
                          1, 0);
    }
    undoState_ |= kUndoPaste;
    return 0;
}

// Moves one side's text down by a sentence from the caret on, while the other side stays, to bring
// two texts back into step. It checks that there is something to move, may ask the user, makes
// room at the end and leaves the moving to ShiftOneSide.
int16_t BilingualDocument::InsertOneSidedLineBreak(int32_t position, int32_t offset, int16_t side) {
    if (!editor_ || offset < 0) return kErrBadArgument;
    int16_t status = FlushEditBuffer(1);
    if (status < 0) return status;
    const int32_t last = GetSentenceCount();
    const bool lastEmpty = GetCharCount(last, side, 2, 0) == 0;
    if (lastEmpty && position >= last) {
        editor_->ShowStatusText(kOneSidedBreakRefused);
        return 0;
    }
    // The shift unlinks the analysis records of the sentences it touches, so the user is asked
    // once, at the first sentence found to have one. Declining leaves the document unchanged.
    for (int32_t s = position; s <= last; ++s) {
        if (GetWorkRecordOffset(s, 1, 1) >= 0) {
            if (!editor_->AskYesNo(kOneSidedBreakQuestion)) return 0;
            break;
        }
    }
    SuspendRedraw(true);
    int32_t newLast = last;
    // The last sentence's text needs a place to move to. If this side is already empty there, that
    // sentence takes it and no new one is added.
    if (!lastEmpty) {
        status = InsertSentence(GetEntryCount(), "", "", "", 0, 0, 0, "", 1);
        newLast = last + 1;
    }
    if (status >= 0)
        status = ShiftOneSide(position, offset, side, newLast, last, lastEmpty ? 0 : 1);
    MarkModified();
    // The shift saves no entries of its own, and those of an earlier edit would no longer fit the
    // moved text, so the undo is dropped.
    ClearUndo();
    SuspendRedraw(false);
    if (status < 0) return status;
    editor_->SetCaret(position + 1, 0, 0, side, 1, 0);
    return 0;
}

// Works from the end backwards, giving each sentence the side of the one before it, so each text
// is read before it is overwritten. For position 3 and newLast 6, 5 goes to 6, 4 goes to 5, and
// the part of 3 behind the caret goes to 4.
int16_t BilingualDocument::ShiftOneSide(int32_t position, int32_t offset, int16_t side,
                                        int32_t newLast, int32_t, int16_t) {
    int16_t status = FlushEditBuffer(1);
    if (status < 0) return status;
    const int32_t splitByte = CharToByteOffset(position, side, offset, 1, kAdjustTagHead);
    if (offset < 0 || splitByte < 0) return kErrBadArgument;
    for (int32_t d = newLast; d > position && status >= 0; --d) {
        const int32_t g = d - 1;
        // Only the sentence with the caret is cut; from the others the whole side moves.
        SideCopy moved = CopyOf(View(g, side, 1), g == position ? splitByte : 0);
        const char* original = GetOriginalText(g, 1);
        std::string originalCopy = original ? original : "";
        uint16_t flags = static_cast<uint16_t>(GetSentenceFlags(g, 1));
        status = SetText(d, side, "", 1, 0, 0, 1);
        if (status >= 0 && !moved.text.empty()) {
            status = InsertTextWithAttributes(EntryOfSentence(d), 0, side, moved.text.data(),
                                              moved.words.data(),
                                              static_cast<int32_t>(moved.text.size()), 0, 0);
        }
        if (status < 0) break;
        if (side == kKindJapanese) SetOriginalText(d, originalCopy.c_str(), 1, 0);
        // The sides no longer belong together as they were analysed, so the record offset and the
        // marks of all three sides are dropped. The flags come over with the text, with the lock
        // added.
        editBuffers_->SetWorkOffset(-1, 1);
        for (int16_t kind : {kKindJapanese, kKindEnglish, kKindOutput})
            editBuffers_->ClearAlignment(kind);
        editBuffers_->PruneAlignment(0);
        editBuffers_->SetFlags(flags | kFlagLocked, 0, 1);
        status = FlushEditBuffer(1);
    }
    if (status < 0) return status;
    const int32_t entry = EntryOfSentence(position);
    const int32_t length = GetCharCount(entry, side, 0, 0);
    // The moved part is already stored in the next sentence, so it can now be cut from this one.
    // With the caret at the end of the text there is nothing to cut.
    if (splitByte < length) {
        int32_t removed = DeleteRange(entry, splitByte, side, length - splitByte, 0, 0);
        if (removed < 0) return static_cast<int16_t>(removed);
        PruneAlignment(entry, 0, 0, 0);
    }
    SetWorkRecordOffset(entry, -1, 0, 0, 1);
    const int16_t sourceSide = direction_ == kDirectionEJ ? kKindEnglish : kKindJapanese;
    if (side == sourceSide) {
        // At offset 0 the whole text has moved on, so this sentence keeps no original text. With
        // the caret at the end no text moved, and it is the next sentence that gets an empty one.
        if (offset == 0) {
            SetOriginalText(entry, "", 0, 0);
        } else if (splitByte >= length) {
            SetOriginalText(EntryOfSentence(position + 1), "", 0, 0);
        }
    }
    SetSentenceFlags(entry, static_cast<uint16_t>(GetSentenceFlags(entry, 0)), 0, 0);
    return FlushEditBuffer(1);
}

}  // namespace tq
