/*
 * Drives whole page translations against a scripted browser and a scripted translation library.
 * TranslatePage collects the page and its frames as CIEODocument objects, lets a worker pool run
 * their tasks, and then writes title, body and style sheet, or throws one error for the whole
 * page. Translation by URL is spread over browser events, which the tests send in order:
 * OnBeforeNavigate, OnNavigateComplete, OnDocumentComplete, then FinishUrlTranslation. Results are
 * kept per document for reuse, and several tests check when they are dropped.
 */
#include "ieoltrex/translate_ctrl.h"

#include <thread>

#include "addin_fixture.h"
#include "ieoltrex/ieo_exception.h"
#include "scripted_browser.h"

namespace ieoltrex {
namespace {

using ieoltrex_testing::ScriptedBrowser;
using ieoltrex_testing::ScriptedDocument;

class TranslateCtrlTest : public ieoltrex_testing::AddinFixture {
  protected:
    TranslateCtrlTest() {
        // The library's prepared answer. Tests recognise it as the written title, while the body
        // comes back as the page's own HTML.
        control_->batches = {{{u"これはペンです。", 0, 5, 0, {}}}};
    }
    // What a translation that must fail throws.
    static CIEOException Failure(CIEOTranslateCtrl& ctrl, const char* style = "both") {
        try {
            ctrl.TranslatePage("EJ", style);
        } catch (const CIEOException& e) {
            return e;
        }
        // ADD_FAILURE does not leave the function, and FAIL cannot be used where a value is
        // returned. The code 0 handed back then fails the caller's checks as well.
        ADD_FAILURE() << "the translation did not fail";
        return CIEOException(0);
    }

    std::shared_ptr<ScriptedBrowser> browser_ = std::make_shared<ScriptedBrowser>();
};

TEST_F(TranslateCtrlTest, InPlaceWritesTitleBodyAndStyleSheet) {
    CIEOTranslateCtrl ctrl(browser_);
    ctrl.TranslatePage("EJ", "both");
    const ScriptedDocument& doc = *browser_->document;
    EXPECT_EQ(doc.writtenTitle, "これはペンです。");
    EXPECT_EQ(doc.writtenBody, doc.bodyHtml);  // the scripted library hands the page back
    // Checked with an assertion because the next line reads the first sheet.
    ASSERT_EQ(doc.sheets.size(), 1u);
    EXPECT_EQ(doc.sheets[0]->css, CIEORegistrySettings().BuildTranslationCss());
    EXPECT_EQ(control_->engineId, "EJ");
    // TranslatePage returns after the work is done, so the progress window must be gone by now.
    EXPECT_FALSE(ctrl.progressDialog().IsShowingForTesting());
    EXPECT_TRUE(ui_->boxes.empty());
}

TEST_F(TranslateCtrlTest, TranslatingAgainReusesResultsUntilTheyAreReset) {
    CIEOTranslateCtrl ctrl(browser_);
    ctrl.TranslatePage("EJ", "both");
    // The number of clients created shows whether the library was asked again or the kept results
    // were used.
    const int clients = control_->createCalls;
    // Emptied so that the title found below must come from the second translation, not from the
    // first.
    browser_->document->writtenTitle.reset();
    ctrl.TranslatePage("EJ", "both");
    EXPECT_EQ(control_->createCalls, clients);
    EXPECT_EQ(browser_->document->writtenTitle, "これはペンです。");
    // Drops the kept results, so the next call has to create clients again, now for JE.
    ctrl.ResetResults();
    ctrl.TranslatePage("JE", "xlatn");
    EXPECT_GT(control_->createCalls, clients);
    EXPECT_EQ(control_->engineId, "JE");
    // With translation only, the add-in's sheet is emptied, not given the span style.
    EXPECT_EQ(browser_->document->sheets.back()->css, "");
}

TEST_F(TranslateCtrlTest, DocumentKinds) {
    struct Case {
        const char* name;
        std::optional<std::string> bodyTag;
        std::string bodyHtml;
        int frames;
        int kind;
        bool titleWritten;
        bool bodyWritten;
    };
    // Whether there is something to write depends on the body element. An empty body still gets
    // its title but no body and no style sheet. A frameset gets a title too, while its text is
    // left to the frames, and its tag is recognised in upper case. Without a body element nothing
    // is written.
    const Case cases[] = {
        {"page", "body", "<body>x</body>", 0, CIEODocument::kBody, true, true},
        {"empty body", "body", "", 0, CIEODocument::kBody, true, false},
        {"frameset", "FRAMESET", "<frameset/>", 1, CIEODocument::kFrameset, true, false},
        {"nothing", std::nullopt, "", 0, CIEODocument::kNothing, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = std::make_shared<ScriptedDocument>();
        doc->bodyTag = c.bodyTag;
        doc->bodyHtml = c.bodyHtml;
        for (int i = 0; i < c.frames; ++i) doc->frames.push_back(std::make_shared<ScriptedDocument>());
        CIEODocument document(doc, {"EJ", "both"});
        // The kind is settled by the constructor, before a task has been submitted.
        EXPECT_EQ(document.kind(), c.kind);
        // Declared after the document, so it is destroyed first, while the document whose tasks it
        // ran still exists.
        CIEOWorkerPool pool;
        // The order matters: the tasks produce their results on the worker thread, and Apply may
        // read them once the pool is idle.
        document.SubmitTasks(pool);
        pool.WaitIdle();
        document.Apply();
        EXPECT_EQ(doc->writtenTitle.has_value(), c.titleWritten);
        EXPECT_EQ(doc->writtenBody.has_value(), c.bodyWritten);
        // The sheet goes with the body: a document whose body was not written must not be given
        // one.
        EXPECT_EQ(doc->sheets.size(), c.bodyWritten ? 1u : 0u);
        // Holds for the document without a body too: applied means that Apply has run, not that
        // something was written.
        EXPECT_TRUE(document.applied());
    }
}

TEST_F(TranslateCtrlTest, FramesAreTranslatedDepthFirstAndRefusedOnesSkipped) {
    auto& top = *browser_->document;
    auto a = std::make_shared<ScriptedDocument>();
    // The window number is a document's identity here, so each frame needs its own for
    // IsSameWindow to tell them apart.
    a->window = 1;
    auto aa = std::make_shared<ScriptedDocument>();
    aa->window = 2;
    a->frames = {aa};
    auto b = std::make_shared<ScriptedDocument>();
    b->window = 3;
    // The null entry is a frame whose document cannot be had. It is left out, and the walk still
    // goes on to b.
    top.frames = {a, nullptr, b};
    std::vector<std::unique_ptr<CIEODocument>> list;
    list.push_back(std::make_unique<CIEODocument>(browser_->document, EngineStyle{"EJ", "both"}));
    // Appends to the list that also holds the document being called. That works because the list
    // stores pointers: the vector may move them while it grows, but the document itself stays
    // where it is.
    list.front()->AddFrames(list);
    // The page and its three readable frames, each parent followed by its own frames before the
    // next sibling: top, a, aa, b.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_TRUE(list[1]->IsSameWindow(*a));
    EXPECT_TRUE(list[2]->IsSameWindow(*aa));
    EXPECT_TRUE(list[3]->IsSameWindow(*b));

    CIEOTranslateCtrl ctrl(browser_);
    ctrl.TranslatePage("EJ", "both");
    for (auto* doc : {&top, a.get(), aa.get(), b.get()}) EXPECT_EQ(doc->writtenTitle, "これはペンです。");
    EXPECT_EQ(ctrl.KeptDocumentCountForTesting(), 4u);
}

TEST_F(TranslateCtrlTest, FailedDocumentIsNotWrittenAndTheWorstErrorIsThrown) {
    // Makes selecting the engine fail inside the library. The caller gets this as a server error
    // with message 20010, and neither title nor body may have been touched.
    control_->setEngineResult = PLK_E_ENGINE_UNAVAILABLE;
    CIEOTranslateCtrl ctrl(browser_);
    const CIEOException e = Failure(ctrl);
    EXPECT_EQ(e.GetCode(), IEO_SERVER_ERROR);
    EXPECT_EQ(e.GetMessageId(), 20010u);
    EXPECT_FALSE(browser_->document->writtenTitle);
    EXPECT_FALSE(browser_->document->writtenBody);
}

TEST_F(TranslateCtrlTest, UnknownStyleFailsTheBody) {
    CIEOTranslateCtrl ctrl(browser_);
    // The caller does not see the body's own 0x103: ranking the errors turns it into the general
    // code.
    const CIEOException e = Failure(ctrl, "odd");
    EXPECT_EQ(e.GetCode(), IEO_UNKNOWN);  // 0x103 ranks with the fatal ones
    EXPECT_EQ(e.GetMessageId(), 20012u);
}

TEST_F(TranslateCtrlTest, CancelWritesNothingAndTheNextTranslationStillWorks) {
    // Keeps the translation waiting inside the library, so the cancel is certain to arrive while
    // work is under way.
    control_->hold = true;
    CIEOTranslateCtrl ctrl(browser_);
    // TranslatePage blocks the test's thread until it ends, so a second thread has to play the
    // user.
    std::thread user([&] {
        control_->WaitForHeld(1);
        // The window resets the cancel when it appears; a user presses Cancel on it.
        EXPECT_TRUE(ctrl.progressDialog().WaitShowingForTesting(std::chrono::seconds(30)));
        ctrl.progressDialog().CancelPressed();
        // Opened after the cancel; the other way round the translation could finish first and
        // write the page.
        control_->Open();
    });
    // Returns normally: a cancel by the user is not an error, so nothing is thrown.
    ctrl.TranslatePage("EJ", "both");
    user.join();
    EXPECT_FALSE(browser_->document->writtenBody);
    // Clears what the cancelled run left behind. The body written next shows that the cancel does
    // not stick to the control.
    ctrl.ResetResults();
    ctrl.TranslatePage("EJ", "both");
    EXPECT_TRUE(browser_->document->writtenBody);
}

TEST_F(TranslateCtrlTest, NewWindowNavigatesToTheTranslateUrl) {
    CIEOTranslateCtrl ctrl(browser_);
    ctrl.TranslateInNewWindow("EJ", "both");
    ASSERT_EQ(browser_->navigations.size(), 1u);
    EXPECT_EQ(browser_->navigations[0].url, "http://eid=EJ,style=both/?http://127.0.0.1/page.html");
    EXPECT_TRUE(browser_->navigations[0].newWindow);
    // From here the browser refuses to navigate, and the control must turn that into its own
    // exception instead of ignoring it.
    browser_->navigateFails = true;
    try {
        ctrl.TranslateInNewWindow("EJ", "both");
        FAIL();
    } catch (const CIEOException& e) {
        EXPECT_EQ(e.GetCode(), IEO_COM_BROWSER);
    }
}

TEST_F(TranslateCtrlTest, UrlTranslationFollowsTheBrowserEvents) {
    CIEOTranslateCtrl ctrl(browser_);
    // True means that the control takes the navigation over: it remembers engine and style from
    // the URL and sends the browser to the page's own address, in the same window.
    EXPECT_TRUE(ctrl.OnBeforeNavigate("http://eid=JE,style=xlatn/?http://127.0.0.1/page.html", browser_));
    ASSERT_EQ(browser_->navigations.size(), 1u);
    EXPECT_EQ(browser_->navigations[0].url, "http://127.0.0.1/page.html");
    EXPECT_FALSE(browser_->navigations[0].newWindow);
    // This is the event for the navigation the control started itself. It must be let through, or
    // the page would never load.
    EXPECT_FALSE(ctrl.OnBeforeNavigate("http://127.0.0.1/page.html", browser_));
    // The translation counts as running from here on, with the engine and style of the URL, well
    // before the text is translated.
    ctrl.OnNavigateComplete(browser_);
    EXPECT_TRUE(ctrl.IsTranslating());
    EXPECT_EQ(ctrl.GetEngineId(), "JE");
    EXPECT_EQ(ctrl.GetStyle(), "xlatn");
    // A translation asked for meanwhile does nothing.
    ctrl.TranslatePage("EJ", "both");
    EXPECT_FALSE(browser_->document->writtenTitle);
    // The page can be translated once its document is complete; FinishUrlTranslation then does the
    // work and clears both the running state and the pending entry.
    ctrl.OnDocumentComplete(browser_);
    ctrl.FinishUrlTranslation(browser_);
    EXPECT_FALSE(ctrl.IsTranslating());
    EXPECT_EQ(browser_->document->writtenTitle, "これはペンです。");
    EXPECT_EQ(control_->engineId, "JE");
    EXPECT_EQ(ctrl.PendingCountForTesting(), 0u);
}

TEST_F(TranslateCtrlTest, FailedUrlTranslationLeavesTheControlReady) {
    control_->setEngineResult = E_FAIL;
    CIEOTranslateCtrl ctrl(browser_);
    ASSERT_TRUE(ctrl.OnBeforeNavigate("http://eid=EJ,style=both/?http://127.0.0.1/", browser_));
    ctrl.OnNavigateComplete(browser_);
    ctrl.OnDocumentComplete(browser_);
    EXPECT_THROW(ctrl.FinishUrlTranslation(browser_), CIEOException);
    // The running state must be cleared even when finishing throws. If it stayed set, later
    // translations would be ignored.
    EXPECT_FALSE(ctrl.IsTranslating());
    control_->setEngineResult = S_OK;
    // Goes through the events a second time to show that the same control can start over after the
    // failure.
    ASSERT_TRUE(ctrl.OnBeforeNavigate("http://eid=EJ,style=both/?http://127.0.0.1/", browser_));
    ctrl.OnNavigateComplete(browser_);
    EXPECT_TRUE(ctrl.IsTranslating());
}

TEST_F(TranslateCtrlTest, TranslateUrlOfAnotherSchemeIsRefused) {
    CIEOTranslateCtrl ctrl(browser_);
    // The form of these URLs is complete, but the page part is not a web address. The answer is
    // still true, so the browser does not follow the translate URL either, and nothing is opened
    // or left pending.
    for (const char* url : {"http://eid=EJ,style=both/?javascript:alert(1)", "http://eid=EJ,style=both/?file:///etc/passwd",
                            "http://eid=EJ,style=both/?data:text/html,x"}) {
        EXPECT_TRUE(ctrl.OnBeforeNavigate(url, browser_)) << url;
    }
    EXPECT_TRUE(browser_->navigations.empty());
    EXPECT_EQ(ctrl.PendingCountForTesting(), 0u);
    // Each refusal says why.
    EXPECT_EQ(ShownTexts(), std::vector<std::string>(3, Text(20034)));
    // An incomplete form is an ordinary address.
    EXPECT_FALSE(ctrl.OnBeforeNavigate("http://eid=EJ/?http://a/", browser_));
}

// A page whose document cannot be read is not left as it was without a word.
TEST_F(TranslateCtrlTest, UnreadablePageIsReported) {
    // A document without a window number stands for one that cannot be read. Both routes must
    // report it: TranslatePage directly, and the URL route when it finishes.
    browser_->document->window.reset();
    CIEOTranslateCtrl ctrl(browser_);
    EXPECT_EQ(Failure(ctrl).GetCode(), IEO_COM_MSHTML);
    ASSERT_TRUE(ctrl.OnBeforeNavigate("http://eid=EJ,style=both/?http://127.0.0.1/", browser_));
    ctrl.OnNavigateComplete(browser_);
    ctrl.OnDocumentComplete(browser_);
    EXPECT_THROW(ctrl.FinishUrlTranslation(browser_), CIEOException);
    EXPECT_FALSE(ctrl.IsTranslating());
}

// The add-in's own library gone: the page says so rather than nothing.
TEST_F(TranslateCtrlTest, MissingLibraryIsReported) {
    // Built while the library is still there, so its loss shows up at the next translation, as
    // message 20029.
    CIEOTranslateCtrl ctrl(browser_);
    CIEORegistrySettings().SetString("Implementation", "");
    UnloadImplementationLibrary();
    EXPECT_EQ(Failure(ctrl).GetMessageId(), 20029u);
}

// A page whose translations are all its own text is not written, and the user is told.
TEST_F(TranslateCtrlTest, PageGivenBackAsItWasIsNotWritten) {
    // The scripted library hands the page back: a page that already holds a translation
    // span comes back with it unchanged.
    browser_->document->bodyHtml = "<body><p>This is a pen.<span class=\"OVHTML_TXN\">This is a pen.</span></p></body>";
    CIEOTranslateCtrl ctrl(browser_);
    const CIEOException e = Failure(ctrl);
    // The library itself reported no failure here; the error comes from comparing the returned
    // page with the original.
    EXPECT_EQ(e.GetCode(), IEO_PAGE_UNCHANGED);
    EXPECT_EQ(e.GetMessageId(), 20031u);
    EXPECT_FALSE(browser_->document->writtenBody);
}

TEST_F(TranslateCtrlTest, NewDocumentInAWindowDropsItsKeptResults) {
    CIEOTranslateCtrl ctrl(browser_);
    ctrl.TranslatePage("EJ", "both");
    EXPECT_EQ(ctrl.KeptDocumentCountForTesting(), 1u);
    // Outside a URL translation this event means that the window has a new document, so results
    // kept for the old one no longer fit.
    ctrl.OnDocumentComplete(browser_);
    EXPECT_EQ(ctrl.KeptDocumentCountForTesting(), 0u);
    ctrl.TranslatePage("EJ", "both");
    // The address is an ordinary one, so nothing is taken over and the result is not checked. What
    // counts is the side effect of dropping the kept results.
    ctrl.OnBeforeNavigate("http://127.0.0.1/other.html", browser_);  // leaving the top page
    EXPECT_EQ(ctrl.KeptDocumentCountForTesting(), 0u);
}

}  // namespace
}  // namespace ieoltrex
