#include "ieoltrex/host/host_port.h"

#include <cstdio>

#include "ieoltrex/native_message.h"

namespace ieoltrex {

using nlohmann::json;

HostPort::HostPort(int inFd, int outFd) : inFd_(inFd), outFd_(outFd) {}

HostPort::~HostPort() {
    if (reader_.joinable()) reader_.join();
}

void HostPort::Start() { reader_ = std::thread([this] { Read(); }); }

bool HostPort::Send(const json& message) {
    // Text the page held that is not UTF-8 becomes U+FFFD rather than failing the send.
    const std::string text = message.dump(-1, ' ', false, json::error_handler_t::replace);
    std::lock_guard lock(writeMutex_);
    if (text.size() <= kMaxOutgoingMessage) return WriteNativeMessage(outFd_, text);
    const std::vector<std::string> parts = SplitIntoParts(text);
    for (size_t i = 0; i < parts.size(); ++i) {
        const json part = {{"type", "part"}, {"data", parts[i]}, {"more", i + 1 < parts.size()}};
        if (!WriteNativeMessage(outFd_, part.dump())) return false;
    }
    return true;
}

std::optional<json> HostPort::Request(json request, std::chrono::milliseconds timeout) {
    int64_t id = 0;
    {
        std::lock_guard lock(mutex_);
        if (closed_) return std::nullopt;
        id = nextId_++;
        answers_[id] = std::nullopt;
    }
    request["type"] = "request";
    request["id"] = id;
    std::optional<json> answer;
    if (Send(request)) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, timeout, [&] { return closed_ || answers_[id].has_value(); });
        answer = std::move(answers_[id]);
    }
    std::lock_guard lock(mutex_);
    answers_.erase(id);
    return answer;
}

std::optional<json> HostPort::Next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return closed_ || !queue_.empty(); });
    if (queue_.empty()) return std::nullopt;
    json message = std::move(queue_.front());
    queue_.pop_front();
    return message;
}

void HostPort::Inject(json message) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(message));
    changed_.notify_all();
}

void HostPort::Deliver(json message) {
    std::lock_guard lock(mutex_);
    if (message.value("type", "") == "reply" && message.contains("re") && message["re"].is_number_integer()) {
        auto it = answers_.find(message["re"].get<int64_t>());
        if (it != answers_.end()) it->second = std::move(message);
    } else {
        queue_.push_back(std::move(message));
    }
    changed_.notify_all();
}

void HostPort::Read() {
    std::string text;
    for (;;) {
        const ReadStatus status = ReadNativeMessage(inFd_, text);
        if (status != ReadStatus::kMessage) {
            if (status == ReadStatus::kBroken) std::fprintf(stderr, "ieoltrex-host: broken message, port closed\n");
            break;
        }
        try {
            if (!TakeMessage(text)) break;
        } catch (const json::exception&) {
            std::fprintf(stderr, "ieoltrex-host: malformed message ignored\n");
        }
    }
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
}

bool HostPort::TakeMessage(const std::string& text) {
    {
        json message = json::parse(text, nullptr, false);
        if (message.is_discarded()) message = json::parse(ReplaceLoneSurrogateEscapes(text), nullptr, false);
        if (!message.is_object()) {
            std::fprintf(stderr, "ieoltrex-host: message is not a JSON object, ignored\n");
            return true;
        }
        if (message.value("type", "") == "part") {
            if (!message.contains("data") || !message["data"].is_string()) return true;
            partial_ += message["data"].get<std::string>();
            if (partial_.size() > kMaxIncomingMessage) {
                std::fprintf(stderr, "ieoltrex-host: message over %u bytes, port closed\n", kMaxIncomingMessage);
                return false;
            }
            if (message.value("more", false)) return true;
            message = json::parse(partial_, nullptr, false);
            // The browser's script may write text that is not well formed as escapes no
            // JSON reader takes: the message is read with U+FFFD there, never dropped.
            if (message.is_discarded()) message = json::parse(ReplaceLoneSurrogateEscapes(partial_), nullptr, false);
            const size_t size = partial_.size();
            partial_.clear();
            if (!message.is_object()) {
                std::fprintf(stderr, "ieoltrex-host: message of %zu bytes in parts unreadable, ignored\n", size);
                return true;
            }
        }
        Deliver(std::move(message));
    }
    return true;
}

}  // namespace ieoltrex
