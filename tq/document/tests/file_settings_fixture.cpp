/*
 * Gives tests a working settings object behind a small interface. The environment loads the system
 * settings and those of both directions in its constructor, then builds the adapter that blocks
 * returns. The other methods read and change the same settings object, so a test can alter a
 * value, run file code on blocks and look at the effect.
 */
#include "tq/document/tests/file_settings_fixture.h"

#include "engines/server/testing/settings_fixture.h"
#include "tq/document/app_settings_file_blocks.h"

namespace tq {

namespace {

class Environment : public FileSettingsEnvironment, public tq_testing::SettingsTest {
  public:
    Environment() {
        EXPECT_EQ(settings->LoadSystem(&host), 1);
        settings->LoadModeEJ();
        settings->LoadModeJE();
        blocks_ = std::make_unique<AppSettingsFileBlocks>(*settings);
    }
    // GoogleTest leaves TestBody pure virtual; without this empty body the fixture could not be
    // created as a plain object.
    void TestBody() override {}

    BilingualFileSettings& blocks() override { return *blocks_; }
    std::filesystem::path folder() const override { return dir_.path(); }
    std::string Subject() const override { return settings->sSyugo.str(); }
    void SetSubject(const std::string& text) override { settings->sSyugo = text.c_str(); }
    int Desumasu() const override { return settings->Desumasu; }
    void SetDesumasu(int value) override { settings->Desumasu = value; }
    std::vector<std::pair<std::string, int>> UsedListEJ() const override {
        std::vector<std::pair<std::string, int>> list;
        for (const auto& e : settings->UsedList(0)) list.emplace_back(e.path.str(), e.kind);
        return list;
    }
    std::string UseUserDictionaryEJ() override {
        const std::string path = (dir_.path() / "dicts" / "mine").string();
        Touch(path + ".UDC");
        // Replaces the whole list. The entry holds the path without .UDC, although the file on
        // disk has it.
        settings->UsedList(0) = {DictListEntry(path.c_str(), kDictUser, "mine", 12, 0),
                                 DictListEntry(BasicDictText(), kDictBasic, BasicDictText(), 1, 0)};
        return path;
    }
    void ClearUsedListEJ() override { settings->UsedList(0).clear(); }
    size_t DictNameCallsEJ() const override { return ej.dictNameCalls.size(); }

  private:
    // Destroyed before the inherited settings object it was built from.
    std::unique_ptr<AppSettingsFileBlocks> blocks_;
};

}  // namespace

std::unique_ptr<FileSettingsEnvironment> FileSettingsEnvironment::Create() {
    return std::make_unique<Environment>();
}

}  // namespace tq
