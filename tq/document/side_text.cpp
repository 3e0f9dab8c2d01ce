#include "tq/document/side_text.h"

namespace tq {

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
    if (result <= 0) return result;
    switch (type) {
        case kAdjustForward:
            while (result < side.length && !side.Visible(result)) ++result;
            break;
        case kAdjustBackward:
            while (result > 0 && !side.Visible(result - 1)) --result;
            break;
        case kAdjustTagHead:
            if (side.alignment != nullptr) {
                const int16_t* a = side.alignment;
                for (int i = 0; i < a[0] && i < 32; ++i) {
                    const int16_t* e = a + 1 + 5 * i;
                    if ((e[0] & 0x10) && e[3] + 1 == result) return e[1];
                }
            }
            break;
        default:
            break;
    }
    return result;
}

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
        bool lineBreak = (side.words[i] & kAttrClassMask) == kAttrBlank && b >= 0x0A && b <= 0x0D;
        count += (crlf && lineBreak) ? 2 : 1;
    }
    return count;
}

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
