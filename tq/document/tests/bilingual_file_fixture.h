// Documents saved and read back through bilingual files, with a real settings object
// over its own hive, a stand-in name pool and recorded messages.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/recording_message_ui.h"
#include "tq/core/message_display.h"
#include "tq/document/attribute_palette.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/bilingual_file.h"
#include "tq/document/result_codes.h"
#include "tq/document/tests/fake_editor.h"
#include "tq/document/tests/file_settings_fixture.h"

namespace tq {

// Stands in for the services a bilingual file calls. It keeps what it is given in public members,
// so a test can set the answers beforehand and inspect the calls afterwards.
class FakeFileServices : public BilingualFileServices {
  public:
    bool hasPool = true;
    std::vector<uint8_t> pool{0x00, 0x0A, 'd', '1', 0, 'd', '2', 0};
    std::vector<uint8_t> loadedPool;
    int poolLoads = 0;
    int poolResets = 0;
    std::vector<int16_t> directions;
    std::string catalogue;
    std::vector<std::string> cataloguesRead;

    // Follows a two-step protocol: a null buffer asks for the size, and a second call with enough
    // room copies the pool. Having no pool gives -1 and a buffer that is too small gives -2, both
    // without writing to out.
    int32_t NamePoolSave(uint8_t* out, int32_t size) override {
        if (!hasPool) return -1;
        int32_t n = static_cast<int32_t>(pool.size());
        if (out == nullptr) return n;
        if (size < n) return -2;
        std::memcpy(out, pool.data(), pool.size());
        return n;
    }
    int32_t loadResult = 0;
    // A negative loadResult makes the load fail before anything is recorded, so loadedPool and
    // poolLoads keep their earlier values.
    int32_t NamePoolLoad(const uint8_t* blob, int32_t length) override {
        if (loadResult < 0) return loadResult;
        loadedPool.assign(blob, blob + length);
        ++poolLoads;
        return 0;
    }
    int32_t NamePoolReset() override {
        ++poolResets;
        return 0;
    }
    void SetDirection(int16_t direction) override { directions.push_back(direction); }
    std::string CataloguePath() override { return catalogue; }
    void ReadCatalogue(const std::string& path) override { cataloguesRead.push_back(path); }
};

// One open document with its editor and palette.
struct OpenDocument {
    // The order matters for destruction, which runs backwards: the palette goes before the
    // document it was initialised with, and the document before its editor.
    FakeEditor editor;
    BilingualDocument doc;
    AttributePalette palette;
};

class BilingualFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The environment has to exist first, because work() and PathOf() take their folder from
        // it.
        env = FileSettingsEnvironment::Create();
        messages->SetHasMainWindow(true);
        EnsureBilingualFileMessages();
        std::filesystem::create_directories(work());
    }

    std::filesystem::path work() const { return env->folder() / "work"; }
    std::string PathOf(const char* name) const { return (env->folder() / name).string(); }

    // Returns the document on the heap, so the pointers handed to Open and Init stay valid when
    // the caller moves the unique_ptr.
    std::unique_ptr<OpenDocument> Open(int16_t direction) {
        auto d = std::make_unique<OpenDocument>();
        d->editor.addressMode = 0;
        d->doc.SetTranslationDirection(direction);
        // The counter rises with each call, giving documents that share the work folder different
        // numbers. EXPECT is used since ASSERT cannot return from a function with a result.
        EXPECT_EQ(d->doc.Open(&d->editor, 1, "/opt/tq", work().c_str(), ++documents_), 0);
        d->palette.Init(&d->doc);
        return d;
    }
    // Gets pointers to members of d and of the fixture, so use the result while d is alive.
    BilingualFile FileOf(OpenDocument& d) {
        return BilingualFile(&d.doc, &d.palette, &env->blocks(), &services);
    }

    // The status texts and box texts shown so far, as message ids would give them.
    bool StatusShown(unsigned id, long argument) {
        std::string text = LoadMessageText(id, {argument}).str();
        for (const auto& s : messages->statusTexts) {
            if (s == text) return true;
        }
        return false;
    }
    bool StatusShown(unsigned id) {
        std::string text = LoadMessageText(id).str();
        for (const auto& s : messages->statusTexts) {
            if (s == text) return true;
        }
        return false;
    }
    bool BoxShown(unsigned id, long argument) {
        std::string text = LoadMessageText(id, {argument}).str();
        for (const auto& b : messages->boxes) {
            if (b.text == text) return true;
        }
        return false;
    }

    // Saves the document to `path` and gives what the file holds, for a test to change
    // and write back with SerializeBilingualFile.
    BilingualFileContent SavedContent(OpenDocument& d, const std::string& path) {
        BilingualFileContent content;
        EXPECT_EQ(FileOf(d).WriteBilingualFile(path, 1, -1), 0);
        EXPECT_EQ(ParseBilingualFile(Bytes(path), &content), 0);
        return content;
    }

    // Gives an empty vector when the file cannot be opened.
    std::vector<uint8_t> Bytes(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
    }
    void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) const {
        // Truncating first keeps the tail of a longer old file from surviving behind shorter new
        // contents.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    std::unique_ptr<FileSettingsEnvironment> env;
    tq_testing::ScopedRecordingMessageUi messages;
    FakeFileServices services;

  private:
    int32_t documents_ = 0;
};

}  // namespace tq
