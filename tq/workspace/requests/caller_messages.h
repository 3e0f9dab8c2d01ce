// A call of an automation caller never waits on a box on someone's screen: while the
// call runs, every box and question it would raise is kept off the screen, answered
// as if nobody were there, put in the message bar, and turned into the call's code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/message_ui.h"

namespace tq {

// The code of a box other than the sentence limit.
inline constexpr int32_t kCallerOtherError = -9998;

class CallerMessages {
  public:
    CallerMessages();
    ~CallerMessages();
    CallerMessages(const CallerMessages&) = delete;
    CallerMessages& operator=(const CallerMessages&) = delete;

    // The texts (Shift-JIS) of the boxes kept back so far.
    const std::vector<std::string>& boxes() const;
    // 0 when no box came; -5000 when one said the sentence limit was reached; else -9998.
    int32_t Code() const;
    // What the caller is answered: a code of the method's own is kept, else a box's.
    int32_t Answer(int32_t result) const { return result < 0 || Code() == 0 ? result : Code(); }

  private:
    class Layer;
    Layer* layer_ = nullptr;  // owned by the message layer while installed
    std::unique_ptr<platform::MessageUi> previous_;
};

}  // namespace tq
