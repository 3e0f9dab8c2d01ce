// What the script jobs of the tests leave in a translation file: every translation
// begins with the mark "【訳】" that their pattern filter puts there, followed by the
// engine's words.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "tq/document/bilingual_file_format.h"

namespace tq_testing {

// The sources of the sentences (blank entries left out), each translation checked.
inline std::vector<std::string> SourcesOfMarkedTranslations(const tq::BilingualFileContent& content) {
    const std::string mark = platform::Utf8ToSjis("【訳】");
    std::vector<std::string> sources;
    for (const tq::BilingualFileEntry& entry : content.entries) {
        if (entry.source.text.find_first_not_of("\r\n ") == std::string::npos) continue;
        sources.push_back(entry.source.text);
        EXPECT_EQ(entry.target.text.rfind(mark, 0), 0u) << platform::SjisToUtf8Lossy(entry.target.text);
        EXPECT_GT(entry.target.text.size(), mark.size()) << "the engine's translation follows the mark";
    }
    return sources;
}

}  // namespace tq_testing
