// The words of a command line a script hands to execute: blanks separate them outside
// double quotes, the quotes themselves are dropped, and \" is a quote inside a word.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tq {

std::vector<std::string> SplitScriptCommandLine(std::string_view line);

}  // namespace tq
