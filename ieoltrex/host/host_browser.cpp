/*
 * Reads a frame's page by requests over the port and changes it by one-way messages that carry the
 * frame's id. A document answers from one snapshot, requested at the first question, so later
 * changes to the page do not show in it until its text is asked for a second time. Documents and
 * style sheets keep references to the tab or its port, which must outlive them.
 */
#include "ieoltrex/host/host_browser.h"

namespace ieoltrex {
namespace {

using nlohmann::json;

// A missing field and one that is not a string both give nullopt, so a reply of the wrong shape
// does not throw here.
std::optional<std::string> StringOf(const json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

class HostStyleSheet : public IEOStyleSheet {
  public:
    HostStyleSheet(HostPort& port, int64_t frameId) : port_(port), frameId_(frameId) {}
    bool SetCssText(const std::string& text) override {
        // True means the message was written to the port, not that the page has applied it.
        return port_.Send({{"type", "set-css"}, {"frameId", frameId_}, {"css", text}});
    }

  private:
    HostPort& port_;
    int64_t frameId_;
};

// The document of one frame, read from its content script at the first question.
class HostDocument : public IEOHtmlDocument {
  public:
    HostDocument(HostTab& tab, int64_t frameId) : tab_(tab), frameId_(frameId) {}

    std::optional<int64_t> WindowId() override { return frameId_; }
    std::optional<std::string> Url() override { return Load() ? StringOf(*snapshot_, "url") : std::nullopt; }
    std::optional<std::string> Title() override { return Load() ? StringOf(*snapshot_, "title") : std::nullopt; }
    std::optional<std::string> BodyTagName() override {
        return Load() ? StringOf(*snapshot_, "bodyTag") : std::nullopt;
    }
    // The page's text is handed over, not copied: it may be near the 64 MiB a message
    // can carry. Asked again, the document is read again.
    std::optional<std::string> BodyOuterHtml() override {
        // The earlier call moved the text out but left the field a string, so the flag is what
        // tells that it is spent. Dropping the snapshot makes Load ask again, which renews the
        // URL, title and frames too.
        if (htmlTaken_) {
            snapshot_.reset();
            htmlTaken_ = false;
        }
        if (!Load()) return std::nullopt;
        auto it = snapshot_->find("html");
        if (it == snapshot_->end() || !it->is_string()) return std::nullopt;
        htmlTaken_ = true;
        return std::move(it->get_ref<std::string&>());
    }
    std::optional<int> FrameCount() override {
        if (!Load()) return std::nullopt;
        auto it = snapshot_->find("frames");
        // A document without a frame list has zero frames; nullopt is kept for one that could not
        // be read.
        if (it == snapshot_->end() || !it->is_array()) return 0;
        return static_cast<int>(it->size());
    }
    std::shared_ptr<IEOHtmlDocument> FrameDocument(int index) override {
        if (!Load()) return nullptr;
        // A missing list becomes a JSON null here, whose size is 0, so every index is refused
        // below.
        const json& frames = (*snapshot_)["frames"];
        if (index < 0 || index >= static_cast<int>(frames.size()) || !frames[index].is_number_integer()) return nullptr;
        // The entries are frame ids: with frames [7, 12], index 1 gives the document of frame 12.
        return tab_.Browser(frames[index].get<int64_t>())->Document();
    }
    bool SetTitle(const std::string& title) override {
        return tab_.port().Send({{"type", "set-title"}, {"frameId", frameId_}, {"title", title}});
    }
    bool SetBodyInnerHtml(const std::string& html) override {
        return tab_.port().Send({{"type", "set-body"}, {"frameId", frameId_}, {"html", html}});
    }
    std::shared_ptr<IEOStyleSheet> CreateStyleSheet() override {
        return std::make_shared<HostStyleSheet>(tab_.port(), frameId_);
    }

  private:
    // Failure is remembered as a JSON null, so a frame that does not answer costs one request
    // timeout, not one for each question.
    bool Load() {
        if (!snapshot_) {
            std::optional<json> answer = tab_.port().Request({{"what", "document"}, {"frameId", frameId_}});
            if (answer && answer->contains("document") && (*answer)["document"].is_object()) {
                snapshot_ = std::move((*answer)["document"]);
            } else {
                snapshot_ = json(nullptr);
            }
        }
        return snapshot_->is_object();
    }

    HostTab& tab_;
    int64_t frameId_;
    std::optional<json> snapshot_;
    bool htmlTaken_ = false;
};

}  // namespace

std::shared_ptr<IEOHtmlDocument> HostBrowser::Document() { return std::make_shared<HostDocument>(tab_, frameId_); }

// Asked afresh on each call, unlike the document's Url, which comes from its snapshot.
std::optional<std::string> HostBrowser::LocationURL() {
    std::optional<json> answer = tab_.port().Request({{"what", "location"}, {"frameId", frameId_}});
    if (!answer) return std::nullopt;
    return StringOf(*answer, "url");
}

bool HostBrowser::Navigate(const std::string& url, bool newWindow) {
    return tab_.port().Send({{"type", "navigate"}, {"frameId", frameId_}, {"url", url}, {"newWindow", newWindow}});
}

void HostBrowser::Stop() {
    tab_.port().Send({{"type", "stop"}, {"frameId", frameId_}});
}

std::shared_ptr<HostBrowser> HostTab::Browser(int64_t frameId) {
    // A new id gets an empty pointer here, filled on the next line.
    std::shared_ptr<HostBrowser>& browser = browsers_[frameId];
    if (!browser) browser = std::make_shared<HostBrowser>(*this, frameId);
    return browser;
}

}  // namespace ieoltrex
