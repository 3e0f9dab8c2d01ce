// The translating progress dialog "翻訳中" on wxWidgets: the window of a run's
// progress (CTranslatingDlg holds what it shows).
#pragma once

#include <memory>

#include "tq/workspace/base/view_host.h"

class wxWindow;

namespace tq {

// Template 246: "翻訳しています", a progress bar of 0-100 and "ｷｬﾝｾﾙ"; modeless.
std::unique_ptr<ProgressWindow> CreateTranslatingWindow(wxWindow* parent);

}  // namespace tq
