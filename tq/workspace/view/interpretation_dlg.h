// The alternative-interpretation dialog "別解釈" on wxWidgets, which the view shows
// when the engine offers more than one reading of a sentence.
#pragma once

#include <vector>

#include "platform/cstring.h"

class wxWindow;

namespace tq {

// Dialog 262: the interpretations in a list, "%d / %d" of the selected one, "採用"
// and "ｷｬﾝｾﾙ". The chosen index, or -1.
int RunAlternativeInterpretationDialog(wxWindow* parent, const std::vector<CString>& texts);

}  // namespace tq
