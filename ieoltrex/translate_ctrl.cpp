/*
 * Runs a translation from the request to the changed page, in one of two ways. TranslatePage
 * collects the page and its frames at once. For a translate URL the work follows the browser's
 * events: OnBeforeNavigate queues the request, OnNavigateComplete starts it, OnDocumentComplete
 * submits documents as they load, and FinishUrlTranslation ends it. Both ways meet in
 * WaitAndApply, which waits for the workers, writes the results and throws the error to be told.
 * Documents are kept afterwards so that their results can be used again, and they are destroyed or
 * reset only when translationPool_ is idle.
 */
#include "ieoltrex/translate_ctrl.h"

#include <algorithm>

#include "ieoltrex/ieo_exception.h"
#include "ieoltrex/translate_url.h"

namespace ieoltrex {
namespace {

// Rank of a task error code for the report: lower is more severe.
int Rank(uint32_t code) {
    switch (code) {
        case IEO_SERVER_CONNECT: return 1;
        case IEO_SERVER_ERROR: return 2;
        case IEO_SERVER_ACTION: return 3;
        case IEO_SERVER_PROPERTY: return 4;
        default: return 5;
    }
}

}  // namespace

CIEOTranslateCtrl::CIEOTranslateCtrl(std::shared_ptr<IEOBrowser> browser) : browser_(std::move(browser)) {
    // Later calls go through browser_ without a null check, so a null is refused here.
    if (!browser_) throw CIEOException(IEO_INTERNAL_OTHER);
}

CIEOTranslateCtrl::~CIEOTranslateCtrl() {
    ClearDocuments();
    pending_.clear();
    // A URL translation may end with the control: its dialog goes with it.
    progressDialog_.RequestClose();
    dialogPool_.WaitIdle();
}

// Zero has no rank of its own and counts as 5, so (0, IEO_SERVER_ERROR) gives IEO_SERVER_ERROR. On
// equal ranks a wins, except that two codes without a rank become IEO_UNKNOWN.
uint32_t CIEOTranslateCtrl::MoreSevereCode(uint32_t a, uint32_t b) {
    const int ra = Rank(a);
    const int rb = Rank(b);
    if (ra == 5 && rb == 5) return IEO_UNKNOWN;
    return ra <= rb ? a : b;
}

// Several codes share a message, but the exception keeps the exact code. Codes not listed,
// IEO_UNKNOWN among them, get the fatal text.
void CIEOTranslateCtrl::ThrowForCode(uint32_t code) {
    switch (code) {
        case 0: return;
        case IEO_SERVER_CONNECT:
        case IEO_SERVER_ERROR: throw CIEOException(code, kStrErrServerConnect);
        case IEO_SERVER_PROPERTY:
        case IEO_SERVER_ACTION: throw CIEOException(code, kStrErrTranslate);
        case IEO_SYSTEM_LDLIB: throw CIEOException(code, kStrErrProductUnavailable);
        case IEO_PAGE_UNCHANGED: throw CIEOException(code, kStrErrPageUnchanged);
        default: throw CIEOException(code, kStrErrFatal);
    }
}

void CIEOTranslateCtrl::ShowProgress() {
    // The dialog object is used again for each translation. A cancel left over from the last one
    // would make TranslatePage return before applying anything.
    progressDialog_.ClearCancelled();
    progressDialog_.SetWorkPool(&translationPool_);
    dialogPool_.Submit(&progressDialog_);
}

void CIEOTranslateCtrl::TranslatePage(const std::string& engineId, const std::string& style) {
    // Set only while a URL translation is under way, which owns documents_ and the progress dialog
    // until WaitAndApply ends it.
    if (translating_) return;
    const EngineStyle request{engineId, style};
    uint32_t code = 0;
    createFailure_ = 0;
    try {
        ShowProgress();
        std::vector<std::unique_ptr<CIEODocument>> fresh;
        if (std::unique_ptr<CIEODocument> top = CreateDocument(browser_, request)) {
            fresh.push_back(std::move(top));
            // The vector passed in also owns the document called on. If it grows, only the
            // pointers move and the document stays where it is.
            fresh.front()->AddFrames(fresh);
        } else {
            // Without the page itself there is nothing to translate: the user is told.
            code = createFailure_ ? createFailure_ : IEO_COM_MSHTML;
        }
        // A document of a cancelled translation may still be in its task.
        translationPool_.WaitIdle();
        std::vector<std::unique_ptr<CIEODocument>> old = std::move(documents_);
        documents_.clear();
        for (std::unique_ptr<CIEODocument>& doc : fresh) {
            // A document already held for the same window is preferred to the new one, since it
            // may carry results. A match is moved out and leaves a null behind, hence the test of
            // o.
            auto same = std::find_if(old.begin(), old.end(),
                                     [&](const std::unique_ptr<CIEODocument>& o) { return o && o->IsSameWindow(*doc); });
            documents_.push_back(same != old.end() ? std::move(*same) : std::move(doc));
        }
        for (const std::unique_ptr<CIEODocument>& doc : documents_) {
            doc->ClearApplied();
            // A document with results keeps the engine it was translated with. The bar calls
            // ResetResults when the engine or style changes, so old results do not answer a new
            // request.
            if (!doc->HasResults()) doc->SetEngine(request);
            doc->SubmitTasks(translationPool_);
        }
    } catch (const CIEOException& e) {
        code = e.GetCode();
    } catch (...) {
        code = IEO_UNKNOWN;
    }
    // After a cancel nothing is written and no error is thrown, and tasks still running are not
    // waited for here.
    if (progressDialog_.Cancelled()) return;
    WaitAndApply(code);
}

void CIEOTranslateCtrl::WaitAndApply(uint32_t code) {
    translationPool_.WaitIdle();
    // Read once, after the workers are done, so that the same answer holds for all documents.
    const bool cancelled = progressDialog_.Cancelled();
    bool unchanged = false;
    for (const std::unique_ptr<CIEODocument>& doc : documents_) {
        try {
            if (const uint32_t error = doc->GetErrorCode(); error == IEO_PAGE_UNCHANGED) {
                // Nothing to write: the page would only show its own text twice.
                unchanged = true;
            } else if (error != 0) {
                code = MoreSevereCode(code, error);
                // The sentences translated before the failure stay.
                if (!cancelled && !doc->applied() && doc->HasPartialResult()) doc->Apply();
            } else if (!cancelled && !doc->applied()) {
                doc->Apply();
            }
        } catch (const CIEOException& e) {
            code = MoreSevereCode(e.GetCode(), code);
            // A failed write ends the loop: documents after this one are left as they are.
            break;
        } catch (...) {
            code = IEO_UNKNOWN;
            break;
        }
    }
    // The dialog is closed and translating_ cleared before the throw, so the control can take the
    // next request even after an error.
    progressDialog_.RequestClose();
    dialogPool_.WaitIdle();
    translating_ = false;
    // An unchanged page is told only when no other error occurred.
    ThrowForCode(code == 0 && unchanged ? IEO_PAGE_UNCHANGED : code);
}

void CIEOTranslateCtrl::TranslateInNewWindow(const std::string& engineId, const std::string& style) {
    const std::string url = browser_->LocationURL().value_or("");
    // Nothing is translated here. The engine, style and page address travel in the URL, and the
    // work starts when OnBeforeNavigate reads them back from it.
    if (!browser_->Navigate(BuildTranslateUrl(engineId, style, url), true)) throw CIEOException(IEO_COM_BROWSER);
}

// Returning true cancels the navigation. Addresses that are neither the error page nor a translate
// URL return false and load as usual.
bool CIEOTranslateCtrl::OnBeforeNavigate(const std::string& url, const std::shared_ptr<IEOBrowser>& navigating) {
    // Leaving the page makes its documents useless. Navigations of frames are passed over, and so
    // are those during a URL translation, whose documents are still being gathered.
    if (!translating_ && navigating == browser_) ClearDocuments();
    if (IsTranslateErrorPage(url)) return true;
    std::optional<TranslateUrl> parsed = ParseTranslateUrl(url);
    if (!parsed) return false;
    // A link of the translate form names the page to load: only a web page is loaded,
    // never a script or a local file. The navigation to the translate URL itself is
    // cancelled either way.
    if (!IsWebPageUrl(parsed->pageUrl)) {
        try {
            ShowMessageBox(kStrErrUrlRefused, platform::MessageIcon::Information);
        } catch (...) {
            ReportCurrentException("CIEOTranslateCtrl::OnBeforeNavigate");
        }
        return true;
    }
    // Queued before Navigate is called, because OnNavigateComplete looks the request up here by
    // its browser.
    pending_.push_back({navigating, {parsed->engineId, parsed->style}});
    try {
        navigating->Navigate(parsed->pageUrl, false);
    } catch (...) {
        navigating->Stop();
    }
    return true;
}

void CIEOTranslateCtrl::OnNavigateComplete(const std::shared_ptr<IEOBrowser>& b) {
    // One URL translation runs at a time. Requests of other browsers stay in pending_ until
    // FinishUrlTranslation takes them up.
    if (urlBrowser_) return;
    auto it = std::find_if(pending_.begin(), pending_.end(), [&](const PendingEntry& e) { return e.browser == b; });
    if (it == pending_.end()) return;
    // Copied before the erase, which makes the iterator invalid.
    request_ = it->request;
    pending_.erase(it);
    urlBrowser_ = b;
    translating_ = true;
    createFailure_ = 0;
    ShowProgress();
}

void CIEOTranslateCtrl::OnDocumentComplete(const std::shared_ptr<IEOBrowser>& b) {
    if (!translating_) {
        // A page loaded outside a translation replaces the one that was translated, so the
        // documents kept for that window are dropped.
        DropDocumentsOf(b);
        return;
    }
    // Every document that completes during the translation gets the request that started it.
    if (std::unique_ptr<CIEODocument> doc = CreateDocument(b, request_)) {
        documents_.push_back(std::move(doc));
        documents_.back()->SubmitTasks(translationPool_);
    }
}

void CIEOTranslateCtrl::FinishUrlTranslation(const std::shared_ptr<IEOBrowser>& b) {
    if (!translating_ || b != urlBrowser_) return;
    // Clears urlBrowser_ even when WaitAndApply throws. If it stayed set, OnNavigateComplete would
    // ignore all later requests.
    struct Release {
        std::shared_ptr<IEOBrowser>& browser;
        ~Release() { browser.reset(); }
    } release{urlBrowser_};
    for (const PendingEntry& entry : pending_) {
        if (std::unique_ptr<CIEODocument> doc = CreateDocument(entry.browser, entry.request)) {
            documents_.push_back(std::move(doc));
            documents_.back()->SubmitTasks(translationPool_);
        }
    }
    pending_.clear();
    uint32_t code = 0;
    if (documents_.empty()) code = createFailure_ ? createFailure_ : IEO_COM_MSHTML;
    WaitAndApply(code);
}

void CIEOTranslateCtrl::ResetResults() {
    // Tasks may still be working on the documents, so this blocks until they are done.
    translationPool_.WaitIdle();
    for (const std::unique_ptr<CIEODocument>& doc : documents_) doc->ResetTasks();
}

std::unique_ptr<CIEODocument> CIEOTranslateCtrl::CreateDocument(const std::shared_ptr<IEOBrowser>& b,
                                                                const EngineStyle& request) {
    try {
        std::shared_ptr<IEOHtmlDocument> document = b->Document();
        if (!document) return nullptr;
        return std::make_unique<CIEODocument>(document, request);
    } catch (const CIEOException& e) {
        // A document that cannot be read is left out; a failure of the add-in is kept to
        // be told, or the page would stay as it was without a word.
        if (e.GetCode() != IEO_COM_MSHTML && createFailure_ == 0) createFailure_ = e.GetCode();
        return nullptr;
    } catch (...) {
        // No code is kept here, so if no document results at all the callers fall back to
        // IEO_COM_MSHTML.
        return nullptr;
    }
}

void CIEOTranslateCtrl::ClearDocuments() {
    translationPool_.WaitIdle();
    documents_.clear();
}

void CIEOTranslateCtrl::DropDocumentsOf(const std::shared_ptr<IEOBrowser>& b) {
    translationPool_.WaitIdle();
    std::shared_ptr<IEOHtmlDocument> document = b->Document();
    if (!document) return;
    // Matches by window, so documents of other frames keep their results.
    std::erase_if(documents_, [&](const std::unique_ptr<CIEODocument>& d) { return d->IsSameWindow(*document); });
}

}  // namespace ieoltrex
