// The animated picture of the progress dialog: a GIF's blocks walked with every length
// checked, each image cut out as a stand-alone GIF (header, colour table, its own blocks,
// trailer) that a picture decoder loads alone, and the frames played onto one canvas as
// their disposal methods say.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace ieoltrex {

struct GifFrame {
    std::vector<uint8_t> gif;  // stand-alone GIF of this image
    int left = 0, top = 0, width = 0, height = 0;
    int delay = 0;     // hundredths of a second
    int disposal = 0;  // 2: background, 3: previous
};

struct GifPicture {
    int width = 0, height = 0;
    std::vector<GifFrame> frames;
};

// nullopt for data that is not a GIF or whose structure runs past its end.
std::optional<GifPicture> WalkGif(std::span<const uint8_t> data);

// How long a frame shows: delays below 5 play for 100 ms.
int FrameDelayMs(int delay);

// Composes the frames, decoded to 0xAARRGGBB pixels, onto a canvas. Step runs on the
// animation thread while the window copies the canvas on its own thread: both go
// through the one lock.
class GifAnimator {
  public:
    struct Pixels {
        int width = 0, height = 0;
        std::vector<uint32_t> argb;
    };

    GifAnimator(const GifPicture& picture, std::vector<Pixels> frames, uint32_t background);
    // Draws the current frame; answers its delay in ms. Disposes of it before the next.
    int DrawCurrent();
    void DisposeAndAdvance();
    // A copy of the canvas.
    Pixels Canvas() const;
    size_t current() const { return current_; }

  private:
    void Fill(int left, int top, int width, int height);

    mutable std::mutex mutex_;
    std::vector<GifFrame> layout_;
    std::vector<Pixels> frames_;
    uint32_t background_;
    Pixels canvas_;
    std::vector<uint32_t> saved_;
    size_t current_ = 0;
};

}  // namespace ieoltrex
