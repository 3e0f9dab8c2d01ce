// The clipboard copy of the script manager over the desktop clipboard: text another
// program put there arrives in the file as Shift-JIS lines.
#include <gtest/gtest.h>

#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/testing/temp_dir.h"
#include "platform/wx/testing/wx_test_app.h"
#include "tq/script/script_manager.h"
#include "tq/script/tests/script_test_support.h"

namespace tq {
namespace {

TEST(DesktopClipboardCopy, TextOfAnotherProgramBecomesShiftJisLines) {
    tq_testing::TempDir dir;
    ScriptManager manager;
    ASSERT_EQ(manager.Init(dir.path().string().c_str(), nullptr, nullptr, nullptr, nullptr, 0), 0);
    ASSERT_TRUE(platform::PutClipboardText("第一行\r\nsecond\rthird 表示\n"));
    const std::string path = (dir.path() / "clip.txt").string();
    EXPECT_EQ(manager.CopyClipboardToFile(platform::DesktopClipboard(), path.c_str()), 0);
    EXPECT_EQ(tq_testing::ReadBytes(path), platform::Utf8ToSjis("第一行\nsecond\nthird 表示\n"));
}

}  // namespace
}  // namespace tq
