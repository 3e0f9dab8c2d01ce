// Addresses of the built-in registration messages. The core's table 20502 begins with
// an empty entry, so text n of registration's numbering is its entry n + 1.
#pragma once

namespace tq::detail {

constexpr int kTableEntry = 20501;
constexpr int kTableHeadword = 20502;
constexpr int kTableDialog = 20510;

constexpr int HeadwordText(int n) {
    return n + 1;
}

}  // namespace tq::detail
