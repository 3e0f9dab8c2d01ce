// A fixture that compiles dictionary source text and keeps what came out of it.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.h"
#include "tq/dictionary/entry_source_writer.h"
#include "tq/dictionary/source_parser.h"
#include "tq/dictionary/tests/entry_test_support.h"

namespace tq::testing_support {

class SourceCompileTest : public EntryTest {
  protected:
    // Compiles Shift-JIS source text; the entries stored, as source lines, one string
    // per entry; failed entries as "failed".
    int Compile(const std::string& sjis, StoredEntryLookup* store = nullptr, int stopAfter = 0) {
        // The file name matters: the log quotes it, and tests search for "words.src:" with a line
        // number.
        const std::string path = (dir_ / "words.src").string();
        {
            // The inner block closes the stream, so the text is on disk before fopen reads it.
            std::ofstream out(path, std::ios::binary);
            out << sjis;
        }
        std::FILE* file = std::fopen(path.c_str(), "rb");
        // Opened with w+ because the same handle writes the log and, after the rewind, reads it
        // back.
        std::FILE* log = std::fopen((dir_ / "words.log").string().c_str(), "w+");
        entries_.clear();
        int calls = 0;
        const int r = EntrySourceParse(path, file, log, store, record(),
                                       [&](DictEntryRecord& rec, StoredEntryLookup*, const TransferCounts&, int failed) {
                                           std::string text;
                                           FormatEntrySource(rec, text, 65536);
                                           // A failed record may be incomplete, so its text is
                                           // dropped and only the mark is kept.
                                           entries_.push_back(failed ? "failed" : Utf8(text));
                                           // With stopAfter at 0 the run is never stopped.
                                           // Otherwise the callback returns 1 from that call on,
                                           // after the entry has been stored in entries_.
                                           return stopAfter && ++calls >= stopAfter ? 1 : 0;
                                       },
                                       &counts_);
        std::rewind(log);
        // Holds 65536 bytes; a longer log would be cut there.
        std::string text(1 << 16, '\0');
        text.resize(std::fread(text.data(), 1, text.size(), log));
        log_ = Utf8(text);
        std::fclose(log);
        std::fclose(file);
        return r;
    }
    tq_testing::TempDir dir_;
    std::vector<std::string> entries_;
    // Describes the latest run only: a test that stops two runs sees 1 entry, then 0.
    TransferCounts counts_;
    std::string log_;
};

}  // namespace tq::testing_support
