// Phrase marks, tag marks and correspondence entries of the sentence held.
#include <algorithm>
#include <cstring>

#include "tq/core/sjis_chars.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/edit_buffers.h"
#include "tq/document/result_codes.h"

namespace tq {
namespace {

// The type word has the class in bits 4-7 and a value of 0-15 below it: 0x12 is class 0x10 with
// value 2. Class 0 is a plain phrase, which hides nothing.
constexpr int16_t kClassMask = 0xF0;
// Hides first..headEnd and tailStart..last and leaves the text between visible. With first 0,
// headEnd 2, tailStart 9 and last 12, bytes 0-2 and 9-12 are hidden.
constexpr int16_t kClassHeadTail = 0x10;
// The reverse: headEnd..tailStart is hidden and the text around it, inside the mark, stays
// visible.
constexpr int16_t kClassInner = 0x20;

// An entry is five words: type, first, last, headEnd, tailStart. Offsets count bytes and both ends
// are inclusive, so a one-byte mark has last equal to first, and only a smaller last means empty.
bool IsEmptyEntry(const int16_t* e) {
    return e[2] < e[1];
}
// Only labels the entry, so that a loop over the entries can go on with its index; Compact takes
// it out afterwards.
void Empty(int16_t* e) {
    e[2] = static_cast<int16_t>(e[1] - 1);
}

}  // namespace

// Clamping to the last text byte keeps the terminator word untouched and turns a headEnd of -1
// into a loop that does nothing.
void EditBuffers::ShowHidden(Side& side, int32_t from, int32_t to, bool show) {
    from = std::max(from, 0);
    to = std::min(to, side.length - 1);
    for (int32_t i = from; i <= to; ++i) {
        if (show) {
            side.words[static_cast<size_t>(i)] |= kAttrVisible;
        } else {
            side.words[static_cast<size_t>(i)] &= ~kAttrVisible;
        }
    }
}

// Moves the later entries down by one: with 4 entries and index 1, two are moved. A pointer to the
// removed entry then points at the one that followed it.
void EditBuffers::RemoveEntryAt(Side& side, int index) {
    int16_t count = side.Count();
    std::memmove(side.Entry(index), side.Entry(index + 1),
                 static_cast<size_t>(count - index - 1) * 5 * 2);
    side.Count() = static_cast<int16_t>(count - 1);
}

// Keeps the order of the remaining entries, which the search for the innermost mark depends on.
void EditBuffers::Compact(Side& side) {
    int out = 0;
    for (int i = 0; i < side.Count(); ++i) {
        if (IsEmptyEntry(side.Entry(i))) continue;
        if (out != i) std::memcpy(side.Entry(out), side.Entry(i), 5 * 2);
        ++out;
    }
    side.Count() = static_cast<int16_t>(out);
}

// Adds a mark to the side being marked and returns its index. A new range may lie inside, around
// or beside an existing one but may not cross it. The checks come before the first change, so a
// refusal leaves the entries as they were.
int16_t EditBuffers::AddMark(int16_t type, int16_t first, int16_t last, int16_t headEnd,
                             int16_t tailStart, int16_t quietDuplicate, int16_t clearSelection) {
    Side& side = SideOf(MarkSide());
    int16_t count = side.Count();
    auto refuse = [&](int32_t message) -> int16_t {
        Message(message);
        Beep();
        return kErrBadArgument;
    };
    if (count >= kMaxAlignmentEntries) return refuse(kMsgTooManyPhrases);
    for (int i = 0; i < count; ++i) {
        const int16_t* e = side.Entry(i);
        if (IsEmptyEntry(e)) continue;
        int16_t l = e[1];
        int16_t m = e[2];
        // True when exactly one end of the new range lies inside the old one. Against 5..10, both
        // 8..12 and 3..6 are refused, while 6..8 and 3..12 pass.
        if ((first < l && l <= last && last < m) || (l < first && first <= m && m < last)) {
            return refuse(kMsgPhraseOverlaps);
        }
        if (first == l && last == m) {
            // This 0 reports success; it need not be the index of the equal mark.
            if (quietDuplicate == 1) return 0;
            return refuse(kMsgPhraseDuplicate);
        }
        // Only a range inside such a phrase is refused; one that encloses it is allowed.
        if ((e[0] & 0xFF) == 1 && l <= first && last <= m) {
            return refuse(kMsgPhraseInsideNoTranslate);
        }
    }
    int at = 0;
    while (at < count) {
        const int16_t* e = side.Entry(at);
        // Sorts by first and, where that is equal, puts the longer range first, so an enclosing
        // mark precedes those inside it. With 0..20 and 5..8 present, 5..12 goes between them.
        if (e[1] > first || (e[1] == first && e[2] < last)) break;
        ++at;
    }
    std::memmove(side.Entry(at + 1), side.Entry(at), static_cast<size_t>(count - at) * 5 * 2);
    int16_t* e = side.Entry(at);
    e[0] = type;
    e[1] = first;
    e[2] = last;
    e[3] = headEnd;
    e[4] = tailStart;
    side.Count() = static_cast<int16_t>(count + 1);
    // The translation's entries were made for the old set of marks, so they go, unless the
    // sentence is half locked and the caret is on side 0.
    if (!((flags_ & kFlagHalfLocked) && caretSide_ == 0)) {
        ClearAlignment(TranslationSideOf(MarkSide()));
    }
    SetFlags(flags_ & ~kFlagEnglishDefault, 1, 1);
    DocumentEditor* editor = Editor();
    if (editor && quietDuplicate != 1 && clearSelection) editor->ClearSelection(1);
    if (Direction() == kDirectionJEJ && caretSide_ == 1) {
        // If the half lock is new, SetFlags also turns kFlagEnglishDefault back on, which was
        // switched off just above.
        SetFlags(flags_ | kFlagHalfLocked, 1, 1);
        if (editor) editor->RedrawSentence(position_, caretOffset_, 5, 0, 1);
    }
    return static_cast<int16_t>(at);
}

// Checks the offsets for the class, hides the tag text and then adds the mark. A class other than
// the two tag classes skips the middle part and goes straight to AddMark, with duplicates accepted
// quietly.
int16_t EditBuffers::SetMarkRange(int16_t type, int16_t first, int16_t last, int16_t headEnd,
                                  int16_t tailStart) {
    Side& side = SideOf(MarkSide());
    const int32_t length = side.length + 1;
    auto refuse = [&]() -> int16_t {
        Beep();
        return kErrBadArgument;
    };
    if (first < 0 || first > length || last < 0 || last > length) return refuse();
    auto touches = [&](int32_t from, int32_t to) {
        for (int i = 0; i < side.Count(); ++i) {
            const int16_t* e = side.Entry(i);
            if (IsEmptyEntry(e)) continue;
            // Looks for a mark that begins or ends within the piece to be hidden. For 3..4, a mark
            // 4..8 counts, but 1..9 does not, because it encloses the piece whole.
            if ((e[1] >= from && e[1] <= to) || (e[2] >= from && e[2] <= to)) return true;
        }
        return false;
    };
    int16_t cls = type & kClassMask;
    if (cls == kClassHeadTail) {
        if (headEnd < -1 || headEnd > length || tailStart < 0 || tailStart > length ||
            tailStart < headEnd || (last < headEnd && tailStart < first)) {
            return refuse();
        }
        // Not treated as an error: there is no beep, and the unchanged number of entries is
        // returned.
        if (touches(first, headEnd) || touches(tailStart, last)) return side.Count();
        ShowHidden(side, first, headEnd, false);
        ShowHidden(side, tailStart, last, false);
    } else if (cls == kClassInner) {
        if (headEnd < first || headEnd > last || tailStart < first || tailStart > last ||
            tailStart + 1 < headEnd) {
            return refuse();
        }
        if (touches(first, last)) return side.Count();
        ShowHidden(side, headEnd, tailStart, false);
    }
    return AddMark(type, first, last, headEnd, tailStart, 1, 1);
}

int16_t EditBuffers::SetMarkType(int16_t type, int32_t offset) {
    Side& side = SideOf(MarkSide());
    int found = -1;
    for (int i = 0; i < side.Count(); ++i) {
        const int16_t* e = side.Entry(i);
        // No break here: enclosing marks come first, so the last match is the innermost one. An
        // empty entry cannot match.
        if (e[1] <= offset && offset <= e[2]) found = i;
    }
    if (found < 0) return kErrBadArgument;
    int16_t* e = side.Entry(found);
    if ((e[0] & kClassMask) == kClassInner) return kErrBadArgument;
    // Keeps the class and replaces only the value: 0x12 with type 3 becomes 0x13, so the hidden
    // parts still fit the entry.
    e[0] = static_cast<int16_t>((e[0] & kClassMask) | (type & 0x0F));
    if (DocumentEditor* editor = Editor(); editor && notify_ == 1) {
        editor->RedrawSentence(position_, offset, MarkSide() == kKindEnglish ? 1 : 0, 0, 1);
    }
    return 0;
}

// Removes the innermost mark at offset and shows its tag text again. Returns the number of marks
// left, so 0 is a success; only a negative result means that none was found.
int16_t EditBuffers::RemoveMark(int32_t offset) {
    int16_t markSide = MarkSide();
    Side& side = SideOf(markSide);
    int found = -1;
    for (int i = 0; i < side.Count(); ++i) {
        const int16_t* e = side.Entry(i);
        if (e[1] <= offset && offset <= e[2]) found = i;
    }
    if (found < 0) return kErrBadArgument;
    const int16_t* e = side.Entry(found);
    // Saved now, because RemoveEntryAt overwrites the entry that e points to, and the message
    // below still needs the class.
    int16_t cls = e[0] & kClassMask;
    if (cls == kClassHeadTail) {
        ShowHidden(side, e[1], e[3], true);
        ShowHidden(side, e[4], e[2], true);
    } else if (cls == kClassInner) {
        ShowHidden(side, e[1], e[2], true);
    }
    RemoveEntryAt(side, found);
    ClearAlignment(TranslationSideOf(markSide));
    // In JEJ with the caret on the Japanese text the line above clears only the English side; the
    // output, made from that, has to go as well. In JE this call does nothing.
    ClearAlignment(kKindOutput);
    SetFlags(flags_ & ~kFlagEnglishDefault, 1, 1);
    if (DocumentEditor* editor = Editor(); editor && notify_ == 1) {
        editor->ShowStatusMessage(cls == 0 ? kMsgPhraseRemoved : kMsgTagPhraseRemoved);
        editor->RedrawSentence(position_, offset, 13, 0, 1);
    }
    return side.Count();
}

// Removes tag marks that no longer enclose any visible text and shows their tag text, which would
// otherwise stay hidden with no mark to explain it.
int16_t EditBuffers::DropEmptyMarks() {
    Side& side = SideOf(MarkSide());
    for (int i = 0; i < side.Count(); ++i) {
        int16_t* e = side.Entry(i);
        if (IsEmptyEntry(e)) continue;
        int16_t cls = e[0] & kClassMask;
        // A head and tail pair is empty when the two touch, as with headEnd 4 and tailStart 5. An
        // inner mark is empty when its hidden part fills the whole range.
        bool empty = (cls == kClassHeadTail && e[3] + 1 == e[4]) ||
                     (cls == kClassInner && e[1] == e[3] && e[2] == e[4]);
        if (empty) {
            ShowHidden(side, e[1], e[2], true);
            Empty(e);
        }
    }
    Compact(side);
    return side.Count();
}

// Keeps plain phrases and drops the tag marks, then rebuilds the visibility so that their text
// shows again.
int16_t EditBuffers::PruneAlignment(int16_t resetDefaultSide) {
    int16_t markSide = MarkSide();
    Side& side = SideOf(markSide);
    for (int i = 0; i < side.Count(); ++i) {
        int16_t* e = side.Entry(i);
        // A low byte above 15 means that the class bits are not zero.
        if ((e[0] & 0xFF) > 15) Empty(e);
    }
    Compact(side);
    ClearAlignment(TranslationSideOf(markSide));
    // The final 0 matters: 1 would clear the plain phrases just kept.
    BuildAttributes(markSide, -1, 0);
    if (resetDefaultSide) SetFlags(flags_ & ~kFlagEnglishDefault, 1, 1);
    return side.Count();
}

// Only tag entries hide text, so without them resetting the count is enough, and the words and
// record offsets stay valid.
void EditBuffers::ClearAlignment(int16_t kind) {
    // In JE kind 12 selects the English side, so without this test a call meant for the output
    // would wipe the English entries.
    if (kind == kKindOutput && Direction() == kDirectionJE) return;
    Side& side = SideOf(kind);
    bool hadTags = false;
    for (int i = 0; i < side.Count(); ++i) {
        if ((side.Entry(i)[0] & 0xFF) >= 16) hadTags = true;
    }
    // Reset before BuildAttributes, and after the loop that still needs the old count.
    side.Count() = 0;
    if (!hadTags) return;
    BuildAttributes(kind, -1, 0);
    // The stored analysis record no longer matches the text.
    jeRecordOffset_ = -1;
    ejRecordOffset_ = -1;
    if (DocumentEditor* editor = Editor()) editor->RedrawSentence(position_, 0, 6, 0, 1);
}

// Makes room in the entries for n bytes inserted at from. Inserting 3 bytes into mark 5..10 at 7
// stretches it to 5..13; at 5 it moves to 8..13; at 11 it stays. Unused offsets of -1 lie below a
// from of 0 or more and keep their value.
void EditBuffers::ShiftAlignment(int16_t kind, int32_t from, int32_t n) {
    if (n <= 0) return;
    Side& side = SideOf(kind);
    for (int i = 0; i < side.Count(); ++i) {
        int16_t* e = side.Entry(i);
        if (IsEmptyEntry(e)) continue;
        for (int w = 1; w <= 4; ++w) {
            if (e[w] >= from) e[w] = static_cast<int16_t>(e[w] + n);
        }
    }
}

// Adapts the entries to the removal of n bytes at from. On the side being marked it returns how
// many marks went, including tag marks left without content; on other sides, how many lay wholly
// inside the cut.
int16_t EditBuffers::CutAlignment(int16_t kind, int32_t from, int32_t n, int16_t quiet) {
    if (n <= 0) return 0;
    Side& side = SideOf(kind);
    const int32_t end = from + n - 1;
    bool reachedInto = false;
    int16_t before = side.Count();
    int emptied = 0;
    for (int i = 0; i < side.Count(); ++i) {
        int16_t* e = side.Entry(i);
        if (IsEmptyEntry(e)) continue;
        int32_t first = e[1];
        int32_t last = e[2];
        if (first >= from && last <= end) {
            Empty(e);
            ++emptied;
            continue;
        }
        // Set only for a mark that begins before the cut and loses bytes to it; a mark that loses
        // just its front is shortened silently.
        if (first < from && last >= from) reachedInto = true;
        int32_t lastShift = 0;
        if (last > end) {
            lastShift = n;
        } else if (last >= from) {
            // Counts only the lost bytes. Mark 5..10 with 8..12 cut loses 3 and becomes 5..7. With
            // 2..6 cut, last lies beyond the cut, so it moves by the full 5 and the mark becomes
            // 2..5.
            lastShift = last - (from - 1);
        }
        if (first > end) {
            first -= n;
        } else if (first >= from) {
            first = from;
        }
        e[1] = static_cast<int16_t>(first);
        e[2] = static_cast<int16_t>(last - lastShift);
        for (int w = 3; w <= 4; ++w) {
            // The lower limit stops an offset inside the cut from moving past its start: a headEnd
            // of 6 with 5..8 cut would become 2 but stays at 4, the last byte before the cut.
            if (e[w] >= from)
                e[w] = static_cast<int16_t>(std::max<int32_t>(e[w] - lastShift, from - 1));
        }
    }
    int16_t markSide = MarkSide();
    if (ResolveKind(kind) == ResolveKind(markSide)) {
        // A cut can leave a tag mark with nothing between its tags, so those are dropped here too,
        // and the entries are compacted on the way.
        DropEmptyMarks();
        int16_t dropped = static_cast<int16_t>(before - side.Count());
        // quiet silences only the report of dropped marks; a mark cut into is still reported.
        if ((dropped > 0 && quiet != 1) || reachedInto) {
            Message(kMsgPhraseDeleted);
            Beep();
        }
        if (dropped > 0 || reachedInto) ClearAlignment(TranslationSideOf(markSide));
        return dropped;
    }
    Compact(side);
    return static_cast<int16_t>(emptied);
}

// Replaces the entries of one side with spans: a count, then for each span a colour slot and the
// first and last character. Characters become byte offsets here, so the side's text and words have
// to be final before the call. A count of 0 or less just empties the entries.
int16_t EditBuffers::SetAlignmentFromSpans(const int16_t* spans, int16_t useSourceSide) {
    if (spans == nullptr) return kErrBadArgument;
    int16_t dir = Direction();
    bool jejEnglish = dir == kDirectionJEJ && caretSide_ == 1;
    int16_t target =
        (dir == kDirectionEJ || jejEnglish || useSourceSide == 0) ? kKindEnglish : kKindJapanese;
    Side& side = SideOf(target);
    int16_t count = spans[0];
    if (count <= 0) {
        side.Count() = 0;
        return 0;
    }
    // Checked before the first write, since more entries would run past the fixed array.
    if (count > kMaxAlignmentEntries) return kErrBadArgument;
    bool english = jejEnglish || (document_ && document_->IsEnglishSourceContext());
    SideView view = side.View();
    for (int i = 0; i < count; ++i) {
        const int16_t* t = spans + 1 + 3 * i;
        int16_t* e = side.Entry(i);
        e[0] = ColourSlotToMarkType(t[0], english ? 1 : 0);
        e[1] = static_cast<int16_t>(CharToByte(view, t[1], kAdjustNone));
        e[2] = static_cast<int16_t>(CharToByte(view, t[2], kAdjustNone));
        e[3] = -1;
        e[4] = -1;
    }
    side.Count() = count;
    return count;
}

// Rebuilds the source's marks on its translation. Span i tells where mark i ended up, in
// characters, and the tag text is copied from the source around or into that place. Returns the
// number of entries written.
int16_t EditBuffers::TransferMarks(const int16_t* spans, int16_t fromSource) {
    if (spans == nullptr) return kErrBadArgument;
    int16_t dir = Direction();
    bool fromJapanese = (dir == kDirectionJE || dir == kDirectionJEJ) && fromSource;
    int16_t sourceKind = fromJapanese ? kKindJapanese : kKindEnglish;
    int16_t targetKind = fromJapanese ? kKindEnglish : kKindOutput;
    Side& source = SideOf(sourceKind);
    Side& target = SideOf(targetKind);
    // Marks and spans are paired by index, so the counts have to agree.
    if (spans[0] != source.Count()) return kErrBadArgument;
    target.Count() = 0;
    if (spans[0] == 0) return 0;
    // The source may be reallocated by nothing here, but copy its array first: the
    // target's insertions shift only the target.
    std::array<int16_t, kAlignmentWords + 1> sourceArray = source.alignment;
    std::vector<char> sourceText(source.text.begin(), source.text.begin() + source.length + 1);
    std::vector<uint16_t> sourceWords(source.words.begin(),
                                      source.words.begin() + source.length + 1);
    auto validOffset = [](int32_t v) { return v >= 0 && v != 0x7FFF; };
    auto insertPart = [&](int32_t from, int32_t to, int32_t atByte) -> int32_t {
        int32_t length = to - from + 1;
        // Returns 0 for a missing part, such as a headEnd of -1, and for one reaching beyond the
        // text, so the lengths used below are those really inserted.
        if (length < 1 || from < 0 || to >= static_cast<int32_t>(sourceText.size()) - 1) return 0;
        if (InsertTextWithAttributes(atByte, targetKind, sourceText.data() + from,
                                     sourceWords.data() + from, length, 0, 0) < 0) {
            return 0;
        }
        return length;
    };
    // For a double-byte character the given offset is its lead byte, while an entry's last is
    // inclusive, so it has to be the trail byte. The view is taken anew on each call, because an
    // insertion can move the target's buffers.
    auto charEnd = [&](int32_t at) {
        const SideView view = target.View();
        if (at < view.length && (view.words[at] & kAttrClassMask) == kAttrLead) return at + 1;
        return at;
    };
    const int16_t count = sourceArray[0];
    for (int i = 0; i < count; ++i) {
        const int16_t* s = sourceArray.data() + 1 + 5 * i;
        const int16_t* t = spans + 1 + 3 * i;
        int16_t cls = s[0] & kClassMask;
        int32_t headLength = 0;
        int32_t tailLength = 0;
        bool spanValid = validOffset(t[1]) && validOffset(t[2]);
        if (!spanValid) Beep();
        if (spanValid && cls == kClassHeadTail) {
            // The tail goes in first: it lies behind the span, so the place for the head does not
            // move.
            int32_t afterLast = charEnd(CharToByte(target.View(), t[2], kAdjustNone)) + 1;
            tailLength = insertPart(s[4], s[2], afterLast);
            int32_t beforeFirst = CharToByte(target.View(), t[1], kAdjustNone);
            headLength = insertPart(s[1], s[3], beforeFirst);
        } else if (spanValid && cls == kClassInner) {
            int32_t beforeLast = CharToByte(target.View(), t[2], kAdjustNone);
            insertPart(s[3], s[4], beforeLast);
        }
        int16_t* e = target.Entry(target.Count());
        // Read again after the insertions, which moved the text. If the span's first character is
        // now at byte 7 and the head is 3 bytes long, the mark begins at 4. Without a usable span
        // the entry becomes 0..-1, which is empty but keeps its place in the list.
        int32_t first = spanValid ? CharToByte(target.View(), t[1], kAdjustNone) - headLength : 0;
        int32_t last =
            spanValid ? charEnd(CharToByte(target.View(), t[2], kAdjustNone)) + tailLength : -1;
        e[0] = s[0];
        e[1] = static_cast<int16_t>(first);
        e[2] = static_cast<int16_t>(last);
        if (cls == kClassHeadTail) {
            // Carries over the part lengths, not the offsets: a source head of 3 bytes gives a
            // difference of 2, so with first 4 the headEnd is 6. The tail is measured back from
            // last in the same way.
            e[3] = static_cast<int16_t>((s[3] - s[1]) + first);
            e[4] = static_cast<int16_t>((s[4] - s[2]) + last);
        } else if (cls == kClassInner) {
            e[3] = static_cast<int16_t>((s[3] - s[1]) + first);
            e[4] = static_cast<int16_t>(last - 1);
        } else {
            e[3] = -1;
            e[4] = -1;
        }
        // Raised only once the entry is complete, so insertions for this mark do not treat its
        // unfinished slot as an entry.
        target.Count() = static_cast<int16_t>(target.Count() + 1);
    }
    return target.Count();
}

}  // namespace tq
