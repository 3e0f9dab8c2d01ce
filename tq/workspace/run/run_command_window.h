// The queue of a translation run's posted commands in the running program: a wx event
// handler of its own, registered under a window handle the engine servers post their
// completions to, so that a run's steps and completions come straight back to the run.
#pragma once

#include <wx/event.h>

#include <cstdint>
#include <functional>

#include "tq/workspace/run/translation_target.h"

namespace tq {

class RunCommandWindow : public wxEvtHandler, public RunCommandQueue {
  public:
    explicit RunCommandWindow(std::function<void(int)> dispatch);
    ~RunCommandWindow() override;
    RunCommandWindow(const RunCommandWindow&) = delete;
    RunCommandWindow& operator=(const RunCommandWindow&) = delete;

    void Post(int command) override;
    int32_t NoticeWindow() const override { return handle_; }

  private:
    void OnCommand(wxCommandEvent& event);

    std::function<void(int)> dispatch_;
    int32_t handle_ = 0;
};

}  // namespace tq
