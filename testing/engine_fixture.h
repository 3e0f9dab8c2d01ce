// Fixture of the engine-server tests: a hive, a session bus and a home folder of the
// test's own, the engine servers of the build tree registered, the small dictionary.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/automation/testing/private_bus.h"
#include "platform/message_ui.h"
#include "platform/testing/recording_message_ui.h"
#include "platform/testing/sjis.h"
#include "platform/testing/temp_dir.h"
#include "testing/private_settings.h"

namespace tq_testing {

class EngineFixture : public ::testing::Test {
  protected:
    EngineFixture() {
        auto ui = std::make_unique<RecordingMessageUi>();
        messages_ = ui.get();
        scopedUi_ = std::make_unique<platform::ScopedMessageUi>(std::move(ui));
        bus_ = std::make_unique<PrivateBus>();
    }
    ~EngineFixture() override {
        bus_.reset();
        scopedUi_.reset();
    }

    static void RegisterServers() { PrivateSettings::RegisterEngineServers(); }
    std::string Home(const char* sub) const { return (dir_.path() / sub).string() + "/"; }

    PrivateSettings settings_;
    const TempDir& dir_ = settings_.dir;
    RecordingMessageUi* messages_ = nullptr;
    std::unique_ptr<platform::ScopedMessageUi> scopedUi_;
    std::unique_ptr<PrivateBus> bus_;
};

}  // namespace tq_testing
