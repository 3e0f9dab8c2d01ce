// The file dialogs' model: the filter list as pairs of description and pattern.
#include "tq/workspace/base/dlg_file_ex.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/codepage.h"

namespace tq {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

Entries EntriesOf(const std::string& utf8Filter) {
    DlgFile dialog(nullptr, true, "", "", 0, platform::Utf8ToSjis(utf8Filter).c_str());
    Entries out;
    for (const auto& [description, pattern] : dialog.FilterEntries())
        out.emplace_back(platform::SjisToUtf8Lossy(description.str()), pattern.str());
    return out;
}

// 翻 is 0x96 0x7C: its trail byte is no separator.
TEST(DlgFileFilterTest, SplitsOnCharactersNotOnTrailBytes) {
    struct Case {
        std::string filter;
        Entries entries;
    };
    const Case cases[] = {
        {"翻訳 ﾌｧｲﾙ (*.edr)|*.edr|すべてのﾌｧｲﾙ (*.*)|*.*||",
         {{"翻訳 ﾌｧｲﾙ (*.edr)", "*.edr"}, {"すべてのﾌｧｲﾙ (*.*)", "*.*"}}},
        {"翻訳ﾌｧｲﾙ (*.jdr *.edr)|*.jdr;*.edr|翻訳ﾌｧｲﾙ (*.jdr)|*.jdr||",
         {{"翻訳ﾌｧｲﾙ (*.jdr *.edr)", "*.jdr;*.edr"}, {"翻訳ﾌｧｲﾙ (*.jdr)", "*.jdr"}}},
        {"表ポ (*.txt)|*.txt||", {{"表ポ (*.txt)", "*.txt"}}},
        {"Text (*.txt)|*.txt", {{"Text (*.txt)", "*.txt"}}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(EntriesOf(c.filter), c.entries) << c.filter;
}

}  // namespace
}  // namespace tq
