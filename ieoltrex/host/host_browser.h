// The browser as the host sees it through the port: one object per frame of the tab
// (the frame's id is its window's identity), its document read when first asked for and
// written back by messages to the content script of that frame.
#pragma once

#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "ieoltrex/host/host_port.h"
#include "ieoltrex/html_document.h"

namespace ieoltrex {

class HostTab;

class HostBrowser : public IEOBrowser {
  public:
    HostBrowser(HostTab& tab, int64_t frameId) : tab_(tab), frameId_(frameId) {}
    std::shared_ptr<IEOHtmlDocument> Document() override;
    std::optional<std::string> LocationURL() override;
    bool Navigate(const std::string& url, bool newWindow) override;
    // Stops the frame's loading (a navigation that failed on the way).
    void Stop() override;
    int64_t frameId() const { return frameId_; }

  private:
    HostTab& tab_;
    int64_t frameId_;
};

// The tab behind the port: its frames' browsers, each the same object for its frame id.
class HostTab {
  public:
    explicit HostTab(HostPort& port) : port_(port) {}
    std::shared_ptr<HostBrowser> Browser(int64_t frameId);
    HostPort& port() { return port_; }

  private:
    HostPort& port_;
    std::map<int64_t, std::shared_ptr<HostBrowser>> browsers_;
};

}  // namespace ieoltrex
