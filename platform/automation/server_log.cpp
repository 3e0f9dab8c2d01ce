/*
 * Passes GLib's messages and the server's own lines through one process-wide BoundedLog, which
 * writes to standard error under a mutex. A line equal to the last one only raises a counter,
 * written out when a different line comes or at FlushServerLog, so a run of repeats still open at
 * exit needs that call to be reported. The first text that would pass the byte limit closes the
 * log for the rest of the process.
 */
#include "platform/automation/server_log.h"

#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>

namespace platform::automation {

namespace {

class BoundedLog {
  public:
    void SetLimit(size_t limit) {
        std::lock_guard lock(mutex_);
        limit_ = limit;
    }

    void Line(std::string_view line) {
        std::lock_guard lock(mutex_);
        // An empty last_ also stands for nothing logged yet, so empty lines are never counted as
        // repeats.
        if (line == last_ && !last_.empty()) {
            ++repeats_;
            return;
        }
        // The count goes out before last_ changes, so that it follows its own message: A, A, A, B
        // gives A, the note with 2, then B.
        WriteRepeats();
        last_.assign(line);
        Write(last_ + "\n");
    }

    void Flush() {
        std::lock_guard lock(mutex_);
        WriteRepeats();
    }

  private:
    void WriteRepeats() {
        if (repeats_ == 0) return;
        Write("(the message before came " + std::to_string(repeats_) + " more times)\n");
        repeats_ = 0;
    }

    void Write(const std::string& text) {
        if (full_) return;
        std::string out = text;
        // With a limit of 100 and 90 written, a text of 20 bytes is replaced whole by the notice,
        // while one of 10 still fits. The notice itself may end past the limit.
        if (written_ + out.size() > limit_) {
            out = "(the log is full: further messages are dropped)\n";
            full_ = true;
        }
        for (size_t at = 0; at < out.size();) {
            const ssize_t n = ::write(STDERR_FILENO, out.data() + at, out.size() - at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            at += static_cast<size_t>(n);
        }
        written_ += out.size();
    }

    std::mutex mutex_;
    size_t limit_ = kServerLogLimit;
    size_t written_ = 0;
    bool full_ = false;
    std::string last_;
    uint64_t repeats_ = 0;
};

BoundedLog& Log() {
    static BoundedLog* log = new BoundedLog;  // outlives every thread that may still write
    return *log;
}

const char* LevelName(GLogLevelFlags level) {
    if (level & G_LOG_LEVEL_ERROR) return "ERROR";
    if (level & G_LOG_LEVEL_CRITICAL) return "CRITICAL";
    if (level & G_LOG_LEVEL_WARNING) return "WARNING";
    if (level & G_LOG_LEVEL_MESSAGE) return "Message";
    if (level & G_LOG_LEVEL_INFO) return "INFO";
    return "DEBUG";
}

GLogWriterOutput Writer(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
    // Debug and info messages stay unwritten unless asked for, as GLib's own writer has it.
    if ((level & (G_LOG_LEVEL_DEBUG | G_LOG_LEVEL_INFO)) != 0) return G_LOG_WRITER_HANDLED;
    std::string domain, message;
    for (gsize i = 0; i < count; ++i) {
        const std::string_view key = fields[i].key;
        if (fields[i].length >= 0) continue;  // binary fields are not text
        if (key == "GLIB_DOMAIN") domain = static_cast<const char*>(fields[i].value);
        if (key == "MESSAGE") message = static_cast<const char*>(fields[i].value);
    }
    Log().Line((domain.empty() ? std::string() : domain + "-") + LevelName(level) + ": " + message);
    return G_LOG_WRITER_HANDLED;
}

}  // namespace

void BoundServerLog(size_t limit) {
    Log().SetLimit(limit);
    static std::once_flag installed;
    // GLib lets a program set its writer function only once, so a later call changes just the
    // limit.
    std::call_once(installed, [] { g_log_set_writer_func(&Writer, nullptr, nullptr); });
}

void ServerLogLine(std::string_view line) { Log().Line(line); }

void FlushServerLog() { Log().Flush(); }

}  // namespace platform::automation
