// What the grammar check needs of the windows: boxes, the wait cursor, one waiting
// message, the view's select and replace commands, and the error dialog. The
// workspace implements it over its real windows; tests script it.
#pragma once

#include <functional>
#include <string>

namespace tq {

class GrammarErrorContext;

class GrammarUi {
  public:
    virtual ~GrammarUi() = default;
    // A box with the error icon; an empty caption is the system's default title.
    virtual void ShowErrorBox(const std::string& sjisText, const std::string& sjisCaption) = 0;
    virtual void BeginWait() {}
    virtual void EndWait() {}
    // Whether Post hands work from any thread back to the GUI thread, to run after the
    // events already waiting.
    virtual bool TakesWorkBack() const { return false; }
    virtual void Post(std::function<void()> /*work*/) {}
    // Dispatches at most one waiting window message.
    virtual void PumpOneMessage() {}
    // The view's Select command (the shared span, 0..0 clears the selection), its
    // Replace command (the shared replacement text over the shared span), the caret
    // made visible, and the selection collapsed at a byte offset of the text.
    virtual void SendSelect() = 0;
    virtual void SendReplace() = 0;
    virtual void ScrollCaret() {}
    virtual void CollapseSelection(int /*end*/) {}
    // Shows the error dialog for the context's current error; answers its end code.
    virtual int RunErrorDialog(GrammarErrorContext& context) = 0;
};

}  // namespace tq
