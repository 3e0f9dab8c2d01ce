/*
 * Checks how the configured client library is loaded, how clients are made and how failures reach
 * the user. The tests steer the fake library through control_, above all by the result its
 * SetEngine gives, then look at the exception code or at the boxes recorded in ui_. Loading the
 * library and setting an engine throw CIEOException, while the availability check and the settings
 * dialog call show a message themselves.
 */
#include "ieoltrex/client_objects.h"

#include "addin_fixture.h"
#include "ieoltrex/ieo_exception.h"

namespace ieoltrex {
namespace {

class ClientObjectsTest : public ieoltrex_testing::AddinFixture {};

TEST_F(ClientObjectsTest, EmptyOrUnknownImplementationIsSystemLdlibWithItsMessage) {
    for (const char* name : {"", "Missing"}) {
        UnloadImplementationLibrary();
        CIEORegistrySettings().SetString("Implementation", name);
        try {
            LoadImplementationLibrary();
            FAIL() << name;
        } catch (const CIEOException& e) {
            EXPECT_EQ(e.GetCode(), IEO_SYSTEM_LDLIB);
            EXPECT_EQ(e.GetMessageId(), 20029u);
        }
    }
}

TEST_F(ClientObjectsTest, ClientsUseTheDisplayLanguageOfTheStrings) {
    LoadImplementationLibrary();
    {
        // The client is released at the end of this block, which brings the fake's count of live
        // clients back to 0.
        std::unique_ptr<CIEOClient> client = CreateClient();
        EXPECT_EQ(control_->displayLang, "ja");
        EXPECT_EQ(client->SetEngine("EJ", true), S_OK);
    }
    EXPECT_EQ(control_->liveClients, 0);
}

TEST_F(ClientObjectsTest, UnavailableEngineShowsItsMessage) {
    LoadImplementationLibrary();
    EXPECT_TRUE(IsEngineAvailable("EJ"));
    control_->setEngineResult = PLK_E_ENGINE_UNAVAILABLE;
    EXPECT_FALSE(IsEngineAvailable("XX"));
    ASSERT_EQ(ui_->boxes.size(), 1u);
    EXPECT_EQ(ShownTexts()[0], "利用可能なエンジンではありません。\n他のエンジンか製品を選択してください。");
    EXPECT_EQ(ui_->boxes[0].caption, "Error");
    EXPECT_EQ(ui_->boxes[0].icon, platform::MessageIcon::Information);
    EXPECT_EQ(control_->liveClients, 0);
}

// An engine of the list whose server cannot be started or reached: the user is told so,
// not to choose another engine.
TEST_F(ClientObjectsTest, UnreachableEngineOfTheListShowsTheServerMessage) {
    LoadImplementationLibrary();
    // Fetches the list first, so that EJ is known as one of its engines when the failures begin.
    ASSERT_EQ(CIEOEngineListCache::Instance().GetList().size(), 1u);
    for (HRESULT hr : {PLK_E_SERVER_MISSING, PLK_E_ENGINE_UNAVAILABLE, PLK_E_CLASS_NOT_REGISTERED}) {
        control_->setEngineResult = hr;
        EXPECT_FALSE(IsEngineAvailable("EJ"));
        EXPECT_EQ(ShownTexts().back(), Text(20010));
        EXPECT_EQ(ui_->boxes.back().icon, platform::MessageIcon::Error);
    }
    // The result is still PLK_E_CLASS_NOT_REGISTERED from the last pass, so the message differs
    // from 20010 just because XX is not in the list.
    EXPECT_FALSE(IsEngineAvailable("XX"));  // no engine of the list
    EXPECT_EQ(ShownTexts().back(), Text(20030));
}

TEST_F(ClientObjectsTest, SettingsDialogMissingFromTheLibraryIsReportedAsFatal) {
    CIEOTranslationSettings settings;
    EXPECT_FALSE(settings.isSettingsDialogAvailable());
    settings.callSettingsDialog("EJ");
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{Text(20012)});
}

TEST_F(ClientObjectsTest, FailingSetEngineIsAServerError) {
    CIEOTranslationSettings settings;
    control_->setEngineResult = E_FAIL;
    try {
        settings.setEngine("EJ");
        FAIL();
    } catch (const CIEOException& e) {
        EXPECT_EQ(e.GetCode(), IEO_SERVER_ERROR);
    }
}

TEST_F(ClientObjectsTest, StylesAndTheUrlTemplate) {
    EXPECT_TRUE(IsBothStyle("both"));
    EXPECT_FALSE(IsBothStyle("xlatn"));
    // Styles are matched by case, and an unknown one throws rather than counting as not both.
    EXPECT_THROW(IsBothStyle("Both"), CIEOException);
    // The comma of the engine ID goes in as it is, and {url} stays as the placeholder.
    EXPECT_EQ(BuildTranslateUrlTemplate("E,J", "both"), "http://eid=E,J,style=both/?{url}");
}

}  // namespace
}  // namespace ieoltrex
