// Fixture of the engine-server tests: a hive, a session bus and a home folder of the
// test's own, the engine servers of the build tree registered, the small dictionary.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/automation/class_registry.h"
#include "platform/automation/testing/private_bus.h"
#include "platform/codepage.h"
#include "platform/message_ui.h"
#include "platform/registry.h"
#include "platform/testing/recording_message_ui.h"
#include "platform/testing/temp_dir.h"

namespace tq_testing {

// The member order matters: hive_ takes its path from dir_, so dir_ is declared first, and the
// environment values are set before the constructor body runs. Destruction goes the other way,
// after the destructor body has ended the bus and the message UI.
class EngineFixture : public ::testing::Test {
protected:
    EngineFixture()
        : hive_("ORVANTA_REGISTRY", (dir_ / "hive.sqlite").string()),
          dictionary_("ORVANTA_EDICT", (SourceDir() / "engines/server/tests/data/edict_fixture.euc").string()),
          install_("ORVANTA_INSTALL_DIR", BinaryDir().string()) {
        // Reset once the variables are set, so that no default registry of an earlier test is
        // carried into this one.
        platform::Registry::ResetDefault();
        auto ui = std::make_unique<RecordingMessageUi>();
        // The pointer is taken before the move hands the recorder to scopedUi_. messages_ owns
        // nothing and must not be used once scopedUi_ is reset.
        messages_ = ui.get();
        scopedUi_ = std::make_unique<platform::ScopedMessageUi>(std::move(ui));
        bus_ = std::make_unique<PrivateBus>();
    }
    ~EngineFixture() override {
        bus_.reset();
        scopedUi_.reset();
        platform::Registry::ResetDefault();
    }

    // Left to the test to call, so that a test can also begin with nothing registered.
    void RegisterServers() {
        platform::automation::RegisterLocalServer("TrnSrvEJ.Document.tq6", "{00000000-0000-0000-0000-0000000000E1}",
                                                  BinaryDir() / "ej/bin/tqej6.srv");
        platform::automation::RegisterLocalServer("TrnSrvJE.Document.tq6", "{00000000-0000-0000-0000-0000000000E2}",
                                                  BinaryDir() / "je/bin/tqje6.srv");
    }
    // The result ends in a slash, as in ".../ej/", so a file name can be appended directly.
    std::string Home(const char* sub) const { return (dir_.path() / sub).string() + "/"; }
    static std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }
    static std::string Utf8(const std::string& sjis) { return platform::SjisToUtf8(sjis); }

    TempDir dir_;
    ScopedEnv hive_;
    ScopedEnv dictionary_;
    ScopedEnv install_;
    RecordingMessageUi* messages_ = nullptr;
    std::unique_ptr<platform::ScopedMessageUi> scopedUi_;
    std::unique_ptr<PrivateBus> bus_;
};

}  // namespace tq_testing
