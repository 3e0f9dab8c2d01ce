// Test support for code that needs wxWidgets: linking the object library
// platform_wx_testing into a test program starts one wx application (on the display
// the test command provides) before the first test and ends it after the last.
#pragma once

#include <chrono>
#include <functional>

class wxDialog;

namespace tq_testing {

// Dispatches window-system and pending wx events until `done` answers true; false
// when `timeout` passes first. Waits for events, never sleeps.
bool PumpEventsUntil(const std::function<bool()>& done,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Answers modal dialogs as they are shown: when the next dialog runs modally,
// `inspect` (if given) sees it once it is on screen, then its button `buttonId` is
// pressed (or, when it has no such button, the dialog ends with that id). Each call
// answers one dialog, in order.
void AnswerNextModalDialog(int buttonId, std::function<void(wxDialog&)> inspect = {});

// Dialogs answered so far in the running test, and answers still waiting for their
// dialog; each test starts with none of either.
int AnsweredModalDialogs();
int PendingModalAnswers();
void ForgetModalAnswers();

}  // namespace tq_testing
