// A page is translated document by document (one per frame window): each keeps up to two
// tasks, its title as plain text and its body's HTML, which run on the translation pool
// and are written back once the pool is idle. A document keeps its results, so the same
// page translated again is written without asking the client library.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ieoltrex/html_document.h"
#include "ieoltrex/worker_pool.h"

namespace ieoltrex {

// Engine id and display style of a translation.
struct EngineStyle {
    std::string engineId;
    std::string style;
};

class CIEOTitleTask : public CIEOTask {
  public:
    CIEOTitleTask(const EngineStyle& request, std::string title);
    void Run() override;
    void Clear();
    void SetEngine(const EngineStyle& request) { request_ = request; }
    const std::string& Result() const { return result_; }

  private:
    EngineStyle request_;
    std::string source_;
    std::string result_;
};

class CIEOHtmlTask : public CIEOTask {
  public:
    CIEOHtmlTask(const EngineStyle& request, std::string html, std::string pageUrl);
    // A page the engine gave back as it was ends with IEO_PAGE_UNCHANGED; a failed engine
    // call during the page with its server code and the page as far as it was translated.
    void Run() override;
    void Clear();
    void SetEngine(const EngineStyle& request);
    const std::string& Result() const { return result_; }
    const std::string& UrlTemplate() const { return urlTemplate_; }
    // The run failed, but part of the page was translated before.
    bool HasPartialResult() const { return partial_; }

  private:
    EngineStyle request_;
    std::string source_;
    std::string result_;
    std::string urlTemplate_;
    std::string pageUrl_;
    bool partial_ = false;
};

class CIEODocument {
  public:
    enum Kind { kNothing = 0, kBody = 1, kFrameset = 2 };

    // IEO_COM_MSHTML when the window or the URL cannot be read.
    CIEODocument(std::shared_ptr<IEOHtmlDocument> document, const EngineStyle& request);

    // Appends a document for every frame that can be reached, depth first.
    void AddFrames(std::vector<std::unique_ptr<CIEODocument>>& list);
    void SubmitTasks(CIEOWorkerPool& pool);
    uint32_t GetErrorCode() const;
    bool HasResults() const;
    // The body failed part of the way through: what was translated can be written.
    bool HasPartialResult() const { return htmlTask_ && htmlTask_->HasPartialResult(); }
    void ResetTasks();
    void SetEngine(const EngineStyle& request);
    // IEO_COM_MSHTML when a window cannot be read.
    bool IsSameWindow(IEOHtmlDocument& other) const;
    bool IsSameWindow(const CIEODocument& other) const { return IsSameWindow(*other.document_); }
    void Apply();
    void ClearApplied() { applied_ = false; }

    bool applied() const { return applied_; }
    int kind() const { return kind_; }
    const std::string& url() const { return url_; }
    CIEOTitleTask* titleTask() const { return titleTask_.get(); }
    CIEOHtmlTask* htmlTask() const { return htmlTask_.get(); }

  private:
    void ApplyStyleSheet();

    bool applied_ = false;
    std::shared_ptr<IEOHtmlDocument> document_;
    int64_t window_ = 0;
    int kind_ = kNothing;
    std::unique_ptr<CIEOTitleTask> titleTask_;
    std::unique_ptr<CIEOHtmlTask> htmlTask_;
    std::shared_ptr<IEOStyleSheet> styleSheet_;
    EngineStyle request_;
    std::string url_;
};

}  // namespace ieoltrex
