/*
 * Runs the tqpairs program on files written by the library's serializer and compares its output
 * with the library's own listing, for a small and a large document. Each document is then cut
 * short to check that the program fails without printing anything.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/testing/temp_dir.h"
#include "tq/document/bilingual_file_format.h"
#include "tq/document/sentence_pairs.h"

namespace {

struct Outcome {
    int code = -1;
    std::string out;
};

// Only standard output is collected, as error messages would spoil the comparison. If the program
// cannot be started, code keeps its -1.
Outcome Pairs(const std::filesystem::path& file) {
    const std::string command =
        (tq_testing::BinaryDir() / "bin/tqpairs").string() + " '" + file.string() + "' 2>/dev/null";
    Outcome run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char block[65536];
    for (size_t n; (n = std::fread(block, 1, sizeof block, pipe)) > 0;) run.out.append(block, n);
    const int status = ::pclose(pipe);
    // A program ended by a signal has no exit status; -1 cannot be confused with a real one, which
    // lies between 0 and 255.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Files small and large (a large one is read another way, and listed in blocks): the
// program prints the listing the library makes; a damaged file prints nothing and fails.
TEST(TqPairsProgram, PrintsTheListingOfSmallAndLargeFilesAndNothingOfADamagedOne) {
    tq_testing::TempDir dir;
    for (int sentences : {3, 12000}) {
        SCOPED_TRACE(std::to_string(sentences) + " sentences");
        tq::BilingualFileContent content;
        content.kind = "TovaruV5/je";
        for (int i = 0; i < sentences; ++i) {
            tq::BilingualFileEntry entry;
            entry.source.text = "\x93\xFA\x96\x7B\x8C\xEA " + std::to_string(i) + "\r\n";
            // Some targets are left empty (i = 4, 13, 22 and so on), but three sentences are too
            // few to have one.
            entry.target.text = i % 9 == 4 ? "" : "English text number " + std::to_string(i);
            entry.source.attributes.assign(entry.source.text.size() + 1, 0x800);
            entry.analysisRecord.assign(100, 'r');
            content.entries.push_back(entry);
        }
        const std::vector<uint8_t> bytes = tq::SerializeBilingualFile(content);
        if (sentences > 100) {
            ASSERT_GT(bytes.size(), 2u << 20);  // more than a huge page
        }
        std::string expected;
        ASSERT_EQ(tq::ListSentencePairs(bytes, &expected), 0);
        const std::filesystem::path file = dir / "doc.JDR";
        Write(file, bytes);
        Outcome whole = Pairs(file);
        EXPECT_EQ(whole.code, 0);
        // The strings are compared inside EXPECT_TRUE so that a failure reports two sizes instead
        // of printing both listings.
        EXPECT_TRUE(whole.out == expected) << whole.out.size() << " bytes, not " << expected.size();

        // The same path is overwritten with all but the last seven bytes.
        Write(file, std::vector<uint8_t>(bytes.begin(), bytes.end() - 7));
        Outcome damaged = Pairs(file);
        EXPECT_EQ(damaged.code, 1);
        EXPECT_EQ(damaged.out, "");
    }
}

}  // namespace
