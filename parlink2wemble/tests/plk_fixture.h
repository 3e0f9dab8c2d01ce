// Fixture of the client library's tests: a folder, a registry hive and a home folder of
// the test's own, engine servers registered with program files of an installation in
// that folder, a configuration written by the test, and a scripted engine.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "parlink2wemble/server_driver.h"
#include "parlink2wemble/tests/fake_engine.h"
#include "parlink2wemble/wemble_app.h"
#include "platform/registry.h"
#include "platform/testing/sjis.h"
#include "platform/testing/temp_dir.h"
#include "testing/engine_registration.h"
#include "testing/private_settings.h"

namespace plk_testing {

namespace fs = std::filesystem;

// The configuration most tests start from; {EXTRA_ENGINES} and {EJ_ATTRS} are places to add.
inline const char* kStandardConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<config>
  <localization>
    <textentry href="tq6"><text lang="ja">トヴァル</text><text lang="en">Tova</text></textentry>
    <textentry href="tq6.full"><text lang="ja">トヴァル V6 翻訳</text><text lang="en">Tova V6 Translator</text></textentry>
    <textentry href="name.ej"><text lang="ja">英日</text><text lang="en">English-Japanese</text></textentry>
    <textentry href="name.je"><text lang="ja">日英</text><text lang="en">Japanese-English</text></textentry>
    <textentry href="sys" did="01"><text lang="ja">基本語辞書</text></textentry>
    <textentry href="learn" did="02"><text lang="ja">学習辞書</text></textentry>
    <textentry href="user1" did="03"><text lang="ja">ユーザー1</text></textentry>
    <textentry href="user2" did="04"><text lang="ja">ユーザー2</text></textentry>
    <textentry href="tech" did="05"><text lang="ja">専門</text></textentry>
  </localization>
  <products>
    <product pid="tq6" oid="tq6.full"/>
  </products>
  <capabilitysets>
    <capabilityset type="phrase">
      <capability name="TranslatePhrase" value="true"/>
      <capability name="TranslateEquiv" value="true"/>
      <capability name="DictionaryLookup" value="true"/>
    </capabilityset>
    <capabilityset type="plain"/>
  </capabilitysets>
  <dictionarysets>
    <dictionaryset type="ej">
      <dictionary code="sys" type="system"/>
      <dictionary code="learn" type="learning" path="%DocDir%/dict/learn"/>
      <dictionary code="user1" type="user" path="%DocDir%/dict/user1"/>
      <dictionary code="user2" type="user" path="%DocDir%/dict/user2"/>
      <dictionary code="tech" type="technical" path="%DocDir%/dict/tech"/>
    </dictionaryset>
  </dictionarysets>
  <optionsets>
    <optionset type="ej"><option name="Up" type="number" default="1"/></optionset>
  </optionsets>
  <engines>
    <engine eid="TrnSrvEJ.Document.tq6" type="direct" from="en" to="ja" pid="tq6" path="%InstallDir%/ej"
            dispname="name.ej" timeout="9000" {EJ_ATTRS}>
      <capabilityset type="{EJ_CAPS}"/>
      <dictionaryset type="ej"/>
      <optionset type="ej"/>
    </engine>
    <engine eid="TrnSrvJE.Document.tq6" type="direct" from="ja" to="en" pid="tq6" path="%InstallDir%/je"
            dispname="name.je">
      <capabilityset type="phrase"/>
    </engine>
    <engine eid="tq6ej" type="alias" use="TrnSrvEJ.Document.tq6"/>
    <engine eid="tq6je" type="alias" use="TrnSrvJE.Document.tq6"/>
    {EXTRA_ENGINES}
  </engines>
</config>
)";

inline std::string Replace(std::string text, const std::string& from, const std::string& to) {
    // An empty search text is found at every position, so it is answered with the unchanged text;
    // ConfigTest::With("", "") relies on this.
    if (from.empty()) return text;
    // The search goes on behind the inserted text. Tests replace "<optionsets>" with a text that
    // begins with "<optionsets>", and searching the inserted part again would never end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

using tq_testing::Sjis;

// The sentences a translation handed out, freed with the test.
struct Sentences {
    // Both members are filled through the out arguments of a translation call; from then on this
    // object owns the blocks, so keep one object for each result.
    int32_t count = 0;
    PLK_Sentence* items = nullptr;
    // The array and each Equivs block come from malloc and each Translation is a BSTR, so each
    // needs its own release function. The contents go before the array that points to them, and a
    // null array is skipped.
    ~Sentences() {
        for (int32_t i = 0; items && i < count; ++i) {
            SysFreeString(items[i].Translation);
            std::free(items[i].Equivs);
        }
        std::free(items);
    }
    std::u16string Translation(int i) const {
        // The length comes from the BSTR itself, so a zero character inside the text does not cut
        // it.
        return std::u16string(items[i].Translation, SysStringLen(items[i].Translation));
    }
    std::vector<std::array<uint32_t, 4>> Equivs(int i) const {
        std::vector<std::array<uint32_t, 4>> out;
        for (uint32_t k = 0; k < items[i].EquivCount; ++k) {
            const PLK_Equiv& e = items[i].Equivs[k];
            out.push_back({e.dwGroup, e.IsTran, e.dwStart, e.dwLength});
        }
        // Sorting by group, then IsTran, start and length makes the comparison independent of the
        // order in which the pairs were handed out.
        std::sort(out.begin(), out.end());
        return out;
    }
};

// The constructor builds the surroundings a driver expects: home folder, server files,
// registration and data folder. Tests then write a configuration and get a driver from Driver or
// StartedDriver, with engine_ answering in place of a real engine.
class PlkFixture : public ::testing::Test {
  protected:
    PlkFixture() {
        // %DocDir% in the configuration resolves to this home folder, so the dictionary paths end
        // up below it.
        fs::create_directories(dir_ / "home" / "dict");
        installRoot_ = dir_ / "inst";
        for (const char* side : {"ej", "je"}) fs::create_directories(installRoot_ / side / "bin");
        // The server files need only exist; their content is a single letter. They are created
        // before the registration that refers to them.
        Touch(installRoot_ / "ej/bin/tqej6.srv");
        Touch(installRoot_ / "je/bin/tqje6.srv");
        tq_testing::RegisterEngineServers(installRoot_);
        plk::CWembleApp::Instance().SetInstallFolderForTesting(DataFolder());
    }
    // CWembleApp is one object for the whole process. Whatever a test sets there would reach the
    // next test, and a trace sink may refer to a local variable of a test that has ended.
    ~PlkFixture() override {
        plk::CWembleApp::Instance().SetInstallFolderForTesting("");
        plk::CWembleApp::Instance().SetConnectorFactoryForTesting(nullptr);
        plk::CWembleApp::Instance().SetTraceSink(nullptr);
    }

    // The data files of the library in the build tree.
    static std::string DataFolder() { return (tq_testing::BinaryDir() / "bin").string() + "/"; }
    // An existing file is overwritten, but missing folders are not created, so the parent must
    // exist.
    static void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

    std::string WriteConfig(const std::string& text, const std::string& name = "config.xml") {
        fs::path path = dir_ / name;
        // Binary mode writes the text byte for byte. A second call with the same name replaces the
        // first file.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    std::string StandardConfig(const std::string& ejAttributes = "", const std::string& extraEngines = "",
                               const std::string& ejCapabilities = "phrase") {
        // Every placeholder is replaced, with an empty text when a test has nothing to add; one
        // left standing would spoil the XML.
        std::string text = Replace(kStandardConfig, "{EJ_ATTRS}", ejAttributes);
        text = Replace(text, "{EXTRA_ENGINES}", extraEngines);
        return WriteConfig(Replace(text, "{EJ_CAPS}", ejCapabilities));
    }

    // A driver over the scripted engine with the configuration read.
    std::unique_ptr<plk::Transvr> Driver(const std::string& configPath, const std::string& language = "ja") {
        // The driver talks to engine_ through this connector, so it must not outlive the fixture.
        auto driver = std::make_unique<plk::Transvr>(DataFolder().c_str(), engine_.Connector());
        // A helper that returns a value cannot use ASSERT, so a failure is recorded and the test
        // goes on.
        EXPECT_EQ(driver->Init(language, configPath), S_OK);
        return driver;
    }
    std::unique_ptr<plk::Transvr> StartedDriver(const char* engineId = "tq6ej", const std::string& config = "") {
        // An empty configuration path means the standard configuration, written just before the
        // driver reads it.
        auto driver = Driver(config.empty() ? StandardConfig() : config);
        EXPECT_EQ(driver->Start(engineId), S_OK);
        return driver;
    }

    tq_testing::PrivateSettings settings_;
    // This refers into settings_, which therefore has to be declared, and so constructed, first.
    const tq_testing::TempDir& dir_ = settings_.dir;
    fs::path installRoot_;
    FakeEngine engine_;
};

}  // namespace plk_testing
