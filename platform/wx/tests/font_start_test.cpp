#include "platform/wx/font_start.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

std::string MatchedFamily(const char* name) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string family;
    FcChar8* value = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch)
        family = reinterpret_cast<const char*>(value);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return family;
}

// Start-up loads the configuration on its thread while the window's thread may already
// ask for fonts; either way both find the system's fonts, and a start while one runs
// is no second thread.
TEST(FontStartTest, FontsAreFoundWhileAndAfterTheConfigurationLoads) {
    StartFontConfiguration();
    StartFontConfiguration();
    const std::string during = MatchedFamily("sans-serif");
    AwaitFontConfiguration();
    EXPECT_FALSE(during.empty());
    EXPECT_EQ(MatchedFamily("sans-serif"), during);
    FcFontSet* fonts = FcConfigGetFonts(nullptr, FcSetSystem);
    ASSERT_NE(fonts, nullptr);
    EXPECT_GT(fonts->nfont, 0);
    // Awaiting again, or with nothing started, returns at once.
    AwaitFontConfiguration();
    StartFontConfiguration();
    AwaitFontConfiguration();
}

}  // namespace
}  // namespace platform
