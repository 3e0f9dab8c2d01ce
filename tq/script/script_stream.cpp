#include "tq/script/script_stream.h"

#include <cstring>

#include "tq/script/script_errors.h"

namespace tq {

int16_t ScriptStream::Open(std::string_view path, std::string_view mode) {
    if (path.empty()) {
        status_ = kScriptErrArgument;
        return status_;
    }
    Close();
    char m = (!mode.empty() && (mode[0] == 'w' || mode[0] == 'a')) ? mode[0] : 'r';
    if (m == 'r') {
        buffer_.assign(kMaxLine + 2, '\0');
    } else {
        buffer_.clear();
        buffer_.shrink_to_fit();
    }
    if (path.size() > kMaxPath) {
        status_ = kScriptErrOpen;
        return status_;
    }
    const char openMode[] = {m, '\0'};
    file_ = OpenTextFile(path, openMode);
    if (!file_) {
        status_ = kScriptErrOpen;
        return status_;
    }
    path_.assign(path);
    mode_ = m;
    status_ = 0;
    return status_;
}

void ScriptStream::Close() {
    file_.reset();
    buffer_.clear();
    buffer_.shrink_to_fit();
    path_.clear();
    mode_ = '\0';
    status_ = 0;
    length_ = 0;
}

const std::string& ScriptStream::ReadLine() {
    line_.clear();
    if (!file_) {
        status_ = kScriptErrNotOpen;
        return line_;
    }
    if (mode_ != 'r') {
        status_ = kScriptErrMode;
        return line_;
    }
    if (buffer_.empty()) {
        status_ = kScriptErrMemory;
        return line_;
    }
    if (ReadTextLine(buffer_.data(), kMaxLine + 1, file_.get()) == nullptr) {
        status_ = std::ferror(file_.get()) ? kScriptErrRead : kScriptErrEof;
        length_ = 0;
        return line_;
    }
    size_t n = std::strlen(buffer_.data());
    if (n > 0 && buffer_[n - 1] == '\n') --n;
    line_.assign(buffer_.data(), n);
    length_ = static_cast<int32_t>(n);
    status_ = 0;
    return line_;
}

int16_t ScriptStream::WriteLine(std::string_view text) {
    if (!file_) return status_ = kScriptErrNotOpen;
    if (mode_ == 'r') return status_ = kScriptErrMode;
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file_.get()) != text.size()) {
        return status_ = kScriptErrIo;
    }
    // Written through at once, so that a failure shows at this line and another program
    // (or a nested script) reading the file sees it.
    if (std::fflush(file_.get()) != 0) return status_ = kScriptErrIo;
    length_ = static_cast<int32_t>(text.size());
    return status_ = 0;
}

int16_t ScriptStream::IsEof() {
    if (!file_) return kScriptErrNotOpen;
    if (mode_ != 'r') return 0;
    // Looks ahead, so that a loop reading while this answers 0 never gets an empty line
    // after a last line that ends with a line feed.
    int c = std::fgetc(file_.get());
    if (c == EOF) return 1;
    std::ungetc(c, file_.get());
    return 0;
}

int16_t ScriptStream::GetStatus() const {
    // A failed open keeps its code for the command `error`.
    if (!file_) return status_ != 0 ? status_ : kScriptErrNotOpen;
    return status_;
}

}  // namespace tq
