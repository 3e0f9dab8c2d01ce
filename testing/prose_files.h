// Real text for the benchmarks: the files an environment variable names, separated by
// ':' (bench/run.sh names manuals and tutorials of Debian packages), one after another
// with a blank line after each. Empty when the variable is not set.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace tq_testing {

inline std::string ReadProseFiles(const char* variable) {
    const char* files = std::getenv(variable);
    std::string text;
    for (std::string rest = files ? files : ""; !rest.empty();) {
        const size_t colon = rest.find(':');
        std::ifstream in(rest.substr(0, colon), std::ios::binary);
        text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        text += "\n\n";
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
    return text.find_first_not_of('\n') == std::string::npos ? std::string() : text;
}

}  // namespace tq_testing
