// What a translation run needs of the view it runs in: the pane (with the document under
// translation, the caret, selection, current sentence and redraws), the few windows a
// run shows, the queue its posted commands wait in, and the view's own begin and end of
// a run. The view implements it over its pane, document and host, so a run never sees a
// window and runs in tests against a fake pane.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "tq/workspace/base/view_pane.h"

namespace tq {

class ProgressWindow;

// Where the run's posted commands wait until the current one is done: the steps it
// posts itself, and the completions the engine servers post to the window it names.
class RunCommandQueue {
  public:
    virtual ~RunCommandQueue() = default;
    // Handled after the current command (PostMessage to the run).
    virtual void Post(int command) = 0;
    // The window handle engine servers post their completions to; 0 when the servers'
    // completions do not come through the queue's window.
    virtual int32_t NoticeWindow() const = 0;
};

class TranslationTarget {
  public:
    virtual ~TranslationTarget() = default;

    // The view's pane; null while the view has none.
    virtual SentencePane* Pane() = 0;
    // The program's translation direction: 0 English to Japanese, 1 Japanese to
    // English, 2 Japanese to English with a Japanese back-translation.
    virtual int TranslationDirection() = 0;

    // The windows around the view.
    virtual void Beep() = 0;
    virtual bool IsCtrlDown() = 0;
    virtual void ShowWaitCursor(bool on) = 0;
    virtual void RefreshCommandState() = 0;
    virtual std::unique_ptr<ProgressWindow> CreateProgressWindow() = 0;
    // The chosen index, or -1 on cancel.
    virtual int ChooseInterpretation(const std::vector<CString>& texts) = 0;
    // The queue of the run's posted commands; `dispatch` carries one out.
    virtual std::unique_ptr<RunCommandQueue> CreateRunQueue(std::function<void(int)> dispatch) = 0;

    // The view's side of a run: its start and end (minimise box, a pending backup, the
    // end of a request), a finished step (progress to the program that asked for the
    // run), and the document of a run made for a request, left unmodified.
    virtual void RunStarted() = 0;
    virtual void RunEnded() = 0;
    virtual void StepFinished(int32_t sentence, int32_t count) = 0;
    virtual void MarkUnmodified() = 0;
};

}  // namespace tq
