// libFuzzer target over the pattern filter: the input is a pattern script and, after
// the first "\n%%\n", the text to filter (a fixed Shift-JIS text when there is none).
// The listing is written too; a run ends after 20,000 commands. Built by run.sh,
// never by the normal build.
#include <cstdint>
#include <string>
#include <string_view>

#include "tq/script/fuzz/fuzz_support.h"
#include "tq/script/pattern_filter.h"

namespace {

long g_polls = 0;
int Budget() {
    return ++g_polls < 20000 ? 1 : 0;
}

// 表示ソフト、株式会社テスト。 ｱｲｳ a/b\c|d (trail bytes 0x5C and 0x7C among them)
const char kText[] =
    "\x95\x5c\x8e\xa6\x83\x5c\x83\x74\x83\x67\x81\x41\x8a\x94\x8e\xae\x89\xef\x8e\xd0\n"
    "\xb1\xb2\xb3 a/b\\c|d \x81\x7c\n"
    "\n"
    "end line without break";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = tq_fuzz::WorkDir();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find("\n%%\n");
    std::string_view script = split == std::string_view::npos ? input : input.substr(0, split + 1);
    std::string_view text = split == std::string_view::npos ? std::string_view(kText) : input.substr(split + 4);
    tq_fuzz::WriteFile(dir + "script.sed", script);
    tq_fuzz::WriteFile(dir + "in.txt", text);
    g_polls = 0;
    tq::SetPatternFilterCancelCallback(&Budget);
    // A loop that doubles its line would take the run's memory to the full limit.
    tq::SetPatternSpaceLimit(size_t{1} << 20);
    tq::RunPatternFilter((dir + "script.sed").c_str(), (dir + "in.txt").c_str(), (dir + "out.txt").c_str(),
                         (dir + "listing.txt").c_str(), nullptr);
    return 0;
}
