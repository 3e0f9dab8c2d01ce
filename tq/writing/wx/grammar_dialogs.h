// The grammar check's dialogs: the error dialog (105) and the three views it opens,
// the explanation (110), the part of speech (112) and the rule status.
#pragma once

#include <wx/window.h>

namespace tq {

class GrammarErrorContext;

inline constexpr int kExplanationDialogId = 110;
inline constexpr int kPartOfSpeechDialogId = 112;

// Shows dialog 105 for the context's current error; answers its end code.
int RunGrammarErrorDialog(wxWindow* owner, GrammarErrorContext& context);

}  // namespace tq
