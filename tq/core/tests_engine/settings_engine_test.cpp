#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "testing/engine_fixture.h"
#include "platform/profile.h"
#include "tq/core/app_settings.h"
#include "tq/core/profile_settings_host.h"
#include "tq/core/transrv.h"
#include "tq/core/transrv_settings_engine.h"

namespace tq {
namespace {

using tq_testing::Sjis;
using tq_testing::Utf8;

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

// From an empty profile, as a new user starts: each direction gets a writable user
// dictionary that the server made, and dictionaries are added, renamed and removed
// through the real servers.
TEST_F(SettingsEngineTest, UserDictionariesAreMadeAddedRenamedAndRemovedThroughTheServers) {
    for (int d : {kSettingsDirectionEJ, kSettingsDirectionJE}) {
        SCOPED_TRACE(d == kSettingsDirectionEJ ? "EJ" : "JE");
        const int index = d == kSettingsDirectionEJ ? 0 : 1;
        const std::string ext = d == kSettingsDirectionEJ ? ".UDC" : ".JDC";
        SettingsEngine& engine = d == kSettingsDirectionEJ ? *ejEngine_ : *jeEngine_;
        const std::string folder =
            settings_->userFolder.str() + (d == kSettingsDirectionEJ ? "ej/" : "je/");
        auto nameOf = [&](const std::string& path) {
            CString name;
            EXPECT_EQ(engine.ReadDictName(path.c_str(), 1024, name), 0) << path;
            return Utf8(name.str());
        };

        settings_->LoadDictLists(d);
        const auto& used = settings_->UsedList(index);
        ASSERT_FALSE(used.empty());
        EXPECT_EQ(used[0].kind, kDictWritable);
        EXPECT_EQ(used[0].path.str(), folder + "user");
        EXPECT_TRUE(std::filesystem::is_regular_file(folder + "user" + ext));
        EXPECT_EQ(nameOf(folder + "user"), "ユーザ辞書");
        ASSERT_EQ(settings_->ApplyDictLists(0, 0, d), 1);
        EXPECT_EQ(settings_->hasWritableUserDict[index], 1);

        // Add: a new dictionary with its name.
        DictListEntry added((folder + "extra").c_str(), 0, Sjis("追加").c_str(), -1, 0);
        ASSERT_EQ(settings_->AddDictListEntry(added, d), 0);
        EXPECT_EQ(added.kind, kDictUser);
        EXPECT_EQ(nameOf(folder + "extra"), "追加");
        EXPECT_EQ(settings_->CheckDictionaryFile((folder + "extra" + ext).c_str(), d), kDictUser);
        settings_->UsedList(index).push_back(added);
        ASSERT_EQ(settings_->ApplyDictLists(0, 0, d), 1);

        // Rename it, in the lists and in the dictionary.
        const int at = static_cast<int>(settings_->UsedList(index).size()) - 1;
        ASSERT_EQ(settings_->UpdateDictListEntry(d, at, Sjis("改名").c_str(), nullptr, 0), 0);
        EXPECT_EQ(nameOf(folder + "extra"), "改名");
        DictListEntry listed;
        ASSERT_GE(settings_->FindDictListEntry(listed, (folder + "extra").c_str(), d), 0);
        EXPECT_EQ(Utf8(listed.name.str()), "改名");

        // Remove it from the lists and its files from the disk; the rest still opens.
        auto& usedNow = settings_->UsedList(index);
        usedNow.erase(usedNow.begin() + at);
        auto& full = settings_->FullList(index);
        full.erase(std::remove_if(
                       full.begin(), full.end(),
                       [&](const DictListEntry& e) { return e.path.str() == folder + "extra"; }),
                   full.end());
        ASSERT_EQ(settings_->DictPartFiles(d, (folder + "extra").c_str(), 0), 0);
        EXPECT_FALSE(std::filesystem::exists(folder + "extra" + ext));
        EXPECT_EQ(settings_->CheckDictionaryFile((folder + "extra" + ext).c_str(), d),
                  kDictMissing);
        ASSERT_EQ(settings_->ApplyDictLists(0, 0, d), 1);
        // Added again, it is a new dictionary with the name it is given now.
        DictListEntry again((folder + "extra").c_str(), 0, "again", -1, 0);
        ASSERT_EQ(settings_->AddDictListEntry(again, d), 0);
        EXPECT_EQ(nameOf(folder + "extra"), "again");
    }
    for (const auto& box : messages_->boxes) ADD_FAILURE() << Utf8(box.text);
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
        // A dictionary the server can open, made by the server.
        ASSERT_EQ(ej_->WriteDictName((good_ + ".udc").c_str(), ""), 0);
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
