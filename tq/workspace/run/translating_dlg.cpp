#include "tq/workspace/run/translating_dlg.h"

namespace tq {

CTranslatingDlg::CTranslatingDlg(std::unique_ptr<ProgressWindow> window, std::function<void()> stop)
    : window_(std::move(window)), stop_(std::move(stop)) {
    if (window_) window_->SetCancelHandler([this] { OnCancel(); });
}

CTranslatingDlg::~CTranslatingDlg() {
    if (window_ && window_->Exists()) window_->Destroy();
}

int CTranslatingDlg::OnProgress(int32_t sentence, int32_t count) {
    if (!window_ || !window_->Exists() || cancelled_) return 0;
    if (count == 0) return 0;
    const int position = static_cast<int>(static_cast<uint32_t>(sentence) * 100u / static_cast<uint32_t>(count));
    // A run of many sentences reports the same percentage over and over: the gauge is
    // set (and repainted) when it moves.
    if (position == position_) return 1;
    position_ = position;
    window_->SetPosition(position_);
    if (position_ == 100) window_->Destroy();
    return 1;
}

void CTranslatingDlg::OnCancel() {
    cancelled_ = true;
    if (stop_) stop_();
    if (window_ && window_->Exists()) window_->Destroy();
}

}  // namespace tq
