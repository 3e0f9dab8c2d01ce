/*
 * Holds one frame's document together with the tasks that translate its title and body. The
 * constructor copies the texts out of the browser, SubmitTasks hands unfinished tasks to the
 * worker pool, and Apply writes the results back. Tasks work on their own copies and never touch
 * the document. AddFrames builds the same objects for nested frames, in one flat list.
 */
#include "ieoltrex/page_document.h"

#include <algorithm>

#include "ieoltrex/client_objects.h"
#include "ieoltrex/ieo_exception.h"
#include "ieoltrex/registry_settings.h"
#include "ieoltrex/translated_page.h"
#include "platform/codepage.h"

namespace ieoltrex {
namespace {

// The only URL-rewrite flag the add-in uses: links of the page take the template.
constexpr uint32_t kRewriteLinks = 0x200;

// Each run gets a client of its own. Any nonzero result counts as failure here, including success
// codes other than 0.
std::unique_ptr<CIEOClient> ClientOnEngine(const std::string& engineId) {
    std::unique_ptr<CIEOClient> client = CreateClient();
    const HRESULT hr = client->SetEngine(engineId, false);
    if (hr != 0) throw CIEOServerException(hr);
    return client;
}

}  // namespace

CIEOTitleTask::CIEOTitleTask(const EngineStyle& request, std::string title)
    : request_(request), source_(std::move(title)) {
    LoadImplementationLibrary();
}

void CIEOTitleTask::Clear() {
    result_.clear();
    ClearRun();
}

void CIEOTitleTask::Run() {
    if (cancelled_) return;
    RunKeepingCode([this] {
        std::unique_ptr<CIEOClient> client = ClientOnEngine(request_.engineId);
        const std::vector<std::u16string> sentences = client->Translate(platform::Utf8ToUtf16(source_));
        // With no sentences returned, the title stays as it was instead of becoming empty.
        if (sentences.empty()) {
            result_ = source_;
        } else {
            std::u16string joined;
            for (const std::u16string& s : sentences) joined += s;
            result_ = platform::Utf16ToUtf8(joined);
        }
    }, IEO_UNKNOWN);
}

CIEOHtmlTask::CIEOHtmlTask(const EngineStyle& request, std::string html, std::string pageUrl)
    : request_(request), source_(std::move(html)), pageUrl_(std::move(pageUrl)) {
    LoadImplementationLibrary();
    urlTemplate_ = BuildTranslateUrlTemplate(request_.engineId, request_.style);
}

// The link template is built from engine and style, so it must be rebuilt whenever they change.
void CIEOHtmlTask::SetEngine(const EngineStyle& request) {
    request_ = request;
    urlTemplate_ = BuildTranslateUrlTemplate(request_.engineId, request_.style);
}

void CIEOHtmlTask::Clear() {
    result_.clear();
    partial_ = false;
    ClearRun();
}

void CIEOHtmlTask::Run() {
    if (cancelled_) return;
    if (source_.empty()) {
        result_ = source_;
        return;
    }
    partial_ = false;
    RunKeepingCode([this] {
        std::unique_ptr<CIEOClient> client = ClientOnEngine(request_.engineId);
        // The rewrite entry points into urlTemplate_ without copying it, so SetEngine must not be
        // called while this task runs.
        const std::vector<PLK_UrlRewrite> rewrites{{kRewriteLinks, urlTemplate_.c_str()}};
        const bool both = IsBothStyle(request_.style);
        std::vector<char> out;
        // The page arrives as UTF-8; handing it on as such spares two conversions.
        const HRESULT hr = client->TranslateHtml("utf-8", pageUrl_, both, rewrites, source_.c_str(),
                                                 static_cast<uint32_t>(source_.size() + 1), out);
        // The result ends at the first NUL, or at the end of the buffer if there is none.
        const size_t length = std::find(out.begin(), out.end(), '\0') - out.begin();
        result_.assign(out.data(), length);
        if (FAILED(hr)) {
            // Set before throwing: the text received so far stays in result_, and Apply can still
            // write it although the task failed.
            partial_ = !result_.empty();
            // The engine refused a sentence: the translation failed; anything else is the
            // server not answering as it should.
            if (hr == E_FAIL) throw CIEOException(IEO_SERVER_ACTION);
            throw CIEOServerException(hr);
        }
        // partial_ is still false at this point, so the unchanged page is not offered as a partial
        // result.
        if (PageCameBackUnchanged(source_, result_)) throw CIEOException(IEO_PAGE_UNCHANGED);
    }, IEO_INTERNAL_OTHER);
}

// Throws IEO_COM_MSHTML when window or URL cannot be read. A missing title or body HTML only means
// that its task is not created.
CIEODocument::CIEODocument(std::shared_ptr<IEOHtmlDocument> document, const EngineStyle& request)
    : document_(std::move(document)), request_(request) {
    std::optional<int64_t> window = document_->WindowId();
    if (!window) throw CIEOException(IEO_COM_MSHTML);
    window_ = *window;
    std::optional<std::string> url = document_->Url();
    if (!url) throw CIEOException(IEO_COM_MSHTML);
    url_ = *url;

    std::optional<int> frames = document_->FrameCount();
    const bool hasFrames = frames && *frames > 0;
    std::optional<std::string> tag = document_->BodyTagName();
    if (tag) {
        std::string lower = *tag;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        // A body element wins even if the page has frames. Any other element counts as a frameset
        // only with at least one frame: FRAMESET with two frames is kFrameset, with none kNothing.
        kind_ = lower == "body" ? kBody : hasFrames ? kFrameset : kNothing;
    } else {
        kind_ = hasFrames ? kFrameset : kNothing;
    }
    if (kind_ == kNothing) return;
    // Framesets get a title task too; only a body gets an HTML task.
    if (std::optional<std::string> title = document_->Title()) {
        titleTask_ = std::make_unique<CIEOTitleTask>(request_, *title);
    }
    if (kind_ == kBody) {
        if (std::optional<std::string> html = document_->BodyOuterHtml()) {
            htmlTask_ = std::make_unique<CIEOHtmlTask>(request_, std::move(*html), url_);
        }
    }
}

void CIEODocument::AddFrames(std::vector<std::unique_ptr<CIEODocument>>& list) {
    std::optional<int> count = document_->FrameCount();
    if (!count) return;
    for (int i = 0; i < *count; ++i) {
        std::shared_ptr<IEOHtmlDocument> frame = document_->FrameDocument(i);
        if (!frame) continue;  // another site's frame, or gone
        list.push_back(std::make_unique<CIEODocument>(frame, request_));
        // Children follow their parent: frames A (holding A1) and B give A, A1, B. The list may
        // reallocate during this call, but the document being walked lives on the heap and does
        // not move.
        list.back()->AddFrames(list);
    }
}

// The pool receives bare pointers while this object keeps ownership, so it must outlive the
// submitted work.
void CIEODocument::SubmitTasks(CIEOWorkerPool& pool) {
    if (htmlTask_ && !htmlTask_->done) pool.Submit(htmlTask_.get());
    if (titleTask_ && !titleTask_->done) pool.Submit(titleTask_.get());
}

// The body's code speaks for the document; the title's is used only when there is no HTML task.
uint32_t CIEODocument::GetErrorCode() const {
    if (htmlTask_) return htmlTask_->errorCode;
    if (titleTask_) return titleTask_->errorCode;
    return 0;
}

// A partial result does not count here, though Apply does write one.
bool CIEODocument::HasResults() const {
    return (titleTask_ && titleTask_->done) || (htmlTask_ && htmlTask_->done);
}

void CIEODocument::ResetTasks() {
    if (titleTask_) titleTask_->Clear();
    if (htmlTask_) htmlTask_->Clear();
}

void CIEODocument::SetEngine(const EngineStyle& request) {
    request_ = request;
    if (titleTask_) titleTask_->SetEngine(request);
    if (htmlTask_) htmlTask_->SetEngine(request);
}

// Asks both documents for their ids afresh instead of using window_, and throws if either cannot
// be read, so failure is not mistaken for a different window.
bool CIEODocument::IsSameWindow(IEOHtmlDocument& other) const {
    std::optional<int64_t> mine = document_->WindowId();
    std::optional<int64_t> theirs = other.WindowId();
    if (!mine || !theirs) throw CIEOException(IEO_COM_MSHTML);
    return *mine == *theirs;
}

void CIEODocument::Apply() {
    if (kind_ != kNothing) {
        if (titleTask_ && titleTask_->done) document_->SetTitle(titleTask_->Result());
        if (kind_ == kBody && htmlTask_ && (htmlTask_->done || htmlTask_->HasPartialResult())) {
            document_->SetBodyInnerHtml(htmlTask_->Result());
        }
        ApplyStyleSheet();
    }
    // Set even when there was nothing to write.
    applied_ = true;
}

void CIEODocument::ApplyStyleSheet() {
    if (!htmlTask_ || !(htmlTask_->done || htmlTask_->HasPartialResult())) return;
    // A sheet that no longer accepts text is dropped, so that a new one is created below.
    if (styleSheet_ && !styleSheet_->SetCssText("")) styleSheet_.reset();
    const std::string text = request_.style == "both" ? CIEORegistrySettings().BuildTranslationCss() : "";
    // The sheet is kept between calls, so applying again reuses it instead of adding another.
    if (!styleSheet_) styleSheet_ = document_->CreateStyleSheet();
    if (!styleSheet_) return;
    styleSheet_->SetCssText(text);
}

}  // namespace ieoltrex
