// CTranslatingDlg: the small modeless window "翻訳中" that shows how far a run has
// come; its cancel button stops the run. The window itself is the host's
// (ProgressWindow); this class holds what it shows and does.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "tq/workspace/base/view_host.h"

namespace tq {

class CTranslatingDlg {
  public:
    // `stop` posts the run's stop command (32774) to the view.
    CTranslatingDlg(std::unique_ptr<ProgressWindow> window, std::function<void()> stop);
    ~CTranslatingDlg();

    // Message 1046: sentence of count done. 1 when handled, 0 when ignored.
    int OnProgress(int32_t sentence, int32_t count);
    void OnCancel();

    bool cancelled() const { return cancelled_; }
    int position() const { return position_; }
    ProgressWindow* window() const { return window_.get(); }

  private:
    std::unique_ptr<ProgressWindow> window_;
    std::function<void()> stop_;
    bool cancelled_ = false;
    int position_ = 0;
};

}  // namespace tq
