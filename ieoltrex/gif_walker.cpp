/*
 * Cuts a GIF into frames that are each a complete single-image GIF, and plays their decoded pixels
 * on one canvas. WalkGif keeps the header and global color table as a common head and puts each
 * image's own blocks behind it, so a decoder can take a frame alone. GifAnimator combines that
 * layout with the decoded pixels: DrawCurrent paints a frame and returns how long to show it, then
 * DisposeAndAdvance undoes it as the frame asks and moves on. A mutex covers these steps, so
 * Canvas can copy the picture from another thread.
 */
#include "ieoltrex/gif_walker.h"

#include <algorithm>
#include <cstdint>

namespace ieoltrex {
namespace {

constexpr size_t kHeaderSize = 13;  // signature, version, logical screen descriptor
constexpr uint8_t kExtension = '!';
constexpr uint8_t kImage = ',';
constexpr uint8_t kTrailer = ';';
constexpr uint8_t kGraphicControl = 0xF9;
constexpr size_t kNone = SIZE_MAX;

// Skips data sub-blocks from at; false when they run past the end.
bool SkipSubBlocks(std::span<const uint8_t> data, size_t& at) {
    for (;;) {
        if (at >= data.size()) return false;
        const size_t n = data[at++];
        if (n == 0) return true;
        if (data.size() - at < n) return false;
        at += n;
    }
}

}  // namespace

std::optional<GifPicture> WalkGif(std::span<const uint8_t> data) {
    if (data.size() < kHeaderSize || data[0] != 'G' || data[1] != 'I' || data[2] != 'F') return std::nullopt;
    GifPicture picture;
    // Two-byte numbers are stored low byte first: 0x40 0x01 gives 320.
    picture.width = data[6] | data[7] << 8;
    picture.height = data[8] | data[9] << 8;
    size_t at = kHeaderSize;
    // The top bit announces a global color table of 2^(n+1) entries, 3 bytes each. With n = 7 that
    // is 3 << 8 = 768 bytes.
    if (data[10] & 0x80) at += 3u << ((data[10] & 7) + 1);
    if (at > data.size()) return std::nullopt;
    const std::span<const uint8_t> head = data.first(at);

    size_t blockStart = kNone;  // where the current image's blocks begin
    int delay = 0, disposal = 0;
    for (;;) {
        // Data that ends before the trailer gives no picture, even when whole frames were already
        // found.
        if (at >= data.size()) return std::nullopt;
        const uint8_t kind = data[at];
        if (kind == kTrailer) break;
        if (kind == kExtension) {
            if (data.size() - at < 2) return std::nullopt;
            const uint8_t label = data[at + 1];
            if (label == kGraphicControl) {
                // The frame's copy starts here and runs on through its image, so extensions
                // between the two are carried along. An image without this block starts at its own
                // descriptor.
                blockStart = at;
                if (data.size() - at < 8) return std::nullopt;
                // The disposal method sits in bits 2 to 4: a packed byte of 0x09 gives 2.
                disposal = (data[at + 3] >> 2) & 7;
                delay = data[at + 4] | data[at + 5] << 8;
            }
            at += 2;
            if (!SkipSubBlocks(data, at)) return std::nullopt;
            continue;
        }
        if (kind != kImage) return std::nullopt;
        if (blockStart == kNone) blockStart = at;
        if (data.size() - at < 10) return std::nullopt;
        GifFrame frame;
        frame.left = data[at + 1] | data[at + 2] << 8;
        frame.top = data[at + 3] | data[at + 4] << 8;
        frame.width = data[at + 5] | data[at + 6] << 8;
        frame.height = data[at + 7] | data[at + 8] << 8;
        const uint8_t packed = data[at + 9];
        at += 10;
        if (packed & 0x80) {
            const size_t table = 3u << ((packed & 7) + 1);
            if (data.size() - at < table) return std::nullopt;
            at += table;
        }
        if (at >= data.size()) return std::nullopt;
        ++at;  // LZW minimum code size
        if (!SkipSubBlocks(data, at)) return std::nullopt;
        frame.delay = delay;
        frame.disposal = disposal;
        frame.gif.assign(head.begin(), head.end());
        frame.gif.insert(frame.gif.end(), data.begin() + blockStart, data.begin() + at);
        frame.gif.push_back(kTrailer);
        picture.frames.push_back(std::move(frame));
        // A graphic control block applies to one image only, so its position, delay and disposal
        // must not carry over to the next.
        blockStart = kNone;
        delay = disposal = 0;
    }
    if (picture.frames.empty()) return std::nullopt;
    return picture;
}

// Delays are in hundredths of a second. Very short ones are slowed down: 4 gives 100 ms, while 5
// gives 50 ms.
int FrameDelayMs(int delay) { return delay < 5 ? 100 : delay * 10; }

// The decoded frames must match picture.frames in number and order, because one index is used for
// both.
GifAnimator::GifAnimator(const GifPicture& picture, std::vector<Pixels> frames, uint32_t background)
    : layout_(picture.frames), frames_(std::move(frames)), background_(background) {
    canvas_.width = picture.width;
    canvas_.height = picture.height;
    // The cast makes the product size_t; two sides of up to 65535 would overflow int.
    canvas_.argb.assign(static_cast<size_t>(canvas_.width) * canvas_.height, background_);
}

// Clips to the canvas, since a frame's rectangle may reach beyond it. It takes no lock, so the
// caller must hold the mutex once the canvas is shared.
void GifAnimator::Fill(int left, int top, int width, int height) {
    for (int y = std::max(top, 0); y < std::min(top + height, canvas_.height); ++y) {
        for (int x = std::max(left, 0); x < std::min(left + width, canvas_.width); ++x) {
            canvas_.argb[static_cast<size_t>(y) * canvas_.width + x] = background_;
        }
    }
}

int GifAnimator::DrawCurrent() {
    std::lock_guard lock(mutex_);
    if (frames_.empty()) return FrameDelayMs(0);
    const GifFrame& f = layout_[current_];
    const Pixels& pixels = frames_[current_];
    // Disposal 3 restores what was there before the frame, so the copy has to be made before any
    // pixel is drawn.
    if (f.disposal == 3) saved_ = canvas_.argb;
    // The frame's own picture carries the whole logical screen when its decoder gave it
    // that size; otherwise it is the frame's rectangle.
    const bool whole = pixels.width == canvas_.width && pixels.height == canvas_.height;
    const int ox = whole ? 0 : f.left, oy = whole ? 0 : f.top;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            const uint32_t p = pixels.argb[static_cast<size_t>(y) * pixels.width + x];
            const int cx = ox + x, cy = oy + y;
            // Fully transparent pixels leave the earlier picture visible, and pixels outside the
            // canvas are dropped.
            if ((p >> 24) == 0 || cx >= canvas_.width || cy >= canvas_.height) continue;
            canvas_.argb[static_cast<size_t>(cy) * canvas_.width + cx] = p;
        }
    }
    return FrameDelayMs(f.delay);
}

void GifAnimator::DisposeAndAdvance() {
    std::lock_guard lock(mutex_);
    if (frames_.empty()) return;
    const GifFrame& f = layout_[current_];
    // Applied after the frame has been shown and before the next is drawn: 2 clears its rectangle
    // to the background, 3 brings back the saved canvas.
    if (f.disposal == 2) Fill(f.left, f.top, f.width, f.height);
    if (f.disposal == 3 && !saved_.empty()) {
        canvas_.argb = std::move(saved_);
        saved_.clear();
    }
    if (++current_ >= frames_.size()) {
        current_ = 0;
        // Each new round starts on a plain background; otherwise remains of the last frame would
        // show through the first.
        Fill(0, 0, canvas_.width, canvas_.height);
    }
}

GifAnimator::Pixels GifAnimator::Canvas() const {
    std::lock_guard lock(mutex_);
    return canvas_;
}

}  // namespace ieoltrex
