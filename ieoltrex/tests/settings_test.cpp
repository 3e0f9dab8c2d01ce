/*
 * Checks the stored settings, the registry key wrapper, product display names and the path from an
 * exception to a message box. Settings are written through CIEORegistrySettings or straight into
 * platform::Registry and then read back, which shows how user values, machine values and defaults
 * rank. The error tests compare an exception's description, table code and message id, then throw
 * inside a try block so that ReportCurrentException can pick up the exception being handled. The
 * boxes it shows are recorded in the fixture's ui_.
 */
#include <cstring>

#include "addin_fixture.h"
#include "ieoltrex/ieo_exception.h"
#include "ieoltrex/product_names.h"
#include "ieoltrex/reg_key.h"

namespace ieoltrex {
namespace {

using ieoltrex_testing::AddinFixture;

class SettingsTest : public AddinFixture {};

// The declarations shared by the three rules when nothing is stored. The text ends in a semicolon
// without a space, so a rule's own declarations can follow it directly.
constexpr char kDefaultCssBlock[] =
    "color: #a52a00 !important;font-size: 100% !important;font-weight: normal !important;"
    "font-style: normal !important;";

TEST_F(SettingsTest, StyleSheetOfDefaultsHasAllThreeRules) {
    const std::string d = kDefaultCssBlock;
    // The whole sheet is compared as one string, so spacing counts: the span rule closes right
    // after its last semicolon, while the two link rules have a space before the brace.
    EXPECT_EQ(CIEORegistrySettings().BuildTranslationCss(),
              "span.OVHTML_TXN {" + d +
                  "display: inline !important;visibility: visible !important;position: static !important;}"
                  "span.OVHTML_TXN a:link {" + d + "text-decoration: underline !important; }"
                  "span.OVHTML_TXN a:visited {" + d + "text-decoration: underline !important; }");
}

TEST_F(SettingsTest, StyleSheetTakesStoredValuesUnchecked) {
    CIEORegistrySettings settings;
    // The number is printed as six lower-case hex digits with leading zeros kept, so 0x0000FF
    // becomes #0000ff. It is not byte-swapped as a Windows COLORREF would be.
    settings.SetDword("TranslateFontColor", 0x0000FF);
    settings.SetDword("TranslateFontSize", 150);
    settings.SetString("TranslateFontWeight", "bold");
    settings.SetString("TranslateFontStyle", "oblique");
    const std::string css = settings.BuildTranslationCss();
    // The expected offset is the length of the first rule's opening, 17 characters, so the
    // declarations must start right after its brace. A missing block makes find return npos, which
    // fails here too.
    EXPECT_EQ(css.find("color: #0000ff !important;font-size: 150% !important;font-weight: bold !important;"
                       "font-style: oblique !important;"),
              std::string("span.OVHTML_TXN {").size());
}

TEST_F(SettingsTest, MachineValueIsReadUntilTheUserWritesOne) {
    // Written past the settings class, because its own SetString goes to the user's side and
    // leaves the machine value alone, as the query further down confirms.
    platform::Registry::Default().SetString(platform::RegRoot::LocalMachine, kSettingsKey, "DisplayWindow", "main");
    CIEORegistrySettings settings;
    EXPECT_EQ(settings.GetString("DisplayWindow", "new"), "main");
    EXPECT_EQ(settings.GetRequiredString("DisplayWindow"), "main");
    settings.SetString("DisplayWindow", "new");
    // The default differs from both stored values, so the result can be neither the default nor
    // the machine's "main".
    EXPECT_EQ(settings.GetString("DisplayWindow", "x"), "new");
    EXPECT_EQ(platform::Registry::Default().QueryString(platform::RegRoot::LocalMachine, kSettingsKey, "DisplayWindow"), "main");
    EXPECT_EQ(settings.GetDword("TranslateFontSize", 100), 100u);
}

TEST_F(SettingsTest, MissingRequiredValueIsRegistryGet) {
    try {
        // A required value has no default to fall back on, so its absence is an exception.
        // Returning normally would reach FAIL.
        CIEORegistrySettings().GetRequiredString("EngineListCache");
        FAIL();
    } catch (const CIEOException& e) {
        EXPECT_EQ(e.GetCode(), IEO_REGISTRY_GET);
    }
}

TEST_F(SettingsTest, RegKeyDefaultsOnlyForMissingValues) {
    CIEORegKey key(platform::RegRoot::CurrentUser, "Software\\Orvanta\\IEOltrex");
    // Starts with other text to show that the default really overwrites the output when the value
    // is missing.
    std::string out = "old";
    key.GetStringOr("Missing", out, "default");
    EXPECT_EQ(out, "default");
    // An empty string that was stored counts as present, so the default must not replace it.
    ASSERT_TRUE(key.SetString("Empty", ""));
    key.GetStringOr("Empty", out, "default");
    EXPECT_EQ(out, "");
    ASSERT_TRUE(key.SetString("Text", "訳文のみ"));
    EXPECT_TRUE(key.GetString("Text", out));
    EXPECT_EQ(out, "訳文のみ");
    // The two calls treat the output differently when the value is missing: GetDword leaves the 7
    // in place, GetDwordOr writes its default 3. Both return false, so the result tells whether a
    // value was stored, not whether the output was set.
    uint32_t number = 7;
    EXPECT_FALSE(key.GetDword("Missing", number));
    EXPECT_EQ(number, 7u);
    EXPECT_FALSE(key.GetDwordOr("Missing", number, 3));
    EXPECT_EQ(number, 3u);
    ASSERT_TRUE(key.SetDword("Number", 0xA52A00));
    EXPECT_TRUE(key.GetDword("Number", number));
    EXPECT_EQ(number, 0xA52A00u);
}

TEST_F(SettingsTest, RegKeyRefusesValuesOverItsBuffer) {
    CIEORegKey key(platform::RegRoot::CurrentUser, "Software\\Orvanta\\IEOltrex");
    // Both writes succeed; the limit applies on reading. 16383 characters can be read back and one
    // more is refused, with a false result rather than a shortened text.
    ASSERT_TRUE(key.SetString("Long", std::string(16383, 'a')));
    ASSERT_TRUE(key.SetString("TooLong", std::string(16384, 'a')));
    std::string out;
    EXPECT_TRUE(key.GetString("Long", out));
    EXPECT_FALSE(key.GetString("TooLong", out));
}

TEST_F(SettingsTest, ProductDisplayNames) {
    EXPECT_EQ(GetProductDisplayName("tova"), "翻訳トヴァル");
    EXPECT_EQ(GetProductDisplayName("Quillon"), "WEB-Oltrex");
    // The lookup respects case, so "TOVA" does not match "tova". An id without a known name comes
    // back as its own display name.
    EXPECT_EQ(GetProductDisplayName("TOVA"), "TOVA");
    platform::Registry::Default().SetString(platform::RegRoot::LocalMachine, "Software\\Orvanta\\Parlink2\\Wemble",
                                            "ProductName", "Machine name");
    EXPECT_EQ(GetProductDisplayName("Wemble"), "Machine name");
    // The machine's ProductName stays in place, so this shows that the user's value wins over it.
    platform::Registry::Default().SetString(platform::RegRoot::CurrentUser, "Software\\Orvanta\\Parlink2\\Wemble",
                                            "ProductName", "User name");
    EXPECT_EQ(GetProductDisplayName("Wemble"), "User name");
}

// One exception with the values it must answer. The description is also the trace text that
// identifies a failing case.
struct ErrorCase {
    CIEOException error;
    const char* description;
    uint32_t tableCode;
    uint32_t messageId;
};

TEST_F(SettingsTest, ErrorCodesTheirNamesAndMessages) {
    // Codes outside the table fold to 0x604 with message 20012, as 0x999 does. Known codes keep
    // their number and bring their own message, unless the second constructor argument sets one,
    // as 20029 does for 0x602. A server exception made from E_FAIL also ends up as 0x604. The
    // descriptions are compared letter by letter, so keep the spellings as they are.
    const ErrorCase cases[] = {
        {CIEOException(0x604), "Unknown error.", 0x604, 20012},
        {CIEOException(0x999), "Unknown error.", 0x604, 20012},
        {CIEOException(0x701), "COM_ARGUMENT", 0x701, 20012},
        {CIEOException(0x706), "INTERNAL_IMPLE", 0x706, 20024},
        {CIEOException(0x703), "COM_MSHTML", 0x703, 20014},
        {CIEOException(0x603), "SYSTE_MEMORY", 0x603, 20012},
        {CIEOException(0x602, 20029), "SYSTEM_LDLIB", 0x602, 20029},
        {CIEOServerException(E_FAIL), "Unknown error.", 0x604, 20012},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(c.error.GetDescription(), c.description);
        EXPECT_EQ(c.error.GetTableCode(), c.tableCode);
        EXPECT_EQ(c.error.GetMessageId(), c.messageId);
    }
}

TEST_F(SettingsTest, SystemExceptionDescribesTheSystemError) {
    CIEOSystemException e(ENOENT);
    // The description is the C library's text for the errno value, while the message for the user
    // stays the general 20012.
    EXPECT_EQ(e.GetDescription(), std::strerror(ENOENT));
    EXPECT_EQ(e.GetMessageId(), 20012u);
}

TEST_F(SettingsTest, ReportingShowsTheMessageAndAnswersTheTableCode) {
    try {
        throw CIEOException(0x706);
    } catch (...) {
        // Must be called while the exception is being handled, since it takes no exception
        // argument and works on the current one.
        EXPECT_EQ(ReportCurrentException("test"), 0x706u);
    }
    try {
        throw std::runtime_error("foreign");
    } catch (...) {
        // An exception that is not one of the add-in's own is reported as the unknown error 0x604,
        // with message 20012.
        EXPECT_EQ(ReportCurrentException("test"), 0x604u);
    }
    // An assertion rather than an expectation, because boxes[0] is read below.
    ASSERT_EQ(ui_->boxes.size(), 2u);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{Text(20024), Text(20012)}));
    // The caption reaches the UI in Shift-JIS, so it is converted before it is compared with the
    // UTF-8 literal.
    EXPECT_EQ(platform::SjisToUtf8(ui_->boxes[0].caption), "Orvanta IEアドイン");
    EXPECT_EQ(ui_->boxes[0].icon, platform::MessageIcon::Error);
}

TEST_F(SettingsTest, ReportingWithoutStringsDoesNotThrow) {
    SetSatelliteForTesting(CIEOSatellite(hive_.path(), 1041));  // no string files there
    try {
        throw CIEOException(0x101);
    } catch (...) {
        // Without a message text there is nothing to show, but the caller still gets the code, and
        // no second exception escapes from the handler.
        EXPECT_EQ(ReportCurrentException("test"), 0x101u);
    }
    EXPECT_TRUE(ui_->boxes.empty());
}

}  // namespace
}  // namespace ieoltrex
