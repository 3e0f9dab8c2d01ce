#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/profile.h"
#include "tq/core/app_settings.h"
#include "tq/core/profile_settings_host.h"
#include "tq/core/transrv.h"
#include "tq/core/transrv_settings_engine.h"

namespace tq {
namespace {

class HomeHost : public ProfileSettingsHost {
  public:
    HomeHost(platform::AppProfile& profile, CString home)
        : ProfileSettingsHost(profile), home_(std::move(home)) {}
    CString DocumentsFolder() override { return home_; }

  private:
    CString home_;
};

// The settings' start-up against the stand-in engine servers of the build tree.
class SettingsEngineTest : public tq_testing::EngineFixture {
  protected:
    void SetUp() override {
        RegisterServers();
        ej_ = std::make_unique<Transrv>(1);
        je_ = std::make_unique<Transrv>(0);
        ASSERT_TRUE(ej_->IsConnected());
        ASSERT_TRUE(je_->IsConnected());
        ASSERT_EQ(ej_->Init(Home("ej").c_str(), 60000), 0);
        ASSERT_EQ(je_->Init(Home("je").c_str(), 60000), 0);
        ejEngine_ = std::make_unique<TransrvSettingsEngine>(*ej_);
        jeEngine_ = std::make_unique<TransrvSettingsEngine>(*je_);
        host_ = std::make_unique<HomeHost>(profile_, CString(Home("home").c_str()));
        host_->SetEngineClient(0, ejEngine_.get());
        host_->SetEngineClient(1, jeEngine_.get());
        std::filesystem::create_directories(dir_.path() / "home");
        settings_ = std::make_unique<CAppSettings>();
        ASSERT_EQ(settings_->LoadSystem(host_.get()), 1);
    }
    void TearDown() override {
        settings_.reset();
        host_.reset();
        ejEngine_.reset();
        jeEngine_.reset();
        je_.reset();
        ej_.reset();
    }

    platform::AppProfile profile_;
    std::unique_ptr<Transrv> ej_, je_;
    std::unique_ptr<TransrvSettingsEngine> ejEngine_, jeEngine_;
    std::unique_ptr<HomeHost> host_;
    std::unique_ptr<CAppSettings> settings_;
};

TEST_F(SettingsEngineTest, StartUpSendsModesAndDictionaryListsToBothServers) {
    settings_->LoadModeEJ();
    settings_->SaveModeEJ(0);
    settings_->LoadDictLists(kSettingsDirectionEJ);
    EXPECT_EQ(settings_->ApplyDictLists(0, 0, kSettingsDirectionEJ), 1);
    settings_->LoadModeJE();
    settings_->SaveModeJE(0);
    settings_->LoadDictLists(kSettingsDirectionJE);
    EXPECT_EQ(settings_->ApplyDictLists(0, 0, kSettingsDirectionJE), 1);

    // The basic dictionary is always there; the servers accepted every call silently.
    bool hasBasic = false;
    for (const auto& e : settings_->UsedList(1)) hasBasic |= e.kind == kDictBasic;
    EXPECT_TRUE(hasBasic);
    for (const auto& box : messages_->boxes) ADD_FAILURE() << Utf8(box.text);
}

TEST_F(SettingsEngineTest, DictionaryNamesTravelThroughTheServer) {
    auto file = dir_.path() / "home" / "words.JDC";
    { std::ofstream(file) << "x"; }
    CString path((dir_.path() / "home" / "words.JDC").string().c_str());
    ASSERT_EQ(ejEngine_->WriteDictName(path, "Mine"), 0);
    CString name;
    ASSERT_EQ(ejEngine_->ReadDictName(path, 1024, name), 0);
    EXPECT_EQ(name.str(), "Mine");
    EXPECT_EQ(jeEngine_->CheckDictFile(path), 2);
}

// A user dictionary whose file went away after the list was read: the stand-in refuses
// it, the settings drop it with a message, try again and keep the shorter list.
class BrokenDictionaryTest : public SettingsEngineTest {
  protected:
    // Used list: basic, "good" and "broken", both user dictionaries; then "broken" goes.
    void PrepareList(const std::string& learning) {
        std::filesystem::create_directories(dir_.path() / "dicts");
        good_ = (dir_.path() / "dicts" / "good").string();
        broken_ = (dir_.path() / "dicts" / "broken").string();
        std::ofstream(good_ + ".udc") << "x";
        std::ofstream(broken_ + ".udc") << "x";
        profile_.WriteProfileInt("DICTUSED_EJ", "KIND0", kDictBasic);
        profile_.WriteProfileInt("DICTUSED_EJ", "KIND1", kDictUser);
        profile_.WriteProfileString("DICTUSED_EJ", "PATH1", good_.c_str());
        profile_.WriteProfileInt("DICTUSED_EJ", "USE1", 1);
        profile_.WriteProfileInt("DICTUSED_EJ", "KIND2", kDictUser);
        profile_.WriteProfileString("DICTUSED_EJ", "PATH2", broken_.c_str());
        profile_.WriteProfileInt("DICTUSED_EJ", "USE2", 1);
        profile_.WriteProfileString("DICTUSED_EJ", "LearnDicEJ", learning.c_str());
        settings_->LoadDictLists(kSettingsDirectionEJ);
        ASSERT_EQ(settings_->UsedList(0).size(), 3u);
        settings_->useLearn[0] = 1;
        std::filesystem::remove(broken_ + ".udc");
    }
    // The texts of the boxes shown, in UTF-8.
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const auto& box : messages_->boxes) texts.push_back(Utf8(box.text));
        return texts;
    }
    void ExpectBrokenDropped() {
        const auto& used = settings_->UsedList(0);
        ASSERT_EQ(used.size(), 2u);
        EXPECT_EQ(used[0].kind, kDictBasic);
        EXPECT_EQ(used[1].path.str(), good_);
        // The repaired list is stored at once.
        EXPECT_EQ(profile_.GetProfileInt("DICTUSED_EJ", "KIND2", -1), 0);
        EXPECT_EQ(profile_.GetProfileString("DICTUSED_EJ", "PATH1", "").str(), good_);
    }

    std::string good_, broken_;
};

TEST_F(BrokenDictionaryTest, ApplyDictListsDropsAMissingUserDictionaryAndRetries) {
    // The learning dictionary comes first in the list, so the broken one is item 3.
    const std::string learning = (dir_.path() / "dicts" / "learn").string();
    PrepareList(learning);
    EXPECT_EQ(settings_->ApplyDictLists(0, 0, kSettingsDirectionEJ), 1);
    ExpectBrokenDropped();
    EXPECT_EQ(settings_->useLearn[0], 1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{
                           "辞書(" + broken_ + ")が開けません。\n再設定します。",
                           "辞書設定は変更されました。",
                       }));
}

TEST_F(BrokenDictionaryTest, ALearningDictionaryThatCannotBeOpenedIsLeftOutFirst) {
    const std::string learning = (dir_.path() / "gone" / "learn").string();
    PrepareList(learning);
    EXPECT_EQ(settings_->ApplyDictLists(0, 0, kSettingsDirectionEJ), 1);
    ExpectBrokenDropped();
    EXPECT_EQ(settings_->useLearn[0], 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{
                           "辞書(" + learning + ")が開けません。\n再設定します。",
                           "辞書(" + broken_ + ")が開けません。\n再設定します。",
                           "辞書設定は変更されました。",
                       }));
}

}  // namespace
}  // namespace tq
