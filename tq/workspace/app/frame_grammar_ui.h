// The grammar check's windows in the program: boxes, the wait cursor, one waiting
// message at a time, the view's Select and Replace, and the error dialog over the
// main window.
#pragma once

#include <wx/window.h>

#include "tq/writing/grammar_ui.h"

namespace tq {

class CWembleView;

class FrameGrammarUi : public GrammarUi {
  public:
    FrameGrammarUi(wxWindow* owner, CWembleView& view) : owner_(owner), view_(view) {}
    void ShowErrorBox(const std::string& sjisText, const std::string& sjisCaption) override;
    void BeginWait() override;
    void EndWait() override;
    bool TakesWorkBack() const override { return true; }
    void Post(std::function<void()> work) override;
    void PumpOneMessage() override;
    void SendSelect() override;
    void SendReplace() override;
    void ScrollCaret() override;
    void CollapseSelection(int end) override;
    int RunErrorDialog(GrammarErrorContext& context) override;

  private:
    wxWindow* owner_;
    CWembleView& view_;
};

}  // namespace tq
