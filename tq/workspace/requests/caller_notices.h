// The notices tq posts to the program that started it (1044-1047). The caller's name is
// looked up once, at the first notice, and its owner kept: later notices reach the
// program that started tq, never one that takes the name after it has gone.
#pragma once

#include <cstdint>
#include <string>

#include "tq/workspace/base/caller_window.h"

namespace tq {

class CallerNotices {
  public:
    // False when nothing was posted: no caller, no bus, or the name has no owner.
    bool Post(const CallerWindow& caller, uint32_t message, int32_t wparam, int32_t lparam);

  private:
    std::string name_;   // the caller's name as given
    std::string owner_;  // the unique name that owned it at the first notice
};

}  // namespace tq
