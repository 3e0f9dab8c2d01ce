// A browser for the translate control's tests: documents scripted field by field, every
// write and navigation recorded.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ieoltrex/html_document.h"

namespace ieoltrex_testing {

struct ScriptedStyleSheet : ieoltrex::IEOStyleSheet {
    std::string css;
    bool SetCssText(const std::string& text) override {
        css = text;
        return true;
    }
};

// The fields up to frames are what a reader is given, and the rest is what was written. Writes do
// not flow back: after SetTitle, Title() still returns the scripted title. An empty writtenTitle
// or writtenBody means no write took place, which differs from writing an empty string.
struct ScriptedDocument : ieoltrex::IEOHtmlDocument {
    std::optional<int64_t> window = 0;
    std::optional<std::string> url = "http://127.0.0.1/page.html";
    std::optional<std::string> title = "Title";
    std::optional<std::string> bodyTag = "BODY";
    std::optional<std::string> bodyHtml = "<body><p>This is a pen.</p></body>";
    std::vector<std::shared_ptr<ScriptedDocument>> frames;  // a null one refuses access

    std::optional<std::string> writtenTitle;
    std::optional<std::string> writtenBody;
    std::vector<std::shared_ptr<ScriptedStyleSheet>> sheets;

    std::optional<int64_t> WindowId() override { return window; }
    std::optional<std::string> Url() override { return url; }
    std::optional<std::string> Title() override { return title; }
    std::optional<std::string> BodyTagName() override { return bodyTag; }
    // Clearing bodyTag alone takes the body away, even though bodyHtml keeps its text.
    std::optional<std::string> BodyOuterHtml() override { return bodyTag ? bodyHtml : std::nullopt; }
    std::optional<int> FrameCount() override { return static_cast<int>(frames.size()); }
    // An index outside the list throws std::out_of_range, a negative one too, as it turns into a
    // huge unsigned value. Only a null entry gives a null document.
    std::shared_ptr<ieoltrex::IEOHtmlDocument> FrameDocument(int index) override { return frames.at(index); }
    bool SetTitle(const std::string& text) override {
        writtenTitle = text;
        return true;
    }
    bool SetBodyInnerHtml(const std::string& html) override {
        writtenBody = html;
        return true;
    }
    std::shared_ptr<ieoltrex::IEOStyleSheet> CreateStyleSheet() override {
        // The sheet is shared with the caller, so text set on it later shows up here as well.
        sheets.push_back(std::make_shared<ScriptedStyleSheet>());
        return sheets.back();
    }
};

struct ScriptedBrowser : ieoltrex::IEOBrowser {
    std::shared_ptr<ScriptedDocument> document = std::make_shared<ScriptedDocument>();
    // Kept apart from the document's own url; the two agree by default, and a test that changes
    // one must change the other if they are to match.
    std::string location = "http://127.0.0.1/page.html";
    struct Navigation {
        std::string url;
        bool newWindow;
    };
    std::vector<Navigation> navigations;
    bool navigateFails = false;

    std::shared_ptr<ieoltrex::IEOHtmlDocument> Document() override { return document; }
    std::optional<std::string> LocationURL() override { return location; }
    bool Navigate(const std::string& url, bool newWindow) override {
        // Recorded before the result is decided, so a navigation made to fail still appears in the
        // list.
        navigations.push_back({url, newWindow});
        return !navigateFails;
    }
    void Stop() override {}
};

}  // namespace ieoltrex_testing
