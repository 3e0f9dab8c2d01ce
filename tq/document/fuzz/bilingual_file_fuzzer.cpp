// libFuzzer target over the bilingual translation files: a file the reader accepts is
// then edited as a user would (typing, marks, Enter, joins, deletions, the one-sided
// line break, undo), saved, and must read back whole. Random damage alone never
// reaches the edits that trust what the reader let in.
//
// Input: byte 0 picks the file's direction (bit 0: an EJ file), the document's
// direction (bits 1-2) and the addressing mode (bit 3); byte 1 is the number of
// 4-byte edits that follow; the rest is the file. Built by run.sh, never by the
// normal build. With TQ_FUZZ_SEEDS set to a folder, writes seed inputs there and ends.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/message_ui.h"
#include "tq/document/attribute_palette.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/bilingual_file.h"
#include "tq/document/tests/document_exerciser.h"
#include "tq/document/tests/fake_editor.h"

namespace tq {
namespace {

class QuietMessageUi : public platform::MessageUi {
  public:
    platform::MessageAnswer ShowMessageBox(std::string_view, std::string_view,
                                           platform::MessageIcon,
                                           platform::MessageButtons buttons) override {
        return platform::UnattendedAnswer(buttons);
    }
    bool HasMainWindow() const override { return true; }
    bool SetStatusText(std::string_view) override { return true; }
};

const std::string& WorkDir() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/docfuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        return std::string(made);
    }();
    return dir;
}

void WriteBytes(const std::string& path, std::span<const uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

struct OpenDocument {
    explicit OpenDocument(int16_t direction, int16_t addressMode) {
        editor.addressMode = addressMode;
        doc.SetTranslationDirection(direction);
        if (doc.Open(&editor, addressMode == 1 ? 0 : 1, "/opt/tq", WorkDir().c_str(), 1) < 0)
            std::abort();
        palette.Init(&doc);
    }
    BilingualFile File() { return BilingualFile(&doc, &palette, nullptr, nullptr); }

    FakeEditor editor;
    BilingualDocument doc;
    AttributePalette palette;
};

void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    platform::SetMessageUi(std::make_unique<QuietMessageUi>());
    EnsureBilingualFileMessages();
}

// Documents with marks, tag marks, correspondence and records, saved in every
// direction, each preceded by a header and a few edits.
void WriteSeeds(const std::string& folder) {
    int n = 0;
    for (int16_t direction : {kDirectionEJ, kDirectionJE, kDirectionJEJ}) {
        OpenDocument d(direction, 0);
        BilingualDocument& doc = d.doc;
        doc.InsertSentence(0, "\x93\xFA\x96\x7B\x8C\xEA", "This <b>is</b> a pen.",
                           "\x82\xB1\x82\xEA\x82\xCD", kFlagLocked, 3, 0, "orig", 1);
        doc.InsertSentence(1, "\n", "\n", "\n", kFlagNotTarget, 0, 0, "", 1);
        doc.InsertSentence(2, "\x93\xF1", "Second one.", "\x93\xF1", 0, 1, 0, "", 1);
        const int16_t tag[] = {1, 0x12, 5, 12, 7, 9};
        doc.SetAlignment(1, kKindEnglish, 0, tag, 0);
        const int16_t phrase[] = {2, 1, 0, 3, -1, -1, 4, 7, 9, -1, -1};
        doc.SetAlignment(3, kKindEnglish, 0, phrase, 0);
        doc.SetAlignment(3, direction == kDirectionEJ ? kKindOutput : kKindJapanese, 0, phrase, 0);
        const uint8_t record[] = {1, 2, 3, 4, 5, 6, 7, 8};
        doc.StoreAnalysisRecord(3, 0, sizeof record, record, nullptr, nullptr, 0, 1);
        doc.FlushEditBuffer(1);
        const bool ej = direction == kDirectionEJ;
        const std::string path = WorkDir() + (ej ? "/seed.EDR" : "/seed.JDR");
        if (d.File().WriteBilingualFile(path, 1, -1) != 0) std::abort();
        std::vector<uint8_t> file = ReadBytes(path);
        for (uint8_t mode : {0, 1}) {
            std::vector<uint8_t> input = {
                static_cast<uint8_t>((ej ? 1 : 0) | (direction << 1) | (mode << 3)), 6};
            const uint8_t edits[] = {0, 0, 3, 1, 9,  0, 2, 1, 13, 0, 0, 0,
                                     5, 2, 1, 1, 10, 2, 0, 1, 14, 0, 0, 2};
            input.insert(input.end(), std::begin(edits), std::end(edits));
            input.insert(input.end(), file.begin(), file.end());
            WriteBytes(folder + "/seed" + std::to_string(n++), input);
        }
    }
}

}  // namespace
}  // namespace tq

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tq::Setup();
    if (const char* seeds = std::getenv("TQ_FUZZ_SEEDS"); seeds && *seeds) {
        tq::WriteSeeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tq;
    if (size < 2) return 0;
    const uint8_t header = data[0];
    const size_t opBytes = std::min<size_t>(size_t{data[1]} * kExerciseOpBytes, size - 2);
    std::span<const uint8_t> ops(data + 2, opBytes);
    std::span<const uint8_t> file(data + 2 + opBytes, size - 2 - opBytes);

    const bool ej = header & 1;
    const auto direction = static_cast<int16_t>(((header >> 1) & 3) % 3);
    const auto mode = static_cast<int16_t>((header >> 3) & 1);
    const std::string path = WorkDir() + (ej ? "/input.EDR" : "/input.JDR");
    WriteBytes(path, file);

    OpenDocument d(direction, mode);
    if (d.File().ReadBilingualFile(path) < 0) return 0;
    ExerciseDocument(d.doc, d.editor, ops);

    // What the program writes after the edits, it reads back whole.
    const std::string saved =
        WorkDir() + (d.doc.direction() == kDirectionEJ ? "/saved.EDR" : "/saved.JDR");
    if (d.File().WriteBilingualFile(saved, 1, -1) != 0) std::abort();
    BilingualFileContent content;
    if (ParseBilingualFile(ReadBytes(saved), &content) != 0) std::abort();
    for (const BilingualFileEntry& e : content.entries) {
        if (e.droppedAlignment != 0) std::abort();
    }
    OpenDocument back(d.doc.direction(), mode);
    if (back.File().ReadBilingualFile(saved) != d.doc.GetEntryCount()) std::abort();
    return 0;
}
