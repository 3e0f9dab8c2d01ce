// libFuzzer target over the SGML reader, its catalogue and the tag converter: the input is
// a DTD, a document and a catalogue, split at the first two "\n%%\n". Built by run.sh,
// never by the normal build.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "textscan/sgml_reader.h"
#include "textscan/tag_list.h"

namespace {

// Discards messages. It serves the table conversion at the end, whose output is not compared with
// anything.
class QuietSink : public textscan::MessageSink {
public:
    void Show(textscan::MessageSeverity, std::string_view) override {}
};

// Turns messages into comparable text: a warning "x" becomes "W:x" plus a newline, any other
// severity gets "E:". Arrival order is kept, so the same messages in another order count as a
// difference between modes.
class RecordingSink : public textscan::MessageSink {
public:
    void Show(textscan::MessageSeverity severity, std::string_view message) override {
        text += severity == textscan::MessageSeverity::kWarning ? "W:" : "E:";
        text.append(message);
        text += "\n";
    }
    std::string text;
};

// The folder is made on the first call and held in a static, so later inputs in this process
// overwrite the same files, while mkdtemp gives a parallel process a folder of its own.
const std::string& WorkDir() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/sgmlfuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        return std::string(made);
    }();
    return dir;
}

// Mode "wb" truncates, so a short input leaves no tail of a longer one before it, and an empty
// part still yields an existing, empty file.
void WriteFile(const std::string& path, std::string_view text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// A file that cannot be opened reads as empty, so a mode that leaves no error file needs no
// special case.
std::string ReadFile(const std::string& path) {
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // "A\n%%\nB\n%%\nC" gives DTD "A", document "B" and catalogue "C". With one separator the
    // catalogue is empty; with none the whole input is the document, so plain HTML files work as
    // seeds.
    size_t split = input.find("\n%%\n");
    std::string_view dtd = split == std::string_view::npos ? std::string_view() : input.substr(0, split);
    std::string_view doc = split == std::string_view::npos ? input : input.substr(split + 4);
    std::string_view catalogue;
    if (size_t second = doc.find("\n%%\n"); second != std::string_view::npos) {
        catalogue = doc.substr(second + 4);
        doc = doc.substr(0, second);
    }

    const std::string dir = WorkDir();
    const std::string dtdPath = dir + "/fuzz.dtd";
    const std::string docPath = dir + "/fuzz.html";
    const std::string errPath = dir + "/errors.txt";
    const std::string outPath = dir + "/out.html";
    const std::string tablePath = dir + "/rmv.tbl";
    const std::string cataloguePath = dir + "/fuzz.cat";
    WriteFile(dtdPath, dtd);
    WriteFile(docPath, doc);
    WriteFile(cataloguePath, catalogue);

    QuietSink sink;
    // Every mode of a run, one after the other: the runs that read the document from its
    // file in pieces must answer as the run that keeps it does (checking alone: the same
    // result, callbacks and messages, and no range).
    struct Answer {
        std::string said;    // result, callback codes, messages
        std::string ranges;
    } answers[3];
    const uint8_t modes[3] = {textscan::SgmlReader::kBuild, textscan::SgmlReader::kBuildStreamed,
                              textscan::SgmlReader::kCheckOnly};
    for (int m = 0; m < 3; ++m) {
        // Without this, ReadFile below could pick up messages an earlier mode or input left behind
        // and report a false difference.
        std::remove(errPath.c_str());
        RecordingSink recorded;
        textscan::SgmlReader reader(&recorded);
        // Built anew for each mode, because SetTagLists is handed the lists by move.
        auto translate = std::make_unique<textscan::TagList>();
        for (const char* n : {"P", "TITLE", "TD", "A", "B"}) translate->Add(textscan::NameValueRecord(n, nullptr));
        translate->Sort();
        auto ignore = std::make_unique<textscan::TagList>();
        ignore->Add(textscan::NameValueRecord("SCRIPT", nullptr));
        reader.SetTagLists(std::move(translate), std::move(ignore));
        reader.fileAccess().allowedFolders = {dir};
        textscan::SgmlSource source;
        source.mainPath = docPath.c_str();
        source.declPaths[0] = dtdPath.c_str();
        source.errorPath = errPath.c_str();
        source.cataloguePath = cataloguePath.c_str();
        Answer& answer = answers[m];
        int result = reader.Run(source, [&answer](int code) { answer.said += "code " + std::to_string(code) + "\n"; },
                                modes[m]);
        // The callback codes were appended while Run was working, so the text holds codes, then
        // result, then shown messages, then the error file.
        answer.said += "result " + std::to_string(result) + "\n" + recorded.text + ReadFile(errPath);
        reader.ReadMarkedRanges(docPath.c_str(), [&answer](int32_t offset, const char* text, int32_t length) {
            answer.ranges += std::to_string(offset) + ":" + std::string(text, static_cast<size_t>(length)) + "\n";
        });
        reader.ReleaseTree();
        reader.ReleaseRunData();
    }
    // The kBuild answer is the yardstick. kCheckOnly must match it in what was said but have no
    // ranges; abort makes libFuzzer keep the input.
    if (answers[1].said != answers[0].said || answers[1].ranges != answers[0].ranges ||
        answers[2].said != answers[0].said || !answers[2].ranges.empty()) {
        std::abort();
    }

    // A fixed table is applied to the fuzzed document. The outcome is ignored, so this step finds
    // crashes, not wrong output.
    WriteFile(tablePath, "FONT\nBR\nB\n");
    textscan::TagList table;
    table.ConvertTagsByTable(outPath.c_str(), tablePath.c_str(), docPath.c_str(), &sink);
    return 0;
}
