// A .JDR file opened as tq opens it, in a process of its own: a document with its work
// files, the file read into it by tq's reader, the document closed. bench/run.sh times it
// beside `cat` of the same file.   tq_document_read_jdr <file>
#include <cstdio>

#include "platform/testing/temp_dir.h"
#include "tq/document/attribute_palette.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/bilingual_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tq_document_read_jdr <file>\n");
        return 2;
    }
    tq_testing::TempDir work;
    tq::BilingualDocument doc;
    doc.SetTranslationDirection(tq::kDirectionJE);
    if (doc.Open(nullptr, 1, "/opt/tq", work.path().c_str(), 1) != 0) return 1;
    tq::AttributePalette palette;
    palette.Init(&doc);
    const int32_t sentences = tq::BilingualFile(&doc, &palette, nullptr, nullptr).ReadBilingualFile(argv[1]);
    doc.Close();
    std::printf("%d\n", sentences);
    return sentences > 0 ? 0 : 1;
}
