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

class QuietSink : public textscan::MessageSink {
public:
    void Show(textscan::MessageSeverity, std::string_view) override {}
};

const std::string& WorkDir() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/sgmlfuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        return std::string(made);
    }();
    return dir;
}

void WriteFile(const std::string& path, std::string_view text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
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
    {
        textscan::SgmlReader reader(&sink);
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
        if (reader.Run(source, [](int) {}) == 0) {
            size_t total = 0;
            reader.ReadMarkedRanges(docPath.c_str(), [&total](int32_t, const char*, int32_t length) {
                total += static_cast<size_t>(length);
            });
        }
        reader.ReleaseTree();
        reader.ReleaseRunData();
    }

    WriteFile(tablePath, "FONT\nBR\nB\n");
    textscan::TagList table;
    table.ConvertTagsByTable(outPath.c_str(), tablePath.c_str(), docPath.c_str(), &sink);
    return 0;
}
