// A document opened in a temporary work folder with a recording editor.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/tests/fake_editor.h"

namespace tq {

// Everything the document keeps of an entry, as one comparable text: flags, original
// text, and each side's text, attribute words and alignment.
inline std::string DumpEntry(BilingualDocument& doc, int32_t entry) {
    std::string out = std::to_string(doc.GetSentenceFlags(entry, 0)) + "|";
    const char* original = doc.GetOriginalText(entry, 0);
    out += std::string(original ? original : "<null>") + "|";
    for (int16_t kind : {kKindJapanese, kKindEnglish, kKindOutput}) {
        const char* text = doc.GetText(entry, kind, 0);
        out += std::string(text ? text : "<null>") + "|";
        if (const uint16_t* words = doc.GetAttributes(entry, kind, 0); words && text) {
            for (size_t i = 0; i <= std::strlen(text); ++i) out += std::to_string(words[i]) + ",";
        }
        out += "|";
        if (const int16_t* a = doc.GetAlignment(entry, kind, 0)) {
            for (int i = 0; i < 1 + 5 * a[0]; ++i) out += std::to_string(a[i]) + ",";
        }
        out += "\n";
    }
    return out;
}

// Breaks the sentence at `entry` as a translation run broke one that holds marks, a
// piece a step: each rest marked again, then, while it is longer than `limit`
// characters, a piece broken off; without `markup` (tags marked on each rest) a rest
// without marks is broken whole at once. Answers the pieces added, -1 on failure.
inline int32_t BreakMarkedStepwise(BilingualDocument& doc, int32_t entry, int32_t limit, int16_t side,
                                   int16_t flag, bool markup) {
    for (int32_t pieces = 0;; ++pieces) {
        if (doc.ReimportSentenceMarkup(entry, 0, flag) < 0) return -1;
        if (doc.GetCharCount(entry, side, 3, 0) <= limit) return pieces;
        if (!markup) {
            const int32_t whole = doc.BreakSentenceIntoPieces(entry, limit, 3, 0, flag);
            if (whole < 0) return -1;
            if (whole > 0) return pieces + whole;
        }
        const int32_t before = doc.GetEntryCount();
        if (doc.BreakSentence(entry, limit, 0, flag) < 0) return -1;
        entry += doc.GetEntryCount() - before;
    }
}

// The dumps of `count` entries from `first`.
inline std::vector<std::string> DumpEntries(BilingualDocument& doc, int32_t first, int32_t count) {
    std::vector<std::string> all;
    for (int32_t i = first; i < first + count; ++i) all.push_back(DumpEntry(doc, i));
    return all;
}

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
