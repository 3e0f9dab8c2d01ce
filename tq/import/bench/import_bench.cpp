// Throughput of the document import: a 5 MB English text and a 5 MB HTML page (the
// shipped HTML DTD with a catalogue that names block and inline elements) read into a
// document, and the same kinds of file small enough that every sentence fits in a
// document. A document holds at most 9,999 sentences: the 5 MB imports read, check and
// segment the whole file and insert up to that limit. Figures are bytes of the file per
// second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/testing/recording_message_ui.h"
#include "platform/testing/private_hive.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/tests/fake_editor.h"
#include "tq/import/document_importer.h"

namespace {

using tq::imports::DocumentImporter;

constexpr size_t kLarge = 5 * 1024 * 1024;
constexpr size_t kSmall = 256 * 1024;

// Several sentences have periods inside abbreviations and numbers ("Dr.", "U.S.", "3.5"), so the
// segmenter has to decide which periods end a sentence. None contains "<" or "&", so HtmlPage can
// insert them unescaped. The static vector is built once, on the first call.
const std::vector<std::string>& Sentences() {
    static const std::vector<std::string> sentences = {
        "The committee met on Jan. 5 to discuss the budget for the coming year.",
        "Dr. Smith said that the results were better than expected.",
        "See Fig. 3 and No. 12 for the details of the measurement.",
        "It costs $1,250.75, which is about 3.5 percent more than last year.",
        "\"Stop!\" she cried, but nobody listened to her.",
        "Why would anyone want to do that?",
        "The U.S. delegation arrived late; the talks began without them.",
        "Prices rose sharply in the first quarter and fell in the second.",
        "Read the manual before you start the machine.",
        "They visited Paris, Rome and Berlin in three weeks.",
    };
    return sentences;
}

// Wrapped paragraphs with headings between them.
std::string EnglishText(size_t bytes) {
    // The fixed seed and the plain remainder, in place of a library distribution, give the same
    // text on each run and platform, so figures stay comparable.
    std::mt19937 random(42);
    std::string text;
    int paragraph = 0;
    while (text.size() < bytes) {
        // Paragraphs 0, 7 and 14 are preceded by SECTION 1, 2 and 3.
        if (paragraph % 7 == 0) text += "SECTION " + std::to_string(paragraph / 7 + 1) + "\n\n";
        size_t column = 0;
        // Three to seven sentences a paragraph; n is drawn once, before the loop starts.
        for (int i = 0, n = 3 + static_cast<int>(random() % 5); i < n; ++i) {
            for (const char* p = Sentences()[random() % Sentences().size()].c_str(); *p;) {
                const char* end = p;
                while (*end && *end != ' ') ++end;
                // Wraps between words. The test leaves out the joining space, so a line can reach
                // 73 characters: at column 70 a two-letter word passes with 72, then the space and
                // the word make 73. The column carries over from sentence to sentence, so they run
                // on in one line.
                if (column + static_cast<size_t>(end - p) > 72) {
                    text += '\n';
                    column = 0;
                } else if (column > 0) {
                    text += ' ';
                    ++column;
                }
                text.append(p, end);
                column += static_cast<size_t>(end - p);
                // Steps over the space that ended the word, since the separator is written before
                // the next word; at the end of the sentence p stays on the terminator and the loop
                // ends.
                p = *end ? end + 1 : end;
            }
        }
        text += "\n\n";
        ++paragraph;
    }
    return text;
}

// An HTML 4 page whose paragraphs and list items leave out their end tags.
std::string HtmlPage(size_t bytes) {
    std::mt19937 random(7);
    std::string page =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html><head><title>Bench</title>"
        "</head><body>\n";
    int section = 0;
    // Size is tested only between whole sections, so the page ends somewhat above the requested
    // size, with its closing tags added last.
    while (page.size() < bytes) {
        page += "<h2>Section " + std::to_string(++section) + ".</h2>\n<p>";
        // n is 2 to 5, so index 1 is reached in each section and its bold and linked words appear
        // exactly once there.
        for (int i = 0, n = 2 + static_cast<int>(random() % 4); i < n; ++i) {
            page += Sentences()[random() % Sentences().size()];
            page += i == 1 ? " It has <b>bold</b> and <a href=\"x.html\">linked</a> words. " : " ";
        }
        page += "\n<ul><li>First point.<li>Second point.</ul>\n";
    }
    return page + "</body></html>\n";
}

class Fixture {
  public:
    Fixture() {
        platform::AppProfile::Reset();
        platform::AppProfile::Current().WriteProfileInt("SYSTEM", "HASJPN", 1);
        // The folders must exist before Write is called, because opening an ofstream does not
        // create them.
        std::filesystem::create_directories(dir_.path() / "work");
        std::filesystem::create_directories(dir_.path() / "cat");
        // The DTD is copied next to the catalogue because a catalogue may only name files in its
        // own folder's tree. copy_file throws when the source is missing, which stops the
        // benchmark before anything is measured.
        std::filesystem::copy_file(tq_testing::BinaryDir() / "dtd/html.dtd",
                                   dir_.path() / "cat/html.dtd");
        Write("cat/translate.lst",
              "<TITLE></TITLE>\n<H2></H2>\n<P></P>\n<LI></LI>\n<B></B>\n<A></A>\n");
        Write("cat/ignore.lst", "SCRIPT\nSTYLE\n");
        // The names are relative and resolve against the "cat" folder, where the DTD and both
        // lists now lie.
        catalogue_ = Write("cat/html.cat", "DTD html.dtd\nTRANSLATE translate.lst\nIGNORE ignore.lst\n");
    }
    ~Fixture() {
        platform::AppProfile::Reset();
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = (dir_.path() / name).string();
        // Binary mode keeps "\n" as one byte, so the file is as long as the string whose size Run
        // reports. The temporary stream is closed at the end of this statement, before the path is
        // returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Imports the file into a new document; the number of sentences it holds.
    int32_t Import(const std::string& path, bool html) {
        // Declared before the document, which is given its address, so that the editor is
        // destroyed after it.
        tq::FakeEditor editor;
        tq::BilingualDocument doc;
        doc.SetTranslationDirection(tq::kDirectionEJ);
        auto owned = std::make_unique<DocumentImporter>();
        // The document takes ownership below; this plain pointer keeps the derived type for the
        // import calls and is valid only while doc lives.
        DocumentImporter* importer = owned.get();
        doc.SetImporter(std::move(owned));
        doc.Open(&editor, 0, tq_testing::BinaryDir().c_str(), (dir_.path() / "work").c_str(), 1);
        if (html) {
            importer->SetImportMode(tq::imports::kImportHtml);
            importer->ImportSgml(path.c_str(), catalogue_.c_str());
        } else {
            // The length of -1 says that the second argument is a path and not the text itself.
            importer->ImportText(-1, path.c_str(), 0, 1, 0);
        }
        return doc.GetSentenceCount();
    }

  private:
    // The first member, so it is destroyed last, after the other members.
    tq_testing::PrivateHive dir_;
    tq_testing::ScopedRecordingMessageUi messages_;
    std::string catalogue_;
};

void Run(benchmark::State& state, const std::string& bytes, bool html) {
    // The fixture and the input file are made before the loop and are not timed. Each iteration
    // does time creating, opening and destroying a document along with the import.
    Fixture fixture;
    const std::string path = fixture.Write(html ? "page.html" : "text.txt", bytes);
    int32_t sentences = 0;
    for (auto _ : state) sentences = fixture.Import(path, html);
    // Ten iterations over 5,242,880 bytes count as 52,428,800. The whole file counts even when the
    // sentence limit stops the insertion.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes.size()));
    // Shows beside the speed how many sentences the last import left in the document, and so
    // whether the limit was reached.
    state.counters["sentences"] = sentences;
}

// The text is generated as an argument, before Run starts, so its cost stays out of the timing.
// The library may call this function several times while it settles the iteration count, and the
// fixed seed gives each call the same text.
void BM_ImportEnglishText5MB(benchmark::State& state) { Run(state, EnglishText(kLarge), false); }
void BM_ImportEnglishTextAllInserted(benchmark::State& state) {
    Run(state, EnglishText(kSmall), false);
}
void BM_ImportHtmlPage5MB(benchmark::State& state) { Run(state, HtmlPage(kLarge), true); }
void BM_ImportHtmlPageAllInserted(benchmark::State& state) { Run(state, HtmlPage(kSmall), true); }

BENCHMARK(BM_ImportEnglishText5MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportEnglishTextAllInserted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportHtmlPage5MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportHtmlPageAllInserted)->Unit(benchmark::kMillisecond);

}  // namespace
