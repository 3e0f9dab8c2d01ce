// One per browser: turns the translate command into a translated page, in place or in a
// new window through the translate URL, and keeps the documents of the last translation
// for reuse. All operations run on the browser's thread; the tasks run on the
// translation pool and the progress dialog on a pool of its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ieoltrex/html_document.h"
#include "ieoltrex/page_document.h"
#include "ieoltrex/progress_dialogs.h"
#include "ieoltrex/worker_pool.h"

namespace ieoltrex {

class CIEOTranslateCtrl {
  public:
    // IEO_INTERNAL_OTHER for a null browser.
    explicit CIEOTranslateCtrl(std::shared_ptr<IEOBrowser> browser);
    ~CIEOTranslateCtrl();

    // Throws the CIEOException of the worst task error.
    void TranslatePage(const std::string& engineId, const std::string& style);
    // IEO_COM_BROWSER when the navigation cannot be started.
    void TranslateInNewWindow(const std::string& engineId, const std::string& style);
    // True: the navigation is to be cancelled. A translate URL naming anything but a web
    // page is refused with a message.
    bool OnBeforeNavigate(const std::string& url, const std::shared_ptr<IEOBrowser>& navigating);
    void OnNavigateComplete(const std::shared_ptr<IEOBrowser>& b);
    void OnDocumentComplete(const std::shared_ptr<IEOBrowser>& b);
    void FinishUrlTranslation(const std::shared_ptr<IEOBrowser>& b);
    bool IsTranslating() const { return translating_; }
    void ResetResults();
    std::string GetEngineId() const { return request_.engineId; }
    std::string GetStyle() const { return request_.style; }

    // Of the task error codes, the one whose report ranks first.
    static uint32_t MoreSevereCode(uint32_t a, uint32_t b);
    // 0 returns; any other code throws CIEOException with its message.
    static void ThrowForCode(uint32_t code);

    CIEOProgressDlg& progressDialog() { return progressDialog_; }
    size_t KeptDocumentCountForTesting() const { return documents_.size(); }
    size_t PendingCountForTesting() const { return pending_.size(); }

  private:
    struct PendingEntry {
        std::shared_ptr<IEOBrowser> browser;
        EngineStyle request;
    };

    void WaitAndApply(uint32_t code);
    std::unique_ptr<CIEODocument> CreateDocument(const std::shared_ptr<IEOBrowser>& b, const EngineStyle& request);
    void ClearDocuments();
    void DropDocumentsOf(const std::shared_ptr<IEOBrowser>& b);
    void ShowProgress();

    std::shared_ptr<IEOBrowser> browser_;
    std::shared_ptr<IEOBrowser> urlBrowser_;
    EngineStyle request_;
    bool translating_ = false;
    // Why a document of the translation under way could not be made, when it was not the
    // document itself (the add-in's library, say); 0 when nothing failed so.
    uint32_t createFailure_ = 0;
    // Declared before the pools: a pool's end waits for its worker, which may still use
    // the dialog or a document's task.
    CIEOProgressDlg progressDialog_;
    std::vector<std::unique_ptr<CIEODocument>> documents_;
    CIEOWorkerPool translationPool_;
    CIEOWorkerPool dialogPool_;
    std::vector<PendingEntry> pending_;
};

}  // namespace ieoltrex
