/*
 * Translates between stored byte offsets and counted characters of one sentence side, and trims
 * alignment arrays to a text's length. A byte's attribute word decides whether it is shown and
 * whether its class counts. CharToByte and CharByteTable share one adjustment step, so both give
 * the same answers.
 */
#include "tq/document/side_text.h"

#include <algorithm>

namespace tq {

namespace {

constexpr int kEntryWords = 5;
constexpr int16_t kTagClassMask = 0xF0;

// Entries of `array` for which keep() answers true stay, in order; the count word
// follows. Returns how many went.
template <typename Keep>
int16_t KeepEntries(int16_t* array, Keep keep) {
    if (array == nullptr || array[0] <= 0) return 0;
    const int16_t count = array[0];
    int16_t kept = 0;
    for (int16_t i = 0; i < count; ++i) {
        int16_t* entry = array + 1 + kEntryWords * i;
        if (!keep(entry)) continue;
        // Entries are packed towards the front in place. `kept` never exceeds `i`, so no entry is
        // overwritten before it has been looked at.
        if (kept != i) std::copy(entry, entry + kEntryWords, array + 1 + kEntryWords * kept);
        ++kept;
    }
    array[0] = kept;
    return static_cast<int16_t>(count - kept);
}

}  // namespace

bool AlignmentEntryInText(const int16_t* entry, int32_t textLength) {
    if (entry[1] < 0 || entry[1] > textLength) return false;
    for (int w = 2; w < kEntryWords; ++w) {
        if (entry[w] < -1 || entry[w] > textLength) return false;
    }
    return true;
}

int16_t DropAlignmentOutsideText(int16_t* array, int32_t textLength) {
    return KeepEntries(array,
                       [&](const int16_t* e) { return AlignmentEntryInText(e, textLength); });
}

int16_t FitAlignmentToText(int16_t* array, int32_t textLength) {
    int16_t cut = 0;
    // The test also edits the entries it keeps. With a text of 5 bytes, an entry over 3..8 is cut
    // to 3..4, and one starting at 5 is dropped. An empty text drops every entry.
    int16_t dropped = KeepEntries(array, [&](int16_t* e) {
        if (e[1] < 0 || e[1] >= textLength || e[2] < e[1]) return false;
        if (e[2] < textLength) return true;
        // A tag mark's hidden parts mean nothing once cut.
        if (e[0] & kTagClassMask) return false;
        e[2] = static_cast<int16_t>(textLength - 1);
        ++cut;
        return true;
    });
    return static_cast<int16_t>(dropped + cut);
}

namespace {

// The byte CharToByte answers for the counted byte at `result` (the text's length past
// the last), moved over hidden bytes as `type` asks.
int32_t AdjustCharByte(const SideView& side, int32_t result, int16_t type) {
    if (result <= 0) return result;
    switch (type) {
        case kAdjustForward:
            while (result < side.length && !side.Visible(result)) ++result;
            break;
        // Stops right after the previous shown byte. In "<i>go</i>" with hidden tags, offset 2
        // first gives the length 9 and then moves back to 5.
        case kAdjustBackward:
            while (result > 0 && !side.Visible(result - 1)) --result;
            break;
        case kAdjustTagHead:
            // With a mark {0x12, 0, 8, 2, 5} on "<i>go</i>", result 3 follows the head's last byte
            // 2, so the answer is the mark's start, 0.
            if (side.alignment != nullptr) {
                const int16_t* a = side.alignment;
                for (int i = 0; i < a[0] && i < 32; ++i) {
                    const int16_t* e = a + 1 + 5 * i;
                    // A mark's start lies before the head that ends here, never outside
                    // the text.
                    if ((e[0] & 0x10) && e[3] + 1 == result && e[1] >= 0 && e[1] <= result)
                        return e[1];
                }
            }
            break;
        default:
            break;
    }
    return result;
}

}  // namespace

// An `n` that is negative or past the last counted byte gives the text's length before the
// adjustment.
int32_t CharToByte(const SideView& side, int32_t n, int16_t type) {
    if (!side.valid() || side.length <= 0) return 0;
    int32_t result = side.length;
    int32_t count = 0;
    for (int32_t i = 0; i < side.length; ++i) {
        if (!side.Visible(i) || !side.Counted(i)) continue;
        if (count == n) {
            result = i;
            break;
        }
        ++count;
    }
    return AdjustCharByte(side, result, type);
}

// Copies the view's pointers, not what they point to, so the text, words and alignment must
// outlive the table.
CharByteTable::CharByteTable(const SideView& side) : side_(side) {
    if (!side.valid()) return;
    for (int32_t i = 0; i < side.length; ++i)
        if (side.Visible(i) && side.Counted(i)) bytes_.push_back(i);
}

int32_t CharByteTable::ToByte(int32_t n, int16_t type) const {
    if (!side_.valid() || side_.length <= 0) return 0;
    const bool counted = n >= 0 && static_cast<size_t>(n) < bytes_.size();
    return AdjustCharByte(side_, counted ? bytes_[static_cast<size_t>(n)] : side_.length, type);
}

// Counts the shown, counted bytes before the offset. An offset inside hidden bytes therefore gives
// the number of the next counted byte, and a negative one gives 0.
int32_t ByteToChar(const SideView& side, int32_t byteOffset) {
    if (!side.valid()) return 0;
    int32_t end = byteOffset < side.length ? byteOffset : side.length;
    int32_t count = 0;
    for (int32_t i = 0; i < end; ++i) {
        if (side.Visible(i) && side.Counted(i)) ++count;
    }
    return count;
}

int32_t CountChars(const SideView& side, bool visibleOnly, bool crlf) {
    if (!side.valid()) return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < side.length; ++i) {
        if (!side.Counted(i)) continue;
        if (visibleOnly && !side.Visible(i)) continue;
        unsigned char b = side.Byte(i);
        // A line break has to be of the blank class as well as in 0x0A..0x0D. With `crlf` set,
        // "a\nb" then counts 4.
        bool lineBreak = (side.words[i] & kAttrClassMask) == kAttrBlank && b >= 0x0A && b <= 0x0D;
        count += (crlf && lineBreak) ? 2 : 1;
    }
    return count;
}

// Unlike CharToByte, this counts shown bytes of any class, control and escape bytes included.
int32_t ByteOfOffset(const SideView& side, int32_t offset, bool shownOnly) {
    if (!side.valid()) return 0;
    if (offset < 0) offset = 0;
    if (!shownOnly) return offset < side.length ? offset : side.length;
    int32_t count = 0;
    for (int32_t i = 0; i < side.length; ++i) {
        if (!side.Visible(i)) continue;
        if (count == offset) return i;
        ++count;
    }
    return side.length;
}

}  // namespace tq
