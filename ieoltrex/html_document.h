// What the add-in needs of a browser: its documents (one per frame window), their
// windows' identities, reading title and body, writing the results back, navigating.
// The host implements it over the extension's messages; tests script it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ieoltrex {

class IEOStyleSheet {
  public:
    virtual ~IEOStyleSheet() = default;
    virtual bool SetCssText(const std::string& text) = 0;
};

class IEOHtmlDocument {
  public:
    virtual ~IEOHtmlDocument() = default;
    // The identity of the document's frame window; nullopt when it cannot be read.
    virtual std::optional<int64_t> WindowId() = 0;
    virtual std::optional<std::string> Url() = 0;
    virtual std::optional<std::string> Title() = 0;
    // The body element's tag name and outer HTML; nullopt without a body element.
    virtual std::optional<std::string> BodyTagName() = 0;
    virtual std::optional<std::string> BodyOuterHtml() = 0;
    // Frames: count, and the document of frame i (null when access is refused).
    virtual std::optional<int> FrameCount() = 0;
    virtual std::shared_ptr<IEOHtmlDocument> FrameDocument(int index) = 0;

    virtual bool SetTitle(const std::string& title) = 0;
    virtual bool SetBodyInnerHtml(const std::string& html) = 0;
    virtual std::shared_ptr<IEOStyleSheet> CreateStyleSheet() = 0;
};

class IEOBrowser {
  public:
    virtual ~IEOBrowser() = default;
    virtual std::shared_ptr<IEOHtmlDocument> Document() = 0;
    virtual std::optional<std::string> LocationURL() = 0;
    // newWindow: open a new browser window on the URL; else load it in this browser.
    virtual bool Navigate(const std::string& url, bool newWindow) = 0;
    virtual void Stop() = 0;
};

}  // namespace ieoltrex
