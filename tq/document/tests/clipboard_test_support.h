// Stand-ins for the clipboard tests: an importer that makes one sentence per line
// (and one per group of lines for bilingual text), and an editor whose selection and
// caret the test sets.
#pragma once

#include <string>
#include <vector>

#include "tq/document/bilingual_document.h"
#include "tq/document/clipboard_exchange.h"
#include "tq/document/tests/fake_editor.h"

namespace tq {

// Gives clipboard tests a predictable importer, editor and document. Every import call ends in
// InsertGroups, which cuts the text into lines and inserts one entry per full group of lines,
// counting on from the given position; the entry points differ only in which sides a group fills.
// The editor half answers from plain fields that a test sets beforehand, and it records caret
// moves, scroll counts and beeps for checking afterwards. ClipboardDocument joins the two and
// installs the importer once its Open has succeeded.
class LineImporter : public DocumentImporter {
  public:
    int32_t ImportSideText(int32_t length, const char* source, int32_t position, int16_t kind,
                           int16_t) override {
        return InsertGroups(position, source, length, {kind});
    }
    int32_t ImportBilingualText(int32_t length, const char* source, int32_t position, int16_t,
                                int16_t, int16_t code) override {
        if (code == ClipboardExchange::kCodeEnglishOutput) {
            return InsertGroups(position, source, length, {kKindEnglish, kKindOutput});
        }
        if (code == ClipboardExchange::kCodeAllSides) {
            return InsertGroups(position, source, length,
                                {kKindJapanese, kKindEnglish, kKindOutput});
        }
        // Any other code falls through to a Japanese line followed by an English line, so an
        // unknown code is not refused.
        return InsertGroups(position, source, length, {kKindJapanese, kKindEnglish});
    }
    int32_t ImportText(int32_t length, const char* source, int32_t position, int16_t,
                       int16_t) override {
        // Plain text names no side, so it goes to the source side: English in EJ, Japanese in the
        // other directions.
        int16_t kind = document()->direction() == kDirectionEJ ? kKindEnglish : kKindJapanese;
        return InsertGroups(position, source, length, {kind});
    }

  private:
    int32_t InsertGroups(int32_t position, const char* source, int32_t length,
                         std::vector<int16_t> kinds) {
        std::string text(source, static_cast<size_t>(length));
        std::vector<std::string> lines;
        size_t start = 0;
        // A newline at the very end adds no empty line: "a\r\nb\n" gives "a" and "b". A blank line
        // in the middle is kept, because groups are counted by line.
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            start = end + 1;
        }
        int32_t inserted = 0;
        // Only complete groups are taken. With two kinds and three lines, i = 0 passes as 2 <= 3,
        // but i = 2 fails as 4 > 3, so the third line is dropped.
        for (size_t i = 0; i + kinds.size() <= lines.size(); i += kinds.size()) {
            std::string t[3];
            // Slots go by side, not by order in the group: kinds 0 and 1 have their own and any
            // other kind takes the third, matching the three text arguments of InsertSentence.
            for (size_t k = 0; k < kinds.size(); ++k)
                t[kinds[k] == 0 ? 0 : kinds[k] == 1 ? 1 : 2] = lines[i + k];
            if (t[0].empty() && t[1].empty() && t[2].empty()) continue;
            int16_t status =
                document()->InsertSentence(position + inserted, t[0].c_str(), t[1].c_str(),
                                           t[2].c_str(), 0, 0, 0, lines[i].c_str(), 1);
            // A failure ends the import with the negative status; entries inserted by earlier
            // rounds are not taken back here.
            if (status < 0) return status;
            ++inserted;
        }
        return inserted;
    }
};

class ClipboardTestEditor : public FakeEditor, public ClipboardEditor {
  public:
    using Selection = ClipboardEditor::Selection;
    using Caret = ClipboardEditor::Caret;
    Selection selection;
    Caret caret;
    std::vector<int32_t> scrollCounts;

    Selection GetSelection() override { return selection; }
    Caret GetCaret() override { return caret; }
    void MoveCaret(int32_t position, int32_t offset, int16_t side) override {
        caret = Caret{position, offset, 0, side};
    }
    int16_t GetAddressMode() override { return addressMode; }
    int16_t GetCaretSide() override { return caret.side; }
    void UpdateScrollBar(int32_t count) override { scrollCounts.push_back(count); }
    void Beep() override { ++beeps; }

    void SelectSentences(int32_t first, int32_t last, uint16_t sides) {
        selection =
            Selection{first, 0, 0, last, 0, 0, static_cast<uint16_t>(kSelectSentences | sides)};
    }
    void SelectText(int32_t position, int16_t side, int32_t from, int32_t to) {
        selection = Selection{position, from, side, position, to, side, 0x1};
    }
};

// A document opened with the line importer and the test editor.
struct ClipboardDocument {
    ClipboardTestEditor editor;
    BilingualDocument doc;

    int16_t Open(int16_t direction, int16_t addressMode, const std::string& workFolder,
                 int32_t number) {
        editor.addressMode = addressMode;
        doc.SetTranslationDirection(direction);
        int16_t status =
            doc.Open(&editor, addressMode == 1 ? 0 : 1, "/opt/tq", workFolder.c_str(), number);
        if (status == 0) doc.SetImporter(std::make_unique<LineImporter>());
        return status;
    }
    void Add(const std::string& t0, const std::string& t1, const std::string& t12 = "") {
        doc.InsertSentence(doc.GetEntryCount(), t0.c_str(), t1.c_str(), t12.c_str(), 0, 0, 0,
                           t0.c_str(), 1);
    }
    std::vector<std::string> Column(int16_t kind) {
        std::vector<std::string> all;
        for (int32_t i = 1; i <= doc.GetEntryCount(); ++i) {
            const char* t = doc.GetText(i, kind, 0);
            // A null text becomes "<null>", so a test can tell it from an empty side.
            all.push_back(t ? t : "<null>");
        }
        return all;
    }
};

}  // namespace tq
