/*
 * Checks the GIF parser, which splits a picture into frames that are GIFs of their own, and the
 * animator, which paints decoded frames onto a canvas and undoes each as its disposal asks. The
 * progress picture serves as the good case and, cut or altered, as the bad ones. The animator gets
 * a tiny hand-made picture, so its canvas can be compared pixel by pixel.
 */
#include "ieoltrex/gif_walker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/testing/temp_dir.h"

namespace ieoltrex {
namespace {

std::vector<uint8_t> ProgressGif() {
    std::ifstream in(tq_testing::SourceDir() / "ieoltrex" / "data" / "progress.gif", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(GifWalkerTest, WalksTheProgressPicture) {
    const std::vector<uint8_t> data = ProgressGif();
    std::optional<GifPicture> gif = WalkGif(data);
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->width, 48);
    EXPECT_EQ(gif->height, 48);
    ASSERT_EQ(gif->frames.size(), 9u);
    EXPECT_EQ(gif->frames[0].width, 48);
    EXPECT_EQ(gif->frames[0].disposal, 1);
    for (size_t i = 1; i < gif->frames.size(); ++i) {
        const GifFrame& f = gif->frames[i];
        EXPECT_EQ(f.width, 10);
        EXPECT_EQ(f.delay, 10);
        EXPECT_EQ(f.disposal, 3);
        // Each frame is a GIF of its own: the header and colour table, its blocks, a trailer.
        ASSERT_GT(f.gif.size(), 13u + 12u);
        // The 25 bytes are the 13 of header and screen descriptor plus a colour table of 4 entries
        // at 3 bytes. The '!' after them starts an extension block, and ';' is the trailer.
        EXPECT_TRUE(std::equal(data.begin(), data.begin() + 25, f.gif.begin()));
        EXPECT_EQ(f.gif[25], '!');
        EXPECT_EQ(f.gif.back(), ';');
        EXPECT_TRUE(WalkGif(f.gif));
    }
}

TEST(GifWalkerTest, DamagedPicturesFailCleanly) {
    const std::vector<uint8_t> data = ProgressGif();
    // Every cut before the trailer runs a structure past the end.
    for (size_t n = 0; n + 1 < data.size(); ++n) {
        EXPECT_FALSE(WalkGif(std::span(data).first(n))) << n;
    }
    std::vector<uint8_t> wrong = data;
    wrong[0] = 'P';
    EXPECT_FALSE(WalkGif(wrong));
    // A header and trailer with no image is no picture.
    std::vector<uint8_t> empty(data.begin(), data.begin() + 25);
    empty.push_back(';');
    EXPECT_FALSE(WalkGif(empty));
}

TEST(GifWalkerTest, FrameDelays) {
    // Delays are in hundredths of a second, so 5 gives 50 ms and 100 gives 1000; the tiny 0 and 4
    // give 100 ms instead.
    const std::pair<int, int> cases[] = {{0, 100}, {4, 100}, {5, 50}, {10, 100}, {100, 1000}};
    for (const auto& [delay, ms] : cases) EXPECT_EQ(FrameDelayMs(delay), ms) << delay;
}

TEST(GifWalkerTest, AnimatorDisposesAsEachFrameSays) {
    // Frame a fills both pixels and stays (1), b covers the right pixel and then gives back what
    // was there (3), c covers the left one and asks for the background (2).
    GifPicture picture{2, 1, {}};
    GifFrame a;
    a.width = 2, a.height = 1, a.disposal = 1;
    GifFrame b;
    b.left = 1, b.width = 1, b.height = 1, b.disposal = 3;
    GifFrame c;
    c.width = 1, c.height = 1, c.disposal = 2;
    picture.frames = {a, b, c};
    const uint32_t bg = 0xFFEEEEEE, red = 0xFFFF0000, blue = 0xFF0000FF, green = 0xFF00FF00;
    GifAnimator animator(picture, {{2, 1, {red, red}}, {1, 1, {blue}}, {1, 1, {green}}}, bg);
    animator.DrawCurrent();
    EXPECT_EQ(animator.Canvas().argb, (std::vector<uint32_t>{red, red}));
    animator.DisposeAndAdvance();
    animator.DrawCurrent();
    EXPECT_EQ(animator.Canvas().argb, (std::vector<uint32_t>{red, blue}));
    animator.DisposeAndAdvance();  // back to what was under it
    EXPECT_EQ(animator.Canvas().argb, (std::vector<uint32_t>{red, red}));
    animator.DrawCurrent();
    EXPECT_EQ(animator.Canvas().argb, (std::vector<uint32_t>{green, red}));
    animator.DisposeAndAdvance();  // the last frame: the whole picture is cleared
    EXPECT_EQ(animator.current(), 0u);
    EXPECT_EQ(animator.Canvas().argb, (std::vector<uint32_t>{bg, bg}));
}

}  // namespace
}  // namespace ieoltrex
