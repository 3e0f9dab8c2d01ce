// Fixture of the look-up and registration tests over the stand-in servers: both engine
// clients connected on the test's own bus, each with a writable user dictionary of the
// test's own folder.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "testing/engine_fixture.h"
#include "tq/core/transrv.h"
#include "tq/dictionary/dict_entry_state.h"
#include "tq/dictionary/entry_image.h"
#include "tq/dictionary/tests/jdc_test_support.h"

namespace tq_testing {

class LookupEngineFixture : public EngineFixture {
  protected:
    void SetUp() override {
        tq::DictEntryState::Reset();
        RegisterServers();
        ej_ = Connect(1, "mine");
        je_ = Connect(0, "minej");
    }
    void TearDown() override {
        je_.reset();
        ej_.reset();
    }
    std::unique_ptr<tq::Transrv> Connect(int direction, const char* name) {
        auto client = std::make_unique<tq::Transrv>(direction);
        EXPECT_TRUE(client->IsConnected());
        EXPECT_EQ(client->Init(Home("home").c_str(), 60000), 0);
        const std::string dictionary = (dir_.path() / name).string();
        EXPECT_EQ(client->WriteDictName(dictionary.c_str(), name), 0);
        EXPECT_EQ(client->SetDictName(("\tS01\tW0A" + dictionary).c_str(), 0), 0);
        return client;
    }
    // Stores an entry written as UTF-8 entry lines in the Japanese-to-English dictionary.
    void RegisterJapanese(const char* headwordUtf8, const std::string& linesUtf8) {
        const std::vector<uint8_t> image = tq::DictEntrySaveImage(*tq::testing_support::EntryOf(linesUtf8));
        int32_t status = -1;
        ASSERT_EQ(je_->RegisterEntry(Sjis(headwordUtf8).c_str(), image.data(), static_cast<int32_t>(image.size()),
                                     &status),
                  0);
    }

    // A sentence translated by a client, in UTF-8.
    static std::string Translate(tq::Transrv& client, const std::string& sentence) {
        char text[2048] = {};
        int32_t length = sizeof text;
        tq::CorrespondenceArray phrases, results;
        EXPECT_EQ(client.TranslateSimple(0, sentence.c_str(), nullptr, &length, text, &phrases, &results, 0), 0);
        return Utf8(std::string(text, static_cast<size_t>(std::max(length, 0))));
    }

    std::unique_ptr<tq::Transrv> ej_;
    std::unique_ptr<tq::Transrv> je_;
};

}  // namespace tq_testing
