// libFuzzer target over the readers of the import: the binary and the text form of the
// bilingual exchange files, and the bilingual text forms (file and pasted block). What a
// reader accepts goes into a document, which is then edited, saved as bilingual text
// and read back. The first byte of the input chooses the reader and the direction.
// Built by run.sh, never by the normal build.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/testing/recording_message_ui.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/tests/fake_editor.h"
#include "tq/import/document_importer.h"
#include "tq/import/exchange_file.h"
#include "tq/import/exchange_import.h"

namespace {

using tq::imports::DocumentImporter;

const std::string& WorkDir() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/importfuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        setenv("ORVANTA_REGISTRY", (std::string(made) + "/hive.sqlite").c_str(), 1);
        return std::string(made);
    }();
    return dir;
}

std::string WriteFile(const std::string& name, const std::string& bytes) {
    std::string path = WorkDir() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// A document with the real importer and a recording editor.
struct Document {
    tq::FakeEditor editor;
    tq::BilingualDocument doc;
    DocumentImporter* importer = nullptr;

    explicit Document(int16_t direction, int32_t number = 1) {
        doc.SetTranslationDirection(direction);
        auto owned = std::make_unique<DocumentImporter>();
        importer = owned.get();
        doc.SetImporter(std::move(owned));
        if (doc.Open(&editor, 1, WorkDir().c_str(), WorkDir().c_str(), number) < 0) std::abort();
    }
};

// Types, breaks, joins and undoes on what was read, then saves and reads it back.
void EditAndRoundTrip(Document& d, uint8_t seed) {
    tq::BilingualDocument& doc = d.doc;
    const int16_t side = doc.direction() == tq::kDirectionEJ ? tq::kKindEnglish : tq::kKindJapanese;
    const int32_t sentences = doc.GetSentenceCount();
    if (sentences > 0) {
        const int32_t s = 1 + seed % sentences;
        doc.InsertCharAt(s, seed % 7, side, 'x', 0, 1);
        doc.FlushEditBuffer(1);
        doc.BreakSentence(s, 1 + seed % 5, 1, 0);
        if (doc.GetSentenceCount() > 1) doc.JoinWithPrevious(doc.GetSentenceCount(), side, 1);
        doc.Undo();
        doc.FlushEditBuffer(1);
    }
    const std::string saved = WorkDir() + "/saved.txt";
    if (d.importer->SaveBilingualText(doc.direction(), saved.c_str(), 1, -1) == 0) {
        Document again(doc.direction(), 2);
        again.importer->ImportBilingualText(-1, saved.c_str(), 0, 1, 1, -1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    WorkDir();
    const uint8_t choice = data[0];
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    tq_testing::ScopedRecordingMessageUi messages;
    messages->ScriptAnswers({platform::MessageAnswer::Yes, platform::MessageAnswer::Yes,
                             platform::MessageAnswer::Yes});
    const int16_t direction = static_cast<int16_t>((choice >> 3) % 3);

    switch (choice % 5) {
        case 0: {  // the binary reader alone
            auto context = tq::imports::BiTextNew();
            std::string copy = body;
            std::FILE* stream = fmemopen(copy.data(), copy.size(), "rb");
            if (stream && tq::imports::BiTextOpenStream(context.get(), stream)) {
                std::vector<uint8_t> blob;
                tq::imports::BiTextReadBlob1(context.get(), &blob);
                tq::imports::BiTextReadBlob2(context.get(), &blob);
                tq::imports::BiTextRecord record;
                while (tq::imports::BiTextReadRecord(context.get(), &record) == 1) {
                }
            }
            break;
        }
        case 1: {  // the text form alone
            auto context = tq::imports::BiTextNew();
            if (tq::imports::BiTextOpenTextFromMemory(context.get(), body)) {
                tq::imports::BiTextRecord record;
                while (tq::imports::BiTextReadTextRecord(context.get(), &record) == 1) {
                }
            }
            break;
        }
        case 2: {  // a binary exchange file into a document
            Document d(direction);
            const std::string path = WriteFile("x.edk", body);
            if (tq::imports::ImportBilingualRecordFile(d.doc, path.c_str()) > 0)
                EditAndRoundTrip(d, choice);
            break;
        }
        case 3: {  // a bilingual text file, by its own form
            Document d(direction);
            const std::string path = WriteFile("b.txt", body);
            if (d.importer->ImportBilingualText(-1, path.c_str(), 0, (choice >> 5) % 2, 1, -1) > 0)
                EditAndRoundTrip(d, choice);
            break;
        }
        case 4: {  // a pasted block of alternating lines
            Document d(direction);
            static const int16_t kCodes[] = {2, 5, 6};
            if (!body.empty() &&
                d.importer->ImportBilingualText(static_cast<int32_t>(body.size()), body.data(), 0, 2,
                                                1, kCodes[(choice >> 5) % 3]) > 0)
                EditAndRoundTrip(d, choice);
            break;
        }
    }
    return 0;
}
