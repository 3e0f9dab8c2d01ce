// Fakes of the workspace for script tests: a view that records every command the core
// hands it (after checking the call as the real handlers would) and answers from a
// script of results and outputs, and a workspace whose stop key and message pump are
// counted.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tq/script/script_commands.h"
#include "tq/script/script_context.h"
#include "tq/script/script_workspace.h"

namespace tq_testing {

struct RecordedScriptCall {
    std::string name;
    // Each given argument: a text input as fetched, an integer input in decimal, a
    // handle's operand ("&3"), "<out>" for an output only.
    std::vector<std::string> args;
};

class RecordingScriptView : public tq::ScriptView {
  public:
    // The next call of `name` answers `result` (calls without one answer 1).
    void Answer(const std::string& name, int32_t result) { answers_[name].push_back(result); }
    // The next call of `name` that has no outputs yet stores these texts into its output
    // arguments (by index).
    void Outputs(const std::string& name, std::vector<std::pair<int, std::string>> values) {
        outputs_[name].push_back(std::move(values));
    }
    // Runs `action` inside the next call of `name` (e.g. to start another script).
    void During(const std::string& name, std::function<void()> action) { actions_[name] = std::move(action); }

    bool HasPane() const override { return hasPane; }

    int32_t RunScriptCommand(tq::ScriptCommandCall& call) override {
        const tq::ScriptCommandSpec& spec = call.Spec();
        // What the dispatcher hands on, the real handlers accept: only commands of the
        // view, with a count the table accepts and every handle written with "&".
        EXPECT_FALSE(spec.builtIn) << spec.name << " is handled by the core";
        EXPECT_GE(call.Count(), spec.minArgs) << spec.name;
        EXPECT_LE(call.Count(), spec.maxArgs) << spec.name;
        RecordedScriptCall record{spec.name, {}};
        for (int i = 0; i < call.Count(); ++i) {
            const uint8_t flags = i < spec.markCount ? spec.args[i].flags : 0;
            if (flags & tq::kArgHandle) {
                EXPECT_EQ(call.Operand(i).substr(0, 1), "&") << spec.name;
                record.args.emplace_back(call.Operand(i));
            } else if (flags & tq::kArgText) {
                record.args.push_back(call.Text(i));
            } else if (flags & tq::kArgInt) {
                record.args.push_back(std::to_string(call.Int(i)));
            } else {
                record.args.emplace_back("<out>");
            }
        }
        calls.push_back(record);
        if (auto action = actions_.find(spec.name); action != actions_.end()) {
            auto run = std::move(action->second);
            actions_.erase(action);
            run();
        }
        auto& outputs = outputs_[spec.name];
        if (!outputs.empty()) {
            for (const auto& [index, text] : outputs.front()) {
                EXPECT_TRUE(index < spec.markCount && (spec.args[index].flags & tq::kArgOut))
                    << spec.name << " has no output " << index;
                call.SetText(index, text);
            }
            outputs.pop_front();
        }
        auto& answers = answers_[spec.name];
        if (answers.empty()) return 1;
        int32_t result = answers.front();
        answers.pop_front();
        return result;
    }

    // Names of the calls, in order.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& c : calls) names.push_back(c.name);
        return names;
    }

    bool hasPane = true;
    std::vector<RecordedScriptCall> calls;

  private:
    std::map<std::string, std::deque<int32_t>> answers_;
    std::map<std::string, std::deque<std::vector<std::pair<int, std::string>>>> outputs_;
    std::map<std::string, std::function<void()>> actions_;
};

class FakeScriptWorkspace : public tq::ScriptWorkspace {
  public:
    int32_t GetClientId() override { return clientId; }
    // The stop key reads as held from the stopKeyAt-th look on (never when negative).
    bool IsStopKeyDown() override { return stopKeyAt >= 0 && ++keyLooks >= stopKeyAt; }
    void PumpWaitingMessage() override { ++pumps; }
    void Beep() override { ++beeps; }
    void CloseScriptProgress() override { ++progressClosed; }
    int16_t& RunStopFlag() override { return runStopFlag; }

    int32_t clientId = 7;
    int16_t runStopFlag = 0;
    long stopKeyAt = -1;
    long keyLooks = 0;
    int pumps = 0;
    int beeps = 0;
    int progressClosed = 0;
};

}  // namespace tq_testing
