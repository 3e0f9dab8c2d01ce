// The progress dialog's picture: a GIF played by a thread of its own. The thread only
// composes pixels (under the animator's lock) and asks for a repaint; painting copies
// the composed canvas on the window's thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

#include <wx/window.h>

#include "ieoltrex/gif_walker.h"

namespace ieoltrex {

class CIEOAnimatedPicture : public wxWindow {
  public:
    CIEOAnimatedPicture(wxWindow* parent, wxWindowID id);
    ~CIEOAnimatedPicture() override;

    // A GIF (its frames) or any other picture wx reads (shown still); false when it
    // cannot be read, and the control stays empty.
    bool Load(std::span<const uint8_t> data);
    void Start();
    void Stop();
    size_t FrameCount() const { return frameCount_; }
    // The composed picture as it would be painted now.
    wxImage CanvasImage() const;
    int PaintsForTesting() const { return paints_; }

  private:
    void OnPaint(wxPaintEvent& event);
    void Animate();

    std::unique_ptr<GifAnimator> animator_;
    std::unique_ptr<wxBitmap> still_;
    std::thread thread_;
    std::mutex stopMutex_;
    std::condition_variable stopEvent_;
    bool stop_ = false;
    std::atomic<int> paints_{0};
    size_t frameCount_ = 0;
};

}  // namespace ieoltrex
