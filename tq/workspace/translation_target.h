// What a translation run needs of the view it runs in: the document under translation,
// the pane's caret, selection, current sentence and redraws, the few windows a run
// shows, the queue its posted commands wait in, and the view's own begin and end of a
// run. The view implements it over its pane, document and host, so a run never sees a
// window and runs in tests against a fake pane.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "tq/core/correspondence.h"

namespace tq {

class BilingualDocument;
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

    // Whether the view has its pane; the document is the pane's (null without one).
    virtual bool HasPane() = 0;
    virtual BilingualDocument* Document() = 0;
    // 1 sentence numbers, 0 entry numbers.
    virtual int16_t AddressMode() = 0;
    virtual int32_t SentenceCount() = 0;

    // Caret and selection of the pane (see view_pane.h).
    virtual void GetCaret(int32_t* sentence, int32_t* position, int16_t* side) = 0;
    virtual int16_t CaretSide() = 0;
    virtual int16_t GetSelectionSentences(int32_t* first, int32_t* last) = 0;
    virtual void SelectSentences(int32_t first, int32_t last) = 0;
    virtual void ExtendSelectionEnd() = 0;
    virtual void ClearSelection(int16_t redraw) = 0;
    virtual int16_t MoveCaret(int32_t sentence, int32_t position, int16_t side) = 0;
    virtual void PutCaret(int32_t sentence, int32_t offset, int16_t side) = 0;

    // The sentence under translation, its highlight and redraws.
    virtual void SetActiveSentence(int32_t sentence) = 0;
    virtual void SetCurrentSentence(int32_t sentence) = 0;
    virtual void ClearCurrentSentence(int16_t redraw) = 0;
    virtual void RedrawSentence(int32_t sentence) = 0;
    virtual void RedrawAll() = 0;
    virtual int16_t PreparePhraseMarks(int32_t sentence, int16_t side, CorrespondenceArray* out,
                                       int16_t normal) = 0;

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
