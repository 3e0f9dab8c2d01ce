// A document opened in a temporary work folder with a recording editor.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/temp_dir.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/tests/fake_editor.h"

namespace tq {

class DocumentTest : public ::testing::Test {
  protected:
    void Open(int16_t direction, int16_t addressMode, bool withEditor = true) {
        editor.addressMode = addressMode;
        doc.SetTranslationDirection(direction);
        ASSERT_EQ(doc.Open(withEditor ? &editor : nullptr, addressMode == 1 ? 0 : 1, "/opt/tq",
                           dir.path().c_str(), 1),
                  0);
    }
    // Appends a sentence (or a break entry with kFlagNotTarget) by its source and
    // translation, placed by direction.
    void Add(const char* source, const char* translation, uint16_t flags = 0) {
        int16_t d = doc.direction();
        const char* t0 = d == kDirectionEJ ? "" : source;
        const char* t1 = d == kDirectionEJ ? source : translation;
        const char* t12 = d == kDirectionEJ ? translation : "";
        ASSERT_GE(doc.InsertSentence(doc.GetEntryCount(), t0, t1, t12, flags, 0, 0, source, 1), 0);
    }
    void AddBreak() {
        ASSERT_GE(
            doc.InsertSentence(doc.GetEntryCount(), "\n", "\n", "\n", kFlagNotTarget, 0, 0, "", 1),
            0);
    }
    std::string Text(int32_t entry, int16_t kind) {
        const char* t = doc.GetText(entry, kind, 0);
        return t ? t : "<null>";
    }
    std::vector<std::string> Column(int16_t kind) {
        std::vector<std::string> all;
        for (int32_t i = 1; i <= doc.GetEntryCount(); ++i) all.push_back(Text(i, kind));
        return all;
    }

    tq_testing::TempDir dir;
    FakeEditor editor;
    BilingualDocument doc;
};

}  // namespace tq
