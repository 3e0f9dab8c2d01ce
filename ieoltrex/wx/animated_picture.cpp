/*
 * Shows a picture that Load turns either into an animator with several GIF frames or into one
 * still bitmap. For an animation, Start runs Animate on a thread that composes a frame, asks for a
 * repaint and sleeps for the frame's delay, while OnPaint draws a copy of the canvas. The thread
 * uses both the animator and the window, so Stop has to join it before either goes away.
 */
#include "ieoltrex/wx/animated_picture.h"

#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/settings.h>

namespace ieoltrex {
namespace {

GifAnimator::Pixels ToPixels(const wxImage& image) {
    GifAnimator::Pixels p;
    p.width = image.GetWidth();
    p.height = image.GetHeight();
    p.argb.resize(static_cast<size_t>(p.width) * p.height);
    const unsigned char* rgb = image.GetData();
    for (size_t i = 0; i < p.argb.size(); ++i) {
        const int x = static_cast<int>(i % p.width), y = static_cast<int>(i / p.width);
        // A mask takes precedence over an alpha channel. With alpha, a pixel counts as clear at 0
        // and as fully opaque at any other value.
        const bool clear = image.HasMask() ? image.IsTransparent(x, y)
                                           : (image.HasAlpha() && image.GetAlpha(x, y) == 0);
        // Red lands in bits 16 to 23: an opaque pixel of 255, 128, 0 becomes 0xFFFF8000.
        p.argb[i] = (clear ? 0u : 0xFF000000u) | rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
    }
    return p;
}

uint32_t ToArgb(const wxColour& c) { return 0xFF000000u | c.Red() << 16 | c.Green() << 8 | c.Blue(); }

}  // namespace

CIEOAnimatedPicture::CIEOAnimatedPicture(wxWindow* parent, wxWindowID id) : wxWindow(parent, id) {
    // wxAutoBufferedPaintDC requires this style; the background is then left to OnPaint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CIEOAnimatedPicture::OnPaint, this);
    Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
        // Destroy events of child windows propagate up to here too, so the sender is checked.
        if (e.GetEventObject() == this) Stop();
        e.Skip();
    });
}

CIEOAnimatedPicture::~CIEOAnimatedPicture() { Stop(); }

bool CIEOAnimatedPicture::Load(std::span<const uint8_t> data) {
    // The thread reads animator_ without a check, so it must have ended before the reset below.
    Stop();
    animator_.reset();
    still_.reset();
    frameCount_ = 0;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_GIF)) wxInitAllImageHandlers();
    std::optional<GifPicture> gif = WalkGif(data);
    // A GIF with a single frame takes the still path further down.
    if (gif && gif->frames.size() > 1) {
        std::vector<GifAnimator::Pixels> frames;
        // Collects the frames that did load, so that its entries and the pixel list keep matching
        // indexes.
        GifPicture loaded{gif->width, gif->height, {}};
        for (GifFrame& frame : gif->frames) {
            wxMemoryInputStream stream(frame.gif.data(), frame.gif.size());
            wxImage image;
            if (!image.LoadFile(stream, wxBITMAP_TYPE_GIF)) continue;  // a frame that does not load is skipped
            frames.push_back(ToPixels(image));
            loaded.frames.push_back(std::move(frame));
        }
        if (frames.empty()) return false;
        frameCount_ = frames.size();
        animator_ = std::make_unique<GifAnimator>(loaded, std::move(frames),
                                                  ToArgb(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
        SetMinSize(wxSize(gif->width, gif->height));
        SetSize(wxSize(gif->width, gif->height));
        return true;
    }
    wxMemoryInputStream stream(data.data(), data.size());
    wxImage image;
    if (!image.LoadFile(stream)) return false;
    still_ = std::make_unique<wxBitmap>(image);
    frameCount_ = 1;
    SetMinSize(image.GetSize());
    SetSize(image.GetSize());
    return true;
}


void CIEOAnimatedPicture::Start() {
    if (!animator_) {
        Refresh();
        return;
    }
    // Assigning to a std::thread that is still joinable would terminate the program, so an earlier
    // run is joined first. Stop leaves stop_ set, which is why it is cleared afterwards.
    Stop();
    stop_ = false;
    thread_ = std::thread([this] { Animate(); });
}

void CIEOAnimatedPicture::Stop() {
    {
        // Setting the flag under the mutex keeps Animate from missing the wake-up between testing
        // stop_ and starting to wait.
        std::lock_guard lock(stopMutex_);
        stop_ = true;
    }
    stopEvent_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void CIEOAnimatedPicture::Animate() {
    std::unique_lock lock(stopMutex_);
    while (!stop_) {
        lock.unlock();
        const int delay = animator_->DrawCurrent();
        // wx windows must not be touched from this thread; CallAfter queues the repaint for the
        // window's own thread.
        CallAfter([this] { Refresh(false); });
        lock.lock();
        // This wait is the frame's display time, and Stop cuts it short. The frame is disposed of
        // after it, once its time is up.
        if (stopEvent_.wait_for(lock, std::chrono::milliseconds(delay), [this] { return stop_; })) break;
        lock.unlock();
        animator_->DisposeAndAdvance();
        lock.lock();
    }
}

wxImage CIEOAnimatedPicture::CanvasImage() const {
    // Without any picture the result is an invalid wxImage, which callers have to test for.
    if (!animator_) return still_ ? still_->ConvertToImage() : wxImage();
    const GifAnimator::Pixels canvas = animator_->Canvas();
    wxImage image(canvas.width, canvas.height);
    unsigned char* rgb = image.GetData();
    for (size_t i = 0; i < canvas.argb.size(); ++i) {
        rgb[3 * i] = canvas.argb[i] >> 16 & 0xFF;
        rgb[3 * i + 1] = canvas.argb[i] >> 8 & 0xFF;
        rgb[3 * i + 2] = canvas.argb[i] & 0xFF;
    }
    return image;
}

void CIEOAnimatedPicture::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    if (animator_) {
        dc.DrawBitmap(wxBitmap(CanvasImage()), 0, 0);
    } else if (still_) {
        dc.DrawBitmap(*still_, 0, 0);
    }
    ++paints_;
}

}  // namespace ieoltrex
