// What the script system needs of the translation workspace above it. The workspace
// implements these; tests hand in fakes (tq/script/testing/).
#pragma once

#include <cstdint>
#include <string>

namespace tq {

class ScriptCommandCall;

// The workspace view a script works on, with its bilingual pane (the script's document
// link). The commands whose handlers live with the workspace reach it here, after the
// dispatcher has checked their arguments against the command table.
class ScriptView {
  public:
    virtual ~ScriptView() = default;
    // False for a view without its bilingual pane: scripts do not load for it.
    virtual bool HasPane() const = 0;
    // Runs the command: its result (-1 and above), or an error code below -1 that stops
    // the script.
    virtual int32_t RunScriptCommand(ScriptCommandCall& call) = 0;
};

// Services of the workspace for every run.
class ScriptWorkspace {
  public:
    virtual ~ScriptWorkspace() = default;
    // The engine client id of the current direction (the variable DOCID).
    virtual int32_t GetClientId() = 0;
    // True while the user holds the stop key (F4).
    virtual bool IsStopKeyDown() = 0;
    // Removes and dispatches at most one waiting window message.
    virtual void PumpWaitingMessage() = 0;
    virtual void Beep() = 0;
    // The outermost script context was reset: end the processing dialog if it is shown.
    virtual void CloseScriptProgress() = 0;
    // The stop request of long work, owned by the workspace's translation run: set by the
    // view's stop command and the processing window's stop button, cleared by the
    // commands translate and ulsed, which read it again when they end.
    virtual int16_t& RunStopFlag() = 0;
    // A script error of one of the ShowScriptError kinds, or a run-time warning
    // (kScriptBoxWarning): true when the workspace has told it itself (a job nobody
    // watches writes it to standard error; a warning then stops the script), false to
    // show the box.
    virtual bool ReportScriptError(int /*kind*/, const std::string& /*name*/, int /*code*/, int /*line*/) {
        return false;
    }
};

// The workspace used while none is installed: no engine, no keys, no messages.
class NullScriptWorkspace : public ScriptWorkspace {
  public:
    int32_t GetClientId() override { return 0; }
    bool IsStopKeyDown() override { return false; }
    void PumpWaitingMessage() override {}
    void Beep() override {}
    void CloseScriptProgress() override {}
    int16_t& RunStopFlag() override { return stopFlag_; }

  private:
    int16_t stopFlag_ = 0;
};

}  // namespace tq
