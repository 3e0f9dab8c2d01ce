// Fixture of the add-in's headless tests: a hive of the test's own in which the scripted
// client library "Fake" is the installed and configured implementation, the Japanese
// strings, a recording message layer and an empty engine list.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "ieoltrex/client_objects.h"
#include "ieoltrex/engine_list.h"
#include "ieoltrex/registry_settings.h"
#include "ieoltrex/satellite_strings.h"
#include "parlinkloader/tests/fake_plk/fake_plk_control.h"
#include "platform/codepage.h"
#include "platform/registry.h"
#include "platform/testing/private_hive.h"
#include "platform/testing/recording_message_ui.h"

namespace ieoltrex_testing {

using platform::RegRoot;

inline std::string FakeFolder() { return (tq_testing::BinaryDir() / "tests" / "fake_plk").string() + "/"; }
inline std::filesystem::path StringsFolder() { return tq_testing::SourceDir() / "ieoltrex" / "data"; }

// The zeroed struct supplies the terminators of the two UTF-16 names, which are copied without
// one, so a name has to be shorter than its array; snprintf bounds and terminates the narrow
// fields.
inline PLK_EngineDetail Engine(const char* eid, const char16_t* name, const char16_t* product, uint32_t flags,
                               const char* from = "") {
    PLK_EngineDetail d{};
    std::snprintf(d.Eid, sizeof d.Eid, "%s", eid);
    std::snprintf(d.FromLang, sizeof d.FromLang, "%s", from);
    d.Flags = flags;
    std::u16string n = name, p = product;
    std::copy(n.begin(), n.end(), d.DisplayName);
    std::copy(p.begin(), p.end(), d.ProductNameShort);
    return d;
}

class AddinFixture : public ::testing::Test {
  protected:
    // data_ takes its path from hive_, which works because hive_ is declared before it.
    AddinFixture() : data_("XDG_DATA_HOME", (hive_ / "data").string()) {
        auto& hive = platform::Registry::Default();
        hive.SetString(RegRoot::ClassesRoot, "TypeLib\\{89572223-B652-46DD-AD80-2843463D6A7E}\\1.0\\0\\win32", "",
                       FakeFolder() + "libParlink2.so");
        hive.CreateKey(RegRoot::LocalMachine, "Software\\Orvanta\\Parlink2\\Fake");
        ieoltrex::CIEORegistrySettings().SetString("Implementation", "Fake");
        // 1041 is the language identifier of Japanese, so the texts do not depend on the machine's
        // language.
        ieoltrex::SetSatelliteForTesting(ieoltrex::CIEOSatellite(StringsFolder(), 1041));
        // The same file opened twice is one instance, so what a test sets through control_ is what
        // the add-in's own load of the library sees. This handle also keeps control_ valid while
        // the add-in unloads the library.
        handle_ = dlopen((FakeFolder() + "libParlink2Fake.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(handle_, nullptr) << dlerror();
        control_ = reinterpret_cast<FakePlkControlFunction>(dlsym(handle_, "FakePlk_Control"))();
        control_->Reset();
        control_->engines = {Engine("EJ", u"English to Japanese", u"tq", 0xC01)};
        // The loaded library and the engine list outlive a test, so both are dropped and the next
        // use goes by the hive set up above.
        ieoltrex::UnloadImplementationLibrary();
        ieoltrex::CIEOEngineListCache::Instance().ClearForTesting();
    }
    ~AddinFixture() override {
        // Calls still held in the fake library are let go before its state is reset.
        control_->Open();
        control_->Reset();
        ieoltrex::CIEOEngineListCache::Instance().ClearForTesting();
        ieoltrex::UnloadImplementationLibrary();
        ieoltrex::SetSatelliteForTesting(std::nullopt);
        // Last, as control_ points into this library.
        dlclose(handle_);
    }

    // The boxes shown, their texts back in UTF-8.
    std::vector<std::string> ShownTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : ui_->boxes) texts.push_back(platform::SjisToUtf8(box.text));
        return texts;
    }
    static std::string Text(uint32_t id) { return ieoltrex::LoadStringToStdString(id); }

    tq_testing::PrivateHive hive_;
    tq_testing::ScopedEnv data_;
    // Owned by scopedUi_, which must be declared after it; this plain pointer is for reading the
    // recorded boxes.
    tq_testing::RecordingMessageUi* ui_ = new tq_testing::RecordingMessageUi;
    platform::ScopedMessageUi scopedUi_{std::unique_ptr<platform::MessageUi>(ui_)};
    void* handle_ = nullptr;
    FakePlkControl* control_ = nullptr;
};

}  // namespace ieoltrex_testing
