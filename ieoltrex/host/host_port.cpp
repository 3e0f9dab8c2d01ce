#include "ieoltrex/host/host_port.h"

#include <cstdio>
#include <functional>

#include "ieoltrex/native_message.h"

namespace ieoltrex {

using nlohmann::json;

namespace {

// Builds the tree as json::parse does, but moves each string out of the reader's buffer
// instead of copying it: a page's text near the 64 MiB limit is held once, not twice.
// The array the reader made of a long string (see SplitLongStrings), by its place among
// the arrays of the message: 0 for none.
struct SplitString {
    size_t array = 0;
};

class MovingDomBuilder {
  public:
    explicit MovingDomBuilder(json& root, const SplitString* split = nullptr) : root_(root), split_(split) {}

    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(value); }
    bool number_integer(json::number_integer_t value) { return Put(value); }
    bool number_unsigned(json::number_unsigned_t value) { return Put(value); }
    bool number_float(json::number_float_t value, const json::string_t&) { return Put(value); }
    bool string(json::string_t& value) {
        if (!joining_) return Put(std::move(value));
        if (joined_.empty()) {
            joined_ = std::move(value);
        } else {
            joined_ += value;
        }
        return true;
    }
    bool binary(json::binary_t& value) { return Put(json::binary(std::move(value))); }
    bool start_object(std::size_t) {
        Put(json::object());
        stack_.push_back(last_);
        return true;
    }
    bool key(json::string_t& name) {
        slot_ = &(*stack_.back())[std::move(name)];
        return true;
    }
    bool end_object() {
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        if (split_ && ++arrays_ == split_->array) {
            joining_ = true;
            return true;
        }
        Put(json::array());
        stack_.push_back(last_);
        return true;
    }
    bool end_array() {
        if (joining_) {
            joining_ = false;
            return Put(std::move(joined_));
        }
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  private:
    template <typename Value>
    bool Put(Value&& value) {
        if (stack_.empty()) {
            root_ = json(std::forward<Value>(value));
            last_ = &root_;
        } else if (stack_.back()->is_array()) {
            auto& items = stack_.back()->get_ref<json::array_t&>();
            items.emplace_back(std::forward<Value>(value));
            last_ = &items.back();
        } else {
            *slot_ = json(std::forward<Value>(value));
            last_ = slot_;
        }
        return true;
    }

    json& root_;
    const SplitString* split_;
    size_t arrays_ = 0;
    bool joining_ = false;
    json::string_t joined_;
    std::vector<json*> stack_;
    json* slot_ = nullptr;
    json* last_ = nullptr;
};

// The text given back to the allocator, not only emptied.
void Release(std::string& text) { std::string().swap(text); }

// The text of a message (a frame's body, or the joined text of one sent in parts), read a
// piece at a time as the parser asks for it: the whole text is never held beside the tree
// built from it. Lone surrogate escapes become U+FFFD on the way (RepairEscapeAt; text a
// JSON reader takes has none, so it passes unchanged).
class StreamedInput {
  public:
    using char_type = char;
    using Traits = std::char_traits<char>;
    // Puts the next piece of text in `data`; false at the end of the message or the port.
    using NextPart = std::function<bool(std::string& data)>;

    StreamedInput(std::string first, NextPart next) : data_(std::move(first)), next_(std::move(next)) {}

    Traits::int_type get_character() {
        if (outAt_ < out_.size()) return Traits::to_int_type(out_[outAt_++]);
        const Traits::int_type c = Raw();
        if (c != '\\') return c;
        std::string look(1, '\\');
        while (look.size() < 12) {
            const Traits::int_type n = Raw();
            if (Traits::eq_int_type(n, Traits::eof())) break;
            look += Traits::to_char_type(n);
        }
        out_.clear();
        outAt_ = 0;
        const size_t used = RepairEscapeAt(look, 0, out_);
        ahead_ = look.substr(used) + ahead_.substr(aheadAt_);
        aheadAt_ = 0;
        return Traits::to_int_type(out_[outAt_++]);
    }

  private:
    Traits::int_type Raw() {
        if (aheadAt_ < ahead_.size()) return Traits::to_int_type(ahead_[aheadAt_++]);
        while (at_ == data_.size()) {
            if (!next_(data_)) return Traits::eof();
            at_ = 0;
        }
        return Traits::to_int_type(data_[at_++]);
    }

    std::string data_;
    size_t at_ = 0;
    NextPart next_;
    std::string ahead_;
    size_t aheadAt_ = 0;
    std::string out_;
    size_t outAt_ = 0;
};

// The JSON reader keeps a string token twice while it reads it (the text it unescapes and
// the raw text for its error messages); a string value longer than kPiece characters is
// handed to it as an array of strings cut between characters, which the builder joins
// back, so only a piece at a time is held twice. Keys are passed whole. A string becomes
// an array only where a value stands, so text is JSON afterwards exactly when it was before.
class SplitLongStrings {
  public:
    using char_type = char;
    using Traits = std::char_traits<char>;
    static constexpr size_t kPiece = 64u << 10;

    SplitLongStrings(StreamedInput input, SplitString& split) : input_(std::move(input)), split_(&split) {}

    Traits::int_type get_character() {
        if (outAt_ < out_.size()) return Traits::to_int_type(out_[outAt_++]);
        out_.clear();
        outAt_ = 0;
        if (inString_) {
            ReadString(kPiece);
        } else {
            const Traits::int_type c = input_.get_character();
            if (Traits::eq_int_type(c, Traits::eof())) return c;
            const char ch = Traits::to_char_type(c);
            if (ch != '"') {
                Track(ch);
                return c;
            }
            const bool key = !containers_.empty() && containers_.back() == '{' && expectKey_;
            expectKey_ = false;
            inString_ = true;
            splitting_ = false;
            sinceCut_ = 0;
            if (!ReadString(kPiece) && !key) {
                splitting_ = true;
                split_->array = ++arrays_;
                out_.insert(0, "[\"");
            } else {
                out_.insert(0, "\"");
            }
        }
        if (out_.empty()) return Traits::eof();
        return Traits::to_int_type(out_[outAt_++]);
    }

  private:
    // Where the reader stands outside strings: in which containers, and whether a key comes.
    void Track(char ch) {
        switch (ch) {
            case '{':
                containers_.push_back('{');
                expectKey_ = true;
                break;
            case '[':
                containers_.push_back('[');
                ++arrays_;
                break;
            case '}':
            case ']':
                if (!containers_.empty()) containers_.pop_back();
                break;
            case ',': expectKey_ = !containers_.empty() && containers_.back() == '{'; break;
            case ':': expectKey_ = false; break;
            default: break;
        }
    }

    // Appends up to `count` characters of the string to out_; true once its closing quote
    // (or the end of input) is reached. Cuts only before a plain ASCII character, never
    // inside an escape or a character.
    bool ReadString(size_t count) {
        for (size_t n = 0; n < count; ++n) {
            const Traits::int_type c = input_.get_character();
            if (Traits::eq_int_type(c, Traits::eof())) {
                inString_ = false;
                return true;
            }
            const char ch = Traits::to_char_type(c);
            if (afterBackslash_) {
                afterBackslash_ = false;
                if (ch == 'u') hexLeft_ = 4;
            } else if (hexLeft_ > 0) {
                --hexLeft_;
            } else if (ch == '\\') {
                afterBackslash_ = true;
            } else if (ch == '"') {
                out_ += splitting_ ? "\"]" : "\"";
                inString_ = false;
                return true;
            } else if (splitting_ && sinceCut_ >= kPiece && static_cast<unsigned char>(ch) < 0x80) {
                out_ += "\",\"";
                sinceCut_ = 0;
            }
            out_ += ch;
            ++sinceCut_;
        }
        return false;
    }

    StreamedInput input_;
    SplitString* split_;
    std::string out_;
    size_t outAt_ = 0;
    std::vector<char> containers_;
    bool expectKey_ = false;
    size_t arrays_ = 0;
    bool inString_ = false;
    bool splitting_ = false;
    bool afterBackslash_ = false;
    int hexLeft_ = 0;
    size_t sinceCut_ = 0;
};

// json::parse of the text `first` and `next` give, strings moved into the tree;
// discarded when the text is not JSON.
json ParseStreamed(std::string first, const StreamedInput::NextPart& next) {
    json message;
    SplitString split;
    MovingDomBuilder builder(message, &split);
    nlohmann::detail::parser<json, SplitLongStrings> parser(
        SplitLongStrings(StreamedInput(std::move(first), next), split), nullptr, false);
    if (!parser.sax_parse(&builder, true)) return json(json::value_t::discarded);
    return message;
}

}  // namespace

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
    // One part at a time, so a long message is not held a second time as its parts.
    for (size_t at = 0; at < text.size();) {
        const size_t end = NextPartEnd(text, at);
        const json part = {{"type", "part"}, {"data", text.substr(at, end - at)}, {"more", end < text.size()}};
        if (!WriteNativeMessage(outFd_, part.dump())) return false;
        at = end;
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

std::optional<json> HostPort::ReadMessage() {
    uint32_t length = 0;
    const ReadStatus status = ReadNativeMessageLength(inFd_, length);
    if (status == ReadStatus::kBroken) std::fprintf(stderr, "ieoltrex-host: broken message, port closed\n");
    if (status != ReadStatus::kMessage) return std::nullopt;
    // The body is parsed as it arrives, never held whole beside the tree.
    size_t remaining = length;
    bool cut = false;
    auto next = [&](std::string& piece) {
        if (remaining == 0 || cut) return false;
        if (!ReadNativeMessagePiece(inFd_, remaining, piece)) {
            cut = true;
            return false;
        }
        remaining -= piece.size();
        return true;
    };
    json message = ParseStreamed(std::string(), next);
    std::string rest;
    while (next(rest)) Release(rest);
    if (cut) {
        std::fprintf(stderr, "ieoltrex-host: broken message, port closed\n");
        return std::nullopt;
    }
    return message;
}

void HostPort::Read() {
    while (std::optional<json> message = ReadMessage()) {
        try {
            if (!TakeMessage(std::move(*message))) break;
        } catch (const json::exception&) {
            std::fprintf(stderr, "ieoltrex-host: malformed message ignored\n");
        }
    }
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
}

bool HostPort::TakeMessage(json message) {
    if (!message.is_object()) {
        std::fprintf(stderr, "ieoltrex-host: message is not a JSON object, ignored\n");
        return true;
    }
    if (message.value("type", "") == "part") {
        if (!message.contains("data") || !message["data"].is_string()) return true;
        return TakeParts(std::move(message));
    }
    Deliver(std::move(message));
    return true;
}

bool HostPort::TakeParts(json first) {
    std::string data = std::move(first["data"].get_ref<std::string&>());
    size_t size = data.size();
    // A "more" that is not a flag leaves the message open, as a malformed part does.
    auto more = [](const json& part) {
        try {
            return part.value("more", false);
        } catch (const json::exception&) {
            std::fprintf(stderr, "ieoltrex-host: malformed message ignored\n");
            return true;
        }
    };
    bool last = !more(first);
    first = nullptr;
    bool tooBig = size > kMaxIncomingMessage;
    bool portEnded = false;
    // Messages that are not parts, arriving between them, go on as they come.
    auto next = [&](std::string& out) {
        while (!last && !tooBig && !portEnded) {
            std::optional<json> read = ReadMessage();
            if (!read) {
                portEnded = true;
                break;
            }
            try {
                json message = std::move(*read);
                if (!message.is_object()) {
                    std::fprintf(stderr, "ieoltrex-host: message is not a JSON object, ignored\n");
                    continue;
                }
                if (message.value("type", "") != "part") {
                    Deliver(std::move(message));
                    continue;
                }
                if (!message.contains("data") || !message["data"].is_string()) continue;
                out = std::move(message["data"].get_ref<std::string&>());
                size += out.size();
                last = !more(message);
                if (size > kMaxIncomingMessage) {
                    tooBig = true;
                    break;
                }
                return true;
            } catch (const json::exception&) {
                std::fprintf(stderr, "ieoltrex-host: malformed message ignored\n");
            }
        }
        return false;
    };
    json message;
    if (!tooBig) message = ParseStreamed(std::move(data), next);
    // A message the parser gave up on early is still read to its last part.
    std::string rest;
    while (next(rest)) Release(rest);
    if (tooBig) {
        std::fprintf(stderr, "ieoltrex-host: message over %u bytes, port closed\n", kMaxIncomingMessage);
        return false;
    }
    if (portEnded) return false;
    if (!message.is_object()) {
        std::fprintf(stderr, "ieoltrex-host: message of %zu bytes in parts unreadable, ignored\n", size);
        return true;
    }
    Deliver(std::move(message));
    return true;
}

}  // namespace ieoltrex
