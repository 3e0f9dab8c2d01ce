#include "tq/core/profile_settings_host.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/testing/recording_message_ui.h"
#include "platform/testing/temp_dir.h"

namespace tq {
namespace {

// Engine results that the settings show through the message table: a code the table
// does not know still shows a message, the text for a missing message id.
TEST(ProfileSettingsHost, EngineCodesOutsideTheTableShowTheMissingIdText) {
    tq_testing::TempDir dir;
    platform::Registry hive(dir / "hive.sqlite");
    platform::AppProfile profile(hive);
    ProfileSettingsHost host(profile);
    tq_testing::ScopedRecordingMessageUi ui;

    for (int32_t code : {-4009, -4016, -1, -123456}) {
        ui->boxes.clear();
        host.ShowMessageBySeverity(host.ErrorCodeToMessage(code));
        ASSERT_EQ(ui->boxes.size(), 1u) << code;
        EXPECT_EQ(platform::SjisToUtf8(ui->boxes[0].text),
                  "指定されたメッセージの為の文字列IDが見つかりませんでした。ID = 0")
            << code;
        EXPECT_EQ(ui->boxes[0].icon, platform::MessageIcon::Warning) << code;
    }
    // A code in the table shows its own text with its severity.
    ui->boxes.clear();
    host.ShowMessageBySeverity(host.ErrorCodeToMessage(-104));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(platform::SjisToUtf8(ui->boxes[0].text), "翻訳エンジンは使用中です。");
    EXPECT_EQ(ui->boxes[0].icon, platform::MessageIcon::Error);
}

}  // namespace
}  // namespace tq
