// Offsets in one side of a sentence: its text, one attribute word per byte (plus the
// terminator word) and its alignment array. A visible offset counts the bytes that
// are shown (bit 0x800) and of the printable, lead, trail or blank class; a byte
// offset indexes the stored text.
#pragma once

#include <cstdint>
#include <vector>

namespace tq {

// Attribute word bits.
inline constexpr uint16_t kAttrClassMask = 0xF000;
inline constexpr uint16_t kAttrPrintable = 0x0000;
inline constexpr uint16_t kAttrLead = 0x1000;
inline constexpr uint16_t kAttrTrail = 0x2000;
inline constexpr uint16_t kAttrControl = 0x3000;
inline constexpr uint16_t kAttrBlank = 0x4000;
inline constexpr uint16_t kAttrEscape = 0x5000;
inline constexpr uint16_t kAttrVisible = 0x0800;
inline constexpr uint16_t kAttrColourMask = 0x07FF;  // colour and style bits kept on rebuild
inline constexpr uint16_t kAttrSlotMask = 0x007F;
inline constexpr uint16_t kAttrTerminator = 0x5800;

struct SideView {
    const char* text = nullptr;
    const uint16_t* words = nullptr;
    int32_t length = 0;  // bytes without the NUL
    const int16_t* alignment = nullptr;

    bool valid() const { return text != nullptr && words != nullptr; }
    unsigned char Byte(int32_t i) const { return static_cast<unsigned char>(text[i]); }
    bool Visible(int32_t i) const { return (words[i] & kAttrVisible) != 0; }
    bool Counted(int32_t i) const {
        uint16_t cls = words[i] & kAttrClassMask;
        return cls == kAttrPrintable || cls == kAttrLead || cls == kAttrTrail || cls == kAttrBlank;
    }
};

// Adjustments of CharToByteOffset.
inline constexpr int16_t kAdjustNone = -1;
inline constexpr int16_t kAdjustForward = 0;   // over the hidden bytes that follow
inline constexpr int16_t kAdjustBackward = 1;  // over the hidden bytes before
inline constexpr int16_t kAdjustTagHead = 2;   // to a tag mark whose hidden head ends here

int32_t CharToByte(const SideView& side, int32_t n, int16_t type);
// CharToByte for many offsets of one side whose classes and shown bits stay as they
// are: the counted bytes are found once, so each offset costs no scan of the text.
class CharByteTable {
  public:
    explicit CharByteTable(const SideView& side);
    int32_t ToByte(int32_t n, int16_t type) const;

  private:
    SideView side_;
    std::vector<int32_t> bytes_;
};
int32_t ByteToChar(const SideView& side, int32_t byteOffset);
// Counted bytes; visibleOnly counts shown bytes only; crlf counts a line break twice.
int32_t CountChars(const SideView& side, bool visibleOnly, bool crlf);
// Byte index of an offset: the offset-th byte (shown bytes only when shownOnly);
// the text length when the offset is at or past the end.
int32_t ByteOfOffset(const SideView& side, int32_t offset, bool shownOnly);

// Whether an alignment entry {type, first, last, headEnd, tailStart} lies in a text of
// `textLength` bytes: first in 0..length, the other offsets in -1..length (the length
// itself is the terminator, which a tag mark may reach). What the files write and
// read, and what the document keeps.
bool AlignmentEntryInText(const int16_t* entry, int32_t textLength);
// Keeps in `array` (count word, then entries) only the entries that lie in the text,
// in order; returns how many were dropped.
int16_t DropAlignmentOutsideText(int16_t* array, int32_t textLength);
// After a side's text was replaced: drops the entries that start past the new text
// (and tag marks that reach past it) and cuts the others to end inside it. Returns
// how many entries were dropped or cut.
int16_t FitAlignmentToText(int16_t* array, int32_t textLength);

}  // namespace tq
