// Typing, deleting, pasting and replacing in one side of the sentence held.
#include <algorithm>
#include <cassert>
#include <cstring>

#include "tq/core/sjis_chars.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/edit_buffers.h"
#include "tq/document/result_codes.h"

namespace tq {
namespace {

// Makes room for `length` bytes at `at` and updates the side's length. The caller must have
// reserved the space first and must fill the gap, which still holds old bytes and words. With
// length 5, `at` 2 and a gap of 1, four bytes move from 2 to 3: the last three characters and the
// NUL.
void OpenGap(EditBuffers::Side& side, int32_t at, int32_t length) {
    assert(at >= 0 && at <= side.length);
    // Bytes from `at` up to the NUL (and their words up to the terminator) move up.
    std::memmove(side.text.data() + at + length, side.text.data() + at,
                 static_cast<size_t>(side.length - at) + 1);
    // Words are two bytes each, hence the factor. Text and words have to shift together, since the
    // word at an index describes the byte at that same index.
    std::memmove(side.words.data() + at + length, side.words.data() + at,
                 (static_cast<size_t>(side.length - at) + 1) * 2);
    side.length += length;
}

// Removes bytes by pulling the tail and its NUL down over them. With length 5, `at` 1 and a cut of
// 2, three bytes move from 3 to 1 and the length becomes 3. The range must lie within the side, so
// callers clip it beforehand.
void CloseGap(EditBuffers::Side& side, int32_t at, int32_t length) {
    assert(at >= 0 && at + length <= side.length);
    std::memmove(side.text.data() + at, side.text.data() + at + length,
                 static_cast<size_t>(side.length - at - length) + 1);
    std::memmove(side.words.data() + at, side.words.data() + at + length,
                 (static_cast<size_t>(side.length - at - length) + 1) * 2);
    side.length -= length;
}

}  // namespace

// Addressing 1 selects character offsets; any other value passes false. The result depends on the
// current text, so convert before opening or closing a gap.
int32_t EditBuffers::ByteOf(const Side& side, int32_t offset, int16_t addressing) const {
    return ByteOfOffset(side.View(), offset, addressing == 1);
}

// Expects a kind already passed through ResolveKind. In the JE direction the translation is the
// English side; in the other directions it is the output side.
bool EditBuffers::IsTranslationSide(int16_t resolvedKind) const {
    int16_t dir = Direction();
    if (dir == kDirectionJE) return resolvedKind == kKindEnglish;
    return resolvedKind == kKindOutput;
}

void EditBuffers::SetFlagBit(uint16_t bit, bool on) {
    uint16_t flags = on ? (flags_ | bit) : (flags_ & ~bit);
    SetFlags(flags, 1, 1);
}

// Runs ahead of an edit to set the lock flags for the side being changed. Editing the translation
// locks the sentence, editing the English of a JEJ sentence swaps the full lock for the half lock,
// and editing another side leaves the locks and the status alone.
void EditBuffers::EditStart(int16_t kind) {
    if (DocumentEditor* editor = Editor()) editor->ClearCurrentSentence(0);
    int16_t resolved = ResolveKind(kind);
    if (IsTranslationSide(resolved)) {
        // A translation the user types over is kept by the next translation run.
        SetFlags(flags_ | kFlagLocked | kFlagEnglishDefault, 1, 1);
        ClearStatus();
    } else if (Direction() == kDirectionJEJ && resolved == kKindEnglish) {
        SetFlags((flags_ & ~kFlagLocked) | kFlagHalfLocked | kFlagEnglishDefault, 1, 1);
        ClearStatus();
    } else {
        SetFlags(flags_ & ~kFlagEnglishDefault, 1, 1);
    }
}

// Takes back the locks set by EditStart once a side has become empty, so an erased translation no
// longer counts as the user's own. For the English of a JEJ sentence both lock bits go; for a
// source side the flags are written back unchanged.
void EditBuffers::ReleaseLockAfterEmptying(int16_t resolvedKind) {
    uint16_t flags = flags_;
    bool jejEnglish = Direction() == kDirectionJEJ && resolvedKind == kKindEnglish;
    if (IsTranslationSide(resolvedKind) || jejEnglish) flags &= ~kFlagLocked;
    if (jejEnglish) flags &= ~kFlagHalfLocked;
    SetFlags(flags, 0, 1);
}

// Overwrites one byte in place, or appends when the offset is at the end. A `word` of 0 means keep
// the attributes already stored there.
int32_t EditBuffers::PutChar(int32_t offset, int16_t kind, unsigned char byte, uint16_t word) {
    if (offset < 0) return kErrBadArgument;
    EditStart(kind);
    Side& side = SideOf(kind);
    int32_t at = ByteOf(side, offset, mode_);
    if (at >= side.length) {
        // Overwriting at the end appends one byte.
        if (Reserve(kind, side.length + 4) < 0) return kErrNoMemory;
        OpenGap(side, at, 1);
        // The opened slot holds a stale word, so it gets a plain visible one that stays if the
        // caller passed 0.
        side.words[static_cast<size_t>(at)] = kAttrVisible | 1;
    }
    side.text[static_cast<size_t>(at)] = static_cast<char>(byte);
    if (word != 0) side.words[static_cast<size_t>(at)] = word;
    // Settles the bit after EditStart. For English source text in the EJ direction, EditStart
    // clears it and this line sets it again, because the side is not Japanese.
    SetFlagBit(kFlagEnglishDefault, ResolveKind(kind) != kKindJapanese);
    if (DocumentEditor* editor = Editor(); editor && notify_ == 1) {
        // After a lead byte the caret moves on without a redraw, so half a character is not
        // painted before its trail byte arrives.
        if ((word & kAttrClassMask) == kAttrLead) {
            editor->SetCaret(position_, offset + 1, 0, kind, mode_, 0);
        } else {
            editor->RedrawSentence(position_, offset + 1, kind, 0, 1);
        }
    }
    return offset;
}

// Writes the high byte first: 0x82A0 puts 0x82 at `offset` and 0xA0 at the next one. A negative
// offset is handed back as it came, not as kErrBadArgument.
int32_t EditBuffers::PutDoubleByteChar(int32_t offset, int16_t kind, uint16_t pair) {
    if (offset < 0) return offset;
    PutChar(offset, kind, static_cast<unsigned char>(pair >> 8), 0);
    return PutChar(offset + 1, kind, static_cast<unsigned char>(pair & 0xFF), 0);
}

// Unlike PutChar, this returns the byte index where the byte went, not the offset passed in.
int32_t EditBuffers::InsertChar(int32_t offset, int16_t kind, unsigned char byte, uint16_t word) {
    if (offset < 0) return kErrBadArgument;
    Side& side = SideOf(kind);
    // Found before EditStart, so a rejected offset leaves the flags untouched. In byte addressing
    // an offset past the end is clipped and becomes an append.
    const int32_t at = mode_ == 1 ? CharToByte(side.View(), offset, kAdjustTagHead)
                                  : std::min(offset, side.length);
    if (at < 0 || at > side.length) return kErrBadArgument;
    EditStart(kind);
    if (Reserve(kind, side.length + 4) < 0) return kErrNoMemory;
    OpenGap(side, at, 1);
    side.text[static_cast<size_t>(at)] = static_cast<char>(byte);
    side.words[static_cast<size_t>(at)] = word;
    ShiftAlignment(kind, at, 1);
    SetFlagBit(kFlagEnglishDefault, ResolveKind(kind) != kKindJapanese);
    if (DocumentEditor* editor = Editor(); editor && notify_ == 1) {
        if ((word & kAttrClassMask) == kAttrLead) {
            editor->SetCaret(position_, offset + 1, 0, kind, mode_, 0);
        } else {
            editor->RedrawSentence(position_, offset + 1, kind, 1, 1);
        }
    }
    return at;
}

// Removes one byte, so a double-byte character takes two calls at the same byte offset: once the
// lead is gone, the trail has moved into its place. An offset at the end changes no text, though
// EditStart has run by then.
int32_t EditBuffers::DeleteChar(int32_t offset, int16_t kind, int16_t, int16_t) {
    if (offset < 0) return kErrBadArgument;
    EditStart(kind);
    Side& side = SideOf(kind);
    int32_t at = ByteOf(side, offset, mode_);
    if (at >= side.length) return offset;
    // Must be read before CloseGap overwrites the word. A removed lead byte suppresses the redraw
    // until the trail is removed too.
    bool lead = (side.words[static_cast<size_t>(at)] & kAttrClassMask) == kAttrLead;
    CloseGap(side, at, 1);
    CutAlignment(kind, at, 1, 0);
    if (side.length == 0) ReleaseLockAfterEmptying(ResolveKind(kind));
    if (DocumentEditor* editor = Editor(); editor && notify_ == 1 && !lead) {
        editor->RedrawSentence(position_, offset, kind, 0, 1);
    }
    return offset;
}

// Derives attribute words for plain text. In a run of blanks the first is visible and the rest are
// hidden: in "a", two blanks, "b", the second blank loses kAttrVisible.
int16_t EditBuffers::InsertText(int32_t offset, int16_t kind, const char* text, int32_t length,
                                int16_t redraw) {
    if (offset < 0) return kErrBadArgument;
    if (length < 1 || text == nullptr) return 0;
    std::vector<uint16_t> words(static_cast<size_t>(length));
    bool previousBlank = true;  // a blank that begins the inserted text is hidden
    for (int32_t i = 0; i < length; ++i) {
        auto b = static_cast<unsigned char>(text[i]);
        // A lead byte that ends the text has no partner and is stored below as an ordinary single
        // byte.
        if (IsSjisLeadByte(b) && i + 1 < length) {
            words[static_cast<size_t>(i)] = kAttrLead | kAttrVisible | 1;
            words[static_cast<size_t>(i) + 1] = kAttrTrail | kAttrVisible | 1;
            ++i;
            previousBlank = false;
            continue;
        }
        if (IsBlankChar(b)) {
            words[static_cast<size_t>(i)] = kAttrBlank | (previousBlank ? 0 : kAttrVisible) | 1;
            previousBlank = true;
            continue;
        }
        words[static_cast<size_t>(i)] = kAttrVisible | 1;
        previousBlank = false;
    }
    EditStart(kind);
    // The final 0 keeps the callee from running EditStart again and from redrawing, since both are
    // handled here.
    int16_t status = InsertTextWithAttributes(offset, kind, text, words.data(), length, -1, 0);
    if (status < 0) return status;
    if (DocumentEditor* editor = Editor(); editor && redraw == 1 && notify_ == 1) {
        editor->RedrawSentence(position_, offset + length, kind, 0, 1);
    }
    return 0;
}

// `text` and `words` run in parallel and both need `length` entries. They must not point into this
// side's own buffers, which may move in Reserve and are shifted by OpenGap. Addressing -1 means
// use the current mode.
int16_t EditBuffers::InsertTextWithAttributes(int32_t offset, int16_t kind, const char* text,
                                              const uint16_t* words, int32_t length,
                                              int16_t addressing, int16_t editFlags) {
    if (offset < 0) return kErrBadArgument;
    if (length < 1 || text == nullptr || words == nullptr) return 0;
    if (editFlags == 1) EditStart(kind);
    Side& side = SideOf(kind);
    if (Reserve(kind, side.length + length + 4) < 0) return kErrNoMemory;
    int32_t at = ByteOf(side, offset, addressing == -1 ? mode_ : addressing);
    OpenGap(side, at, length);
    std::memcpy(side.text.data() + at, text, static_cast<size_t>(length));
    std::memcpy(side.words.data() + at, words, static_cast<size_t>(length) * 2);
    ShiftAlignment(kind, at, length);
    if (DocumentEditor* editor = Editor(); editor && editFlags == 1 && notify_ == 1) {
        editor->RedrawSentence(position_, offset + length, kind, 0, 1);
    }
    return 0;
}

int32_t EditBuffers::DeleteRange(int32_t offset, int16_t kind, int32_t length, int16_t redraw) {
    if (offset < 0) return kErrBadArgument;
    if (length < 1) return 0;
    EditStart(kind);
    Side& side = SideOf(kind);
    int32_t from;
    int32_t to;
    if (mode_ == 1) {
        from = CharToByte(side.View(), offset, kAdjustNone);
        to = CharToByte(side.View(), offset + length, kAdjustForward);
    } else {
        from = std::clamp(offset, 0, side.length);
        to = from + length;
    }
    // Clips the cut to the text. In byte addressing with length 10, offset 8 and a request for 5,
    // `to` falls from 13 to 10 and two bytes are removed.
    to = std::min(to, side.length);
    if (to <= from) return offset;
    int32_t count = to - from;
    CloseGap(side, from, count);
    CutAlignment(kind, from, count, 1);
    if (from == 0 && side.length == 0) ReleaseLockAfterEmptying(ResolveKind(kind));
    if (DocumentEditor* editor = Editor(); editor && redraw == 1 && notify_ == 1) {
        editor->RedrawSentence(position_, offset, kind, 0, 1);
    }
    return offset;
}

}  // namespace tq
