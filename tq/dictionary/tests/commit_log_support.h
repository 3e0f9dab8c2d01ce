// Commit logs of dictionary files as tests see them: where the head and each frame of a
// log end (to cut or damage it at every boundary), frames made by hand, the copies a
// damaged log is kept under, work run in a child process that may hang, and fixtures
// for writers killed on purpose.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tq/dictionary/dict_file.h"

namespace tq::testing_support {

// Tests whose crashes are killed processes (which keep what reached the kernel) need no
// disk syncs: the fixture `Base` with syncing off while it lives.
template <class Base>
class WithoutSyncs : public Base {
  protected:
    WithoutSyncs() { SetDictFileSyncEnabled(false); }
    ~WithoutSyncs() override { SetDictFileSyncEnabled(true); }
};

inline void PutLe(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

inline uint64_t GetLe(const std::string& in, size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes && at + i < in.size(); ++i)
        v |= static_cast<uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}

inline uint64_t Fnv(const std::string& s) {
    uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

inline std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void PutFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A head of an earlier layout (no frame count): magic, one file's length, salt, checksum.
inline std::string OldLogHead(const char (&magic)[9], int64_t length, uint64_t salt) {
    std::string head(magic, 8);
    PutLe(head, 1, 4);
    PutLe(head, static_cast<uint64_t>(length), 8);
    PutLe(head, salt, 8);
    PutLe(head, Fnv(head), 8);
    return head;
}

struct LogRecord {
    uint32_t file;
    uint64_t offset;
    std::string bytes;
};

// A frame as the writer lays it out, under the head's salt.
inline std::string MakeFrame(uint32_t sequence, const std::vector<int64_t>& lengths,
                             const std::vector<LogRecord>& records, uint64_t salt) {
    std::string frame;
    PutLe(frame, 0x4D524646, 4);
    PutLe(frame, sequence, 4);
    PutLe(frame, lengths.size(), 4);
    for (int64_t length : lengths) PutLe(frame, static_cast<uint64_t>(length), 8);
    PutLe(frame, records.size(), 4);
    for (const LogRecord& r : records) {
        PutLe(frame, r.file, 4);
        PutLe(frame, r.offset, 8);
        PutLe(frame, r.bytes.size(), 4);
        frame += r.bytes;
    }
    PutLe(frame, Fnv(frame) ^ salt, 8);
    return frame;
}

// Where the parts of a current log end: its head, then each whole frame.
struct LogLayout {
    uint32_t files = 0;
    uint64_t salt = 0;
    uint32_t counted = 0;               // frames the head counts
    uint32_t placed = 0;                // of them, in place
    size_t countAt = 0;                 // where the head counts the frames
    size_t head = 0;
    std::vector<size_t> frameEnds;
    std::vector<int64_t> lengths;       // after the last frame
};

inline LogLayout ReadLogLayout(const std::string& log) {
    LogLayout layout;
    layout.files = static_cast<uint32_t>(GetLe(log, 8, 4));
    size_t at = 12;
    for (uint32_t i = 0; i < layout.files; ++i, at += 8) layout.lengths.push_back(static_cast<int64_t>(GetLe(log, at, 8)));
    layout.salt = GetLe(log, at, 8);
    layout.countAt = at + 8;
    layout.counted = static_cast<uint32_t>(GetLe(log, layout.countAt, 4));
    // Heads of the current layout count the frames in place too.
    const bool placedCounted = log.size() > 6 && log[6] >= '5';
    if (placedCounted) layout.placed = static_cast<uint32_t>(GetLe(log, at + 12, 4));
    layout.head = at + (placedCounted ? 24 : 20);
    at = layout.head;
    while (at + 12 <= log.size() && GetLe(log, at, 4) == 0x4D524646) {
        size_t p = at + 12;
        std::vector<int64_t> lengths;
        for (uint32_t i = 0; i < layout.files; ++i, p += 8) lengths.push_back(static_cast<int64_t>(GetLe(log, p, 8)));
        const uint64_t records = GetLe(log, p, 4);
        p += 4;
        for (uint64_t r = 0; r < records && p + 16 <= log.size(); ++r) p += 16 + GetLe(log, p + 12, 4);
        p += 8;
        if (p > log.size()) break;
        layout.frameEnds.push_back(p);
        layout.lengths = lengths;
        at = p;
    }
    return layout;
}

// The copies a damaged log was moved aside to, beside `log`.
inline std::vector<std::filesystem::path> LogsSetAside(const std::filesystem::path& log) {
    std::vector<std::filesystem::path> found;
    for (const auto& e : std::filesystem::directory_iterator(log.parent_path()))
        if (e.path().filename().string().rfind(log.filename().string() + ".damaged-", 0) == 0) found.push_back(e.path());
    return found;
}

// Runs `work` in a child process and gives its exit status, or nothing when it has not
// ended within `limit` (it is killed then): for work that must not hang.
inline std::optional<int> RunInChild(const std::function<int()>& work,
                                     std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(work());
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tq::testing_support
