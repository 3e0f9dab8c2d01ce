#include "tq/dictionary_ui/wx/dictionary_name_services.h"

#include <gtest/gtest.h>

#include "tq/core/app_settings.h"
#include "tq/dictionary_ui/name_pool.h"

namespace tq {
namespace {

TEST(DictionaryNameServices, SettingsEngineStringUsesPoolIdsAndBase36Pairs) {
    ASSERT_EQ(NamePoolReset(), 0);
    DictionaryNameServices services;
    CAppSettings settings;
    settings.SetDictNameServices(&services);
    auto& used = settings.UsedList(0);
    used = {DictListEntry(BasicDictText(), kDictBasic, BasicDictText(), 1, 0),
            DictListEntry("/d/user", kDictWritable, "u", -1, 0),
            DictListEntry("/d/tech", kDictTechnical, "t", -1, 0)};
    CString text;
    settings.BuildDictListString(text, 0, 1, kSettingsDirectionEJ);
    EXPECT_EQ(text.str(), "\tS01\tW0A/d/user\tO0B/d/tech");
    EXPECT_EQ(used[1].id, 10);
    // The same paths keep their ids; the pool travels with documents.
    EXPECT_EQ(NamePoolAdd("/D/USER"), 10);
    EXPECT_EQ(NamePoolSave(nullptr, 0), 2 + 8 + 8);

    // Without a pool the ids are -1 and have no pair: the low digit is a blank.
    NamePoolFree();
    settings.BuildDictListString(text, 0, 1, kSettingsDirectionEJ);
    EXPECT_EQ(text.str(), "\tS01\tW0 /d/user\tO0 /d/tech");
    NamePoolReset();
}

}  // namespace
}  // namespace tq
