/*
 * Holds one sentence in working sides while it is edited, and moves it between them and the
 * sentence tables. Open allocates the sides, Load fills them for a position, edits change them,
 * and a successful Flush writes them back and clears them. Each side keeps its text bytes, one
 * attribute word per byte and its mark entries in step, all by byte offset. Which side a kind
 * means depends on the document's direction. While Load and Flush run, notify_ is 0, so SetFlags
 * and SetHint do not redraw.
 */
#include "tq/document/edit_buffers.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "tq/core/sjis_chars.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/result_codes.h"

namespace tq {
namespace {

// SetFlags drops bits 6, 7 and 12-15 from the value it is given: 0xFFFF becomes 0x0F3F.
constexpr uint16_t kKeptFlagBits = 0x0F3F;  // bits 0-5 and 8-11
// A byte's class goes into the attribute word as it is.
static_assert(kSjisClassPrintable == kAttrPrintable && kSjisClassLead == kAttrLead &&
              kSjisClassInvalid == kAttrControl && kSjisClassBlank == kAttrBlank && kSjisClassEscape == kAttrEscape);

// Gives text and words the same number of elements, all zero, so the side is a valid empty string
// at once. Lack of memory comes back as a code, not an exception; the side may then be half
// allocated, and the caller has to drop it, as Open does through Close.
int16_t AllocateSide(EditBuffers::Side& side, int32_t bytes) {
    try {
        side.text.assign(static_cast<size_t>(bytes), 0);
        side.words.assign(static_cast<size_t>(bytes), 0);
    } catch (const std::bad_alloc&) {
        return kErrNoMemory;
    }
    side.capacity = bytes;
    side.length = 0;
    side.alignment.fill(0);
    return 0;
}

// Keeps the memory. A side without a buffer is left alone, since it has no element 0. The entry
// count is not touched; Clear resets that itself.
void EmptySide(EditBuffers::Side& side) {
    if (side.text.empty()) return;
    side.text[0] = 0;
    side.words[0] = 0;
    side.length = 0;
}

// Walks by character, because the second byte of a double-byte character can have the value of a
// half-width kana: in 82 A2 the A2 is a trail byte and must not count.
bool HasHalfWidthKana(const char* text) {
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (IsSjisLeadByte(*p)) {
            // A lead byte at the very end has no trail byte; stepping over two bytes would pass
            // the NUL and read beyond the text.
            if (p[1] == 0) break;
            ++p;
            continue;
        }
        if (SjisCharClass(*p) == kSjisClassHalfKana) return true;
    }
    return false;
}

}  // namespace

// Without a document the direction counts as EJ, so Clear and SideOf still work on a closed
// object.
int16_t EditBuffers::Direction() const {
    return document_ ? document_->direction() : kDirectionEJ;
}

// Null whenever no document is attached, so callers test the result.
DocumentEditor* EditBuffers::Editor() const {
    return document_ ? document_->GetEditor() : nullptr;
}

void EditBuffers::Message(int32_t id) {
    if (DocumentEditor* editor = Editor()) editor->ShowStatusMessage(id);
}

void EditBuffers::Beep() {
    if (DocumentEditor* editor = Editor()) editor->Beep();
}

// Neither pointer is owned; both have to stay valid until Close. If one of the four sides cannot
// be allocated, Close gives back those already made.
int16_t EditBuffers::Open(BilingualDocument* document, SentenceTables* tables) {
    if (document == nullptr || tables == nullptr) return kErrBadArgument;
    document_ = document;
    tables_ = tables;
    for (Side* side : {&side0_, &side1_, &side12_, &original_}) {
        if (AllocateSide(*side, kInitialTextBytes) < 0) {
            Close();
            return kErrNoMemory;
        }
    }
    // Needs document_ in place, because Clear asks for the direction.
    Clear();
    return 0;
}

void EditBuffers::Close() {
    // Assigning a fresh Side releases the buffers, whereas Clear keeps them for the next sentence.
    for (Side* side : {&side0_, &side1_, &side12_, &original_}) *side = Side{};
    loadedOriginal_.reset();
    document_ = nullptr;
    tables_ = nullptr;
}

void EditBuffers::Clear() {
    // Position 0 means that no sentence is held: TargetCountChange returns 0 for it, and Flush has
    // nothing to write.
    position_ = 0;
    mode_ = 0;
    EmptySide(side0_);
    EmptySide(side1_);
    EmptySide(original_);
    loadedOriginal_.reset();
    side0_.Count() = 0;
    side1_.Count() = 0;
    // In JE no kind leads to side12_, so there is nothing in it to empty.
    if (Direction() != kDirectionJE) {
        EmptySide(side12_);
        side12_.Count() = 0;
    }
    hint_ = 0;
    flags_ = 0;
    loadedFlags_ = 0;
    jeRecordOffset_ = -1;
    ejRecordOffset_ = -1;
}

// A negative kind would come out as English here, so SideOf has to catch the original text before
// it calls this.
int16_t EditBuffers::ResolveKind(int16_t kind) const {
    if (kind == kKindOutput) return Direction() == kDirectionJE ? kKindEnglish : kKindOutput;
    return kind == 0 ? kKindJapanese : kKindEnglish;
}

EditBuffers::Side& EditBuffers::SideOf(int16_t kind) {
    if (kind < 0) return original_;
    switch (ResolveKind(kind)) {
        case kKindJapanese:
            return side0_;
        case kKindOutput:
            return side12_;
        default:
            return side1_;
    }
}

const EditBuffers::Side& EditBuffers::SideOf(int16_t kind) const {
    return const_cast<EditBuffers*>(this)->SideOf(kind);
}

// Marks belong to the text being translated from: English in EJ, Japanese in JE. In JEJ the caret
// decides, so caretSide_ going from 0 to 1 moves marking from the Japanese to the English text.
int16_t EditBuffers::MarkSide() const {
    int16_t dir = Direction();
    if (dir == kDirectionEJ || (dir == kDirectionJEJ && caretSide_ == 1)) return kKindEnglish;
    return kKindJapanese;
}

// Fills each side in the order text, attribute words, alignment; CopyAttributes takes its size
// from the length that SetStoredText has set. A position below 1 only records the arguments and
// returns 0.
int16_t EditBuffers::Load(int32_t position, int32_t caretOffset, int16_t caretSide, int16_t mode) {
    position_ = position;
    caretOffset_ = caretOffset;
    caretSide_ = caretSide;
    mode_ = mode;
    if (tables_ == nullptr) return kErrBadArgument;
    if (position < 1) return 0;
    notify_ = 0;
    int16_t dir = Direction();
    auto loadSide = [&](int16_t kind) -> int16_t {
        int32_t entry = tables_->index().FindEntry(position, mode);
        const char* text = tables_->Text(entry, kind);
        // A kind without stored text gives an empty side, so no bytes of an earlier sentence stay
        // behind.
        int16_t status = SetStoredText(kind, text ? text : "");
        if (status < 0) return status;
        if (const uint16_t* words = tables_->Attributes(entry, kind)) {
            status = CopyAttributes(kind, words);
            if (status < 0) return status;
        }
        if (const int16_t* array = tables_->Alignment(entry, kind)) {
            // CopyAlignment returns the number of entries, so a positive status is a success; only
            // a negative one stops the load.
            status = CopyAlignment(kind, array);
            if (status < 0) return status;
        }
        return 0;
    };
    int16_t status = 0;
    if (dir != kDirectionEJ) status = loadSide(kKindJapanese);
    if (status >= 0) status = loadSide(kKindEnglish);
    // In JE kind 12 selects the English side, so loading it would overwrite the text just loaded.
    if (status >= 0 && dir != kDirectionJE) status = loadSide(kKindOutput);
    if (status < 0) {
        notify_ = 1;
        return status;
    }
    int32_t entry = tables_->index().FindEntry(position, mode);
    if (std::shared_ptr<const std::string> original = tables_->ShareOriginal(entry)) {
        // original() prefers loadedOriginal_; the private buffer is emptied so that it does not
        // keep another sentence's text.
        EmptySide(original_);
        loadedOriginal_ = std::move(original);
    } else {
        status = SetOriginal(nullptr);
    }
    if (status < 0) {
        notify_ = 1;
        return status;
    }
    const SentenceIndexEntry* e = tables_->index().Entry(entry);
    if (e != nullptr) {
        jeRecordOffset_ = e->jeRecordOffset;
        ejRecordOffset_ = e->ejRecordOffset;
        SetHint(e->hint, 1);
        SetFlags(e->flags, 1, 1);
    }
    notify_ = 1;
    // Taken after SetFlags, so TargetCountChange compares with the flags as adjusted there, not as
    // stored.
    loadedFlags_ = flags_;
    return 0;
}

// The first failure stops the writes that follow and leaves the sentence held, though sides
// written before it stay written. Success ends in Clear, so anything that needs the held flags or
// position, such as TargetCountChange, has to be asked before.
int16_t EditBuffers::Flush(int16_t which) {
    if (tables_ == nullptr) return kErrBadArgument;
    if (position_ < 1) return 0;
    notify_ = 0;
    int16_t dir = Direction();
    int32_t entry = tables_->index().FindEntry(position_, mode_);
    // Entries are numbered from 1 to count(); any other result has no place to write to.
    if (entry < 1 || entry > tables_->index().count()) {
        notify_ = 1;
        return kErrBadArgument;
    }
    int16_t status = 0;
    auto flushSide = [&](int16_t kind, Side& side) {
        if (status < 0) return;
        status = tables_->SetText(entry, 0, kind, side.text.data());
        if (status >= 0) status = tables_->SetAttributes(entry, 0, kind, side.words.data());
        if (status >= 0) status = tables_->SetAlignment(entry, 0, kind, side.alignment.data());
    };
    flushSide(kKindJapanese, side0_);
    flushSide(kKindEnglish, side1_);
    if (dir != kDirectionJE) flushSide(kKindOutput, side12_);
    // This compares pointers, not characters: the write is skipped only while the tables still
    // share the very object taken by Load. Equal text in another object is written again.
    if (status >= 0 && !(loadedOriginal_ && tables_->ShareOriginal(entry) == loadedOriginal_))
        status = tables_->SetOriginal(entry, 0, original());
    if (status < 0) {
        notify_ = 1;
        return status;
    }
    SentenceIndex& index = tables_->index();
    // Both offsets go back: writing only the one named by `which` would lose a record
    // offset set for the other pass while the sentence was held.
    (void)which;
    index.SetWorkOffset(entry, jeRecordOffset_, 1);
    index.SetWorkOffset(entry, ejRecordOffset_, 0);
    index.Entry(entry)->hint = hint_;
    index.SetFlags(entry, flags_);
    Clear();
    notify_ = 1;
    return 0;
}

// Tells the caller how its number of target sentences changes. A sentence loaded with
// kFlagNotTarget and now without it gives 1, the reverse gives -1.
int16_t EditBuffers::TargetCountChange() const {
    if (position_ < 1) return 0;
    bool wasTarget = !(loadedFlags_ & kFlagNotTarget);
    bool isTarget = !(flags_ & kFlagNotTarget);
    if (isTarget && !wasTarget) return 1;
    if (!isTarget && wasTarget) return -1;
    return 0;
}

// The rules act on changes, not on states: a lock that was already on does not turn
// kFlagEnglishDefault on again. If the value is the same after the rules, nothing is redrawn.
int16_t EditBuffers::SetFlags(uint16_t flags, int16_t apply, int16_t redrawArgument) {
    flags &= kKeptFlagBits;
    if (apply == 1) {
        if ((flags & kFlagLocked) && !(flags_ & kFlagLocked)) flags |= kFlagEnglishDefault;
        if ((flags & kFlagHalfLocked) && !(flags_ & kFlagHalfLocked)) flags |= kFlagEnglishDefault;
    }
    // Runs after the lock rules and wins over them: a call that sets kFlagLocked and clears
    // kFlagNotTarget together leaves kFlagEnglishDefault off.
    if (!(flags & kFlagNotTarget) && (flags_ & kFlagNotTarget)) flags &= ~kFlagEnglishDefault;
    if (flags == flags_) return 0;
    uint16_t old = flags_;
    flags_ = flags;
    DocumentEditor* editor = Editor();
    if (editor && notify_ == 1 && apply == 1) {
        // The caret follows the default side, and only when that bit really changed; otherwise
        // each flag change would throw away the user's selection.
        if (((old ^ flags) & kFlagEnglishDefault) && mode_ == 0) {
            editor->ClearSelection(1);
            editor->SetCaret(position_, 0, 0, (flags & kFlagEnglishDefault) ? 1 : 0, -1, 0);
        }
        if (editor->GetAddressMode() == 1) {
            editor->Redraw(0, 1, -1, 5, redrawArgument);
        } else {
            editor->Redraw(1, 1, -1, 6, redrawArgument);
        }
        editor->NotifyDialog(1);
    }
    return 0;
}

void EditBuffers::ClearStatus() {
    if (!(flags_ & 0xFF00)) return;
    // Only the upper byte goes: 0x0123 becomes 0x0023.
    flags_ &= 0x00FF;
    if (DocumentEditor* editor = Editor(); editor && notify_ == 1) {
        editor->Redraw(0, 1, -1, 4, 1);
    }
}

void EditBuffers::SetHint(int16_t hint, int16_t redraw) {
    if (hint == hint_) return;
    // Stored even when no redraw follows; Load relies on this while notify_ is 0.
    hint_ = hint;
    if (DocumentEditor* editor = Editor(); editor && redraw == 1 && notify_ == 1) {
        editor->Redraw(0, 1, -1, 5, 1);
    }
}

// Makes room for length bytes and 16 spare ones. At a capacity of 5000, length 4984 fits, while
// 4985 needs 5001 and grows both vectors to 5257 elements. Growing can move the buffers, so
// pointers into the side, such as those in a View, have to be taken afterwards.
int16_t EditBuffers::Reserve(int16_t kind, int32_t length) {
    Side& side = SideOf(kind);
    if (side.text.empty()) return kErrBadArgument;
    if (side.capacity >= length + 16) return 0;
    try {
        side.text.resize(static_cast<size_t>(length) + 272, 0);
        side.words.resize(static_cast<size_t>(length) + 272, 0);
    } catch (const std::bad_alloc&) {
        return kErrNoMemory;
    }
    side.capacity = length + 16;
    return 0;
}

// Entries on a translation side depend on the text it was made from, so they are dropped first: a
// new Japanese text clears English and output, a new English text clears the output in EJ.
int16_t EditBuffers::SetText(int16_t kind, const char* text, int16_t rebuild) {
    int16_t resolved = ResolveKind(kind);
    if (resolved == kKindJapanese) {
        ClearAlignment(kKindEnglish);
        ClearAlignment(kKindOutput);
    } else if (resolved == kKindEnglish && Direction() == kDirectionEJ) {
        ClearAlignment(kKindOutput);
    }
    if (text == nullptr) text = "";
    std::vector<char> converted;
    int32_t length = static_cast<int32_t>(std::strlen(text));
    if (HasHalfWidthKana(text)) {
        // Japanese text: full-width katakana, never Latin transliteration.
        try {
            // Eight output bytes for each input byte, and the NUL, leave room for text that grows:
            // a one-byte kana becomes a two-byte character.
            converted.assign(static_cast<size_t>(length) * 8 + 1, 0);
        } catch (const std::bad_alloc&) {
            return kErrNoMemory;
        }
        length = NormalizeLineBreaks(converted.data(), text, length, false);
        converted[static_cast<size_t>(length)] = 0;
        text = converted.data();
    }
    // The extra one is for the NUL in text and for the terminator word at the same index in words.
    int16_t status = Reserve(kind, length + 1);
    if (status < 0) return status;
    Side& side = SideOf(kind);
    std::memcpy(side.text.data(), text, static_cast<size_t>(length) + 1);
    side.length = length;
    for (int32_t i = 0; i < length; ++i) {
        auto b = static_cast<unsigned char>(text[i]);
        uint16_t cls = static_cast<uint16_t>(SjisCharClass(b));
        // A lead byte in last place has no partner and gets a single word below; pairing it would
        // spill into the terminator's place.
        if (cls == kAttrLead && i + 1 < length) {
            side.words[static_cast<size_t>(i)] = kAttrLead | kAttrVisible | 1;
            side.words[static_cast<size_t>(i) + 1] = kAttrTrail | kAttrVisible | 1;
            ++i;
            continue;
        }
        side.words[static_cast<size_t>(i)] = cls | kAttrVisible | 1;
    }
    side.words[static_cast<size_t>(length)] = kAttrTerminator;
    // The side's own entries stay where the new text still holds them; an entry past
    // its text would make the sentence unreadable once saved.
    FitAlignmentToText(side.alignment.data(), length);
    // Base -1 keeps the colours just written; the final 1 also clears this side's own entries.
    if (rebuild) BuildAttributes(kind, -1, 1);
    return 0;
}

int16_t EditBuffers::SetStoredText(int16_t kind, const char* text) {
    // Exactly as stored: its attribute words follow it byte for byte, so nothing may be
    // converted on the way in (SetText would widen half-width katakana that typing or
    // pasting put there).
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    int16_t status = Reserve(kind, length + 1);
    if (status < 0) return status;
    Side& side = SideOf(kind);
    std::memcpy(side.text.data(), text, static_cast<size_t>(length) + 1);
    side.length = length;
    // Provisional words for an entry without stored attributes; otherwise CopyAttributes replaces
    // them.
    std::fill(side.words.begin(), side.words.begin() + length, kAttrVisible | 1);
    side.words[static_cast<size_t>(length)] = kAttrTerminator;
    return 0;
}

// The text has to be set first, and words must hold one more element than the text has bytes: 10
// bytes of text take 11 words.
int16_t EditBuffers::CopyAttributes(int16_t kind, const uint16_t* words) {
    if (words == nullptr) return kErrBadArgument;
    Side& side = SideOf(kind);
    std::memcpy(side.words.data(), words, (static_cast<size_t>(side.length) + 1) * 2);
    return 0;
}

int16_t EditBuffers::CopyAlignment(int16_t kind, const int16_t* array) {
    if (array == nullptr) return kErrBadArgument;
    int32_t words = AlignmentArrayWords(array);
    if (words < 0) return kErrBadArgument;  // never copy past the 32-entry buffer
    Side& side = SideOf(kind);
    std::memcpy(side.alignment.data(), array, static_cast<size_t>(words) * 2);
    return array[0];
}

int16_t EditBuffers::SetOriginal(const char* text) {
    if (text == nullptr) text = "";
    int32_t length = static_cast<int32_t>(std::strlen(text));
    int16_t status = Reserve(-1, length + 1);
    if (status < 0) return status;
    std::memcpy(original_.text.data(), text, static_cast<size_t>(length) + 1);
    original_.length = length;
    // Dropped last, because text may come from original() and point into this very string. From
    // here on original() returns the private copy, and Flush writes it to the tables.
    loadedOriginal_.reset();
    return 0;
}

// Rebuilds class and visibility from the text alone, so hidden tag text shows again. A negative
// base keeps each byte's colour, any other sets one colour for all. Returns the number of visible
// bytes, not characters: "a  b" gives 3, because the second blank is hidden.
int32_t EditBuffers::BuildAttributes(int16_t kind, int32_t base, int16_t clearAlignment) {
    Side& side = SideOf(kind);
    const int32_t n = side.length;
    auto colourOf = [&](int32_t i) -> uint16_t {
        return base >= 0
                   ? static_cast<uint16_t>(base & kAttrColourMask)
                   : static_cast<uint16_t>(side.words[static_cast<size_t>(i)] & kAttrColourMask);
    };
    enum { kNone, kSingle, kDouble } lastShown = kNone;
    bool lastHyphen = false;
    std::vector<int32_t> blanks;  // blanks since the last shown character
    auto hideBlanks = [&] {
        for (int32_t b : blanks) side.words[static_cast<size_t>(b)] &= ~kAttrVisible;
    };
    for (int32_t i = 0; i < n; ++i) {
        auto b = static_cast<unsigned char>(side.text[static_cast<size_t>(i)]);
        uint16_t colour = colourOf(i);
        uint16_t cls = static_cast<uint16_t>(SjisCharClass(b));
        if (cls == kAttrLead && i + 1 < n) {
            auto trail = static_cast<unsigned char>(side.text[static_cast<size_t>(i) + 1]);
            // 81 40 is the ideographic space. It is hidden and does not count as a shown
            // character, so the blanks on both sides of it form one run.
            bool ideographicSpace = b == 0x81 && trail == 0x40;
            uint16_t shown = ideographicSpace ? 0 : kAttrVisible;
            side.words[static_cast<size_t>(i)] = kAttrLead | shown | colour;
            side.words[static_cast<size_t>(i) + 1] = kAttrTrail | shown | colourOf(i + 1);
            if (!ideographicSpace) {
                // Between two double-byte characters the whole run of blanks disappears, even its
                // first, which was shown until now. Next to a single-byte character that first
                // blank stays.
                if (lastShown == kDouble) hideBlanks();
                blanks.clear();
                lastShown = kDouble;
                lastHyphen = false;
            }
            ++i;
            continue;
        }
        if (cls == kAttrPrintable) {
            side.words[static_cast<size_t>(i)] = kAttrPrintable | kAttrVisible | colour;
            blanks.clear();
            lastShown = kSingle;
            lastHyphen = b == '-';
            continue;
        }
        if (cls == kAttrBlank) {
            // A blank shows only as the first one after a shown character. A line break right
            // after a hyphen is hidden, and so are blanks behind it, since the run is no longer
            // empty: "co-", a break and "op" read as "co-op".
            bool shown =
                lastShown != kNone && blanks.empty() && !(IsLineBreakChar(b) && lastHyphen);
            side.words[static_cast<size_t>(i)] = kAttrBlank | (shown ? kAttrVisible : 0) | colour;
            blanks.push_back(i);
            continue;
        }
        if (cls == kAttrLead) cls = kAttrControl;  // a lead byte without its trail byte
        side.words[static_cast<size_t>(i)] = cls | colour;
    }
    side.words[static_cast<size_t>(n)] = kAttrTerminator;
    // Blanks still listed here follow the last shown character, so they are trailing ones.
    hideBlanks();
    // If the side had tag marks, ClearAlignment calls back into this method, but with
    // clearAlignment 0, which ends the recursion.
    if (clearAlignment == 1) ClearAlignment(kind);
    int32_t shownCount = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (side.words[static_cast<size_t>(i)] & kAttrVisible) ++shownCount;
    }
    return shownCount;
}

// Writes the visible text to buffer, which needs room for the side's length and a NUL. Trimming
// clears visibility bits in the side itself, so it lasts beyond the call. The result is the count
// from CountChars less the blanks dropped, not the number of bytes written.
int32_t EditBuffers::GetTrimmedText(char* buffer, int16_t keepRuns, int16_t useSource) {
    if (buffer == nullptr) return kErrBadArgument;
    int16_t kind = (useSource && Direction() != kDirectionEJ) ? kKindJapanese : kKindEnglish;
    Side& side = SideOf(kind);
    buffer[0] = 0;
    const int32_t n = side.length;
    auto shown = [&](int32_t i) {
        return (side.words[static_cast<size_t>(i)] & kAttrVisible) != 0;
    };
    auto cls = [&](int32_t i) { return side.words[static_cast<size_t>(i)] & kAttrClassMask; };
    int32_t count = CountChars(side.View(), true, false);
    if (count < 1) return 0;
    for (int32_t i = 0; i < n; ++i) {
        if (!shown(i)) continue;
        if (cls(i) != kAttrBlank) break;
        side.words[static_cast<size_t>(i)] &= ~kAttrVisible;
        --count;
    }
    for (int32_t i = n - 1; i >= 0; --i) {
        if (!shown(i)) continue;
        if (cls(i) != kAttrBlank) break;
        side.words[static_cast<size_t>(i)] &= ~kAttrVisible;
        --count;
    }
    if (!keepRuns) {
        uint16_t previous = kAttrPrintable;  // the start of the text counts as single-byte
        for (int32_t i = 0; i < n; ++i) {
            if (!shown(i)) continue;
            // Drops a blank between a single-byte and a double-byte character: "ab あ" becomes
            // "abあ". The reverse, "あ ab", keeps it, because previous is then kAttrTrail. Two shown
            // blanks in a row both stay: the first is not followed by a lead byte, the second does
            // not follow a printable one.
            if (cls(i) == kAttrBlank && previous == kAttrPrintable) {
                int32_t j = i + 1;
                while (j < n && !shown(j)) ++j;
                if (j < n && cls(j) == kAttrLead) {
                    side.words[static_cast<size_t>(i)] &= ~kAttrVisible;
                    --count;
                    continue;
                }
            }
            previous = static_cast<uint16_t>(cls(i));
        }
    }
    int32_t out = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (!shown(i)) continue;
        uint16_t c = static_cast<uint16_t>(cls(i));
        if (c == kAttrPrintable || c == kAttrLead || c == kAttrTrail) {
            buffer[out++] = side.text[static_cast<size_t>(i)];
        } else if (c == kAttrBlank) {
            // Line breaks have the blank class too, so they come out as spaces.
            buffer[out++] = ' ';
        }
    }
    buffer[out] = 0;
    return count;
}

}  // namespace tq
