#include "platform/registry.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/file_lock.h"

namespace platform {

namespace {

// Ids of the three root keys; every other key hangs below one of them.
constexpr int64_t kRootIds[] = {1, 2, 3};
constexpr const char* kRootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                      "HKEY_LOCAL_MACHINE"};
// The repair of a damaged hive holds the hive folder's lock only for a few renames: a
// holder that keeps it longer is stuck (or not ours), and the repair then fails rather
// than move files another program's repair may be moving or writing.
constexpr std::chrono::milliseconds kRepairLockTimeout{2000};

int64_t RootId(RegRoot root) {
    return kRootIds[static_cast<int>(root)];
}

// Names compare like the registry does: letters without case. Folding to upper case
// also gives the registry's sort order ('_' after letters). Only ASCII is folded, so
// multi-byte UTF-8 sequences are never touched.
std::string Fold(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::vector<std::string> SplitPath(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string_view::npos) end = path.size();
        // Empty components (a trailing or doubled separator) name nothing of their own.
        if (end > start) parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The connection's prepared statements, kept while it is open: a settings read is a few
// short statements, and preparing them each time cost more than running them. Keyed by
// the statement's text, which is a literal. Used only under the registry's mutex.
class StatementCache {
public:
    StatementCache() = default;
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;
    ~StatementCache() { Clear(); }

    // Null when the statement does not prepare.
    sqlite3_stmt* Get(sqlite3* db, const char* sql) {
        for (const auto& [text, stmt] : entries_)
            if (text == sql || std::strcmp(text, sql) == 0) return stmt;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return nullptr;
        }
        entries_.emplace_back(sql, stmt);
        return stmt;
    }

    // Before the connection closes: a statement left unfinalized keeps it (and its
    // files) open.
    void Clear() {
        for (const auto& entry : entries_) sqlite3_finalize(entry.second);
        entries_.clear();
    }

private:
    std::vector<std::pair<const char*, sqlite3_stmt*>> entries_;
};

class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    // One of the cache's statements, given back reset and unbound.
    Statement(StatementCache& cache, sqlite3* db, const char* sql)
        : stmt_(cache.Get(db, sql)), borrowed_(true) {}
    ~Statement() {
        if (!borrowed_) {
            sqlite3_finalize(stmt_);
        } else if (stmt_) {
            // Reset, so that a read leaves no transaction of its own open.
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    Statement& Bind(int index, int64_t value) {
        if (stmt_) sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    Statement& Bind(int index, std::string_view text) {
        if (stmt_)
            sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
        return *this;
    }
    Statement& BindBlob(int index, const std::vector<uint8_t>& data) {
        // A zero-length blob, not NULL, so that empty values stay values.
        if (stmt_)
            sqlite3_bind_blob(stmt_, index,
                              data.empty() ? "" : static_cast<const void*>(data.data()),
                              static_cast<int>(data.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
    std::string Text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col)))
                 : std::string();
    }
    std::vector<uint8_t> Blob(int col) const {
        const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, col));
        int n = sqlite3_column_bytes(stmt_, col);
        return p ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    bool borrowed_ = false;
};

}  // namespace

struct Registry::Impl {
    sqlite3* db = nullptr;
    std::mutex mutex;  // one connection, shared by the threads of a process
    std::string lastError;
    int lastCode = SQLITE_OK;
    std::filesystem::path path;
    bool readOnly = false;
    // The file the connection reads: a write first checks that the path still names it.
    dev_t device = 0;
    ino_t inode = 0;
    std::chrono::milliseconds lockTimeout{kDefaultRegistryLockTimeout};
    std::vector<std::string> notices;
    bool lockNoticeGiven = false;
    StatementCache statements;

    ~Impl() {
        statements.Clear();
        sqlite3_close_v2(db);
    }

    std::string PathText() const { return path.string(); }

    void Notice(std::string text) { notices.push_back(std::move(text)); }

    bool Exec(const char* sql) {
        char* err = nullptr;
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
        lastCode = rc;
        if (rc != SQLITE_OK) {
            lastError = err ? err : sqlite3_errstr(rc);
            sqlite3_free(err);
            return false;
        }
        return true;
    }

    // As Exec, for the statements every read and write runs (BEGIN, COMMIT...).
    bool Run(const char* sql) {
        sqlite3_stmt* stmt = statements.Get(db, sql);
        if (!stmt) {
            lastCode = sqlite3_errcode(db);
            lastError = sqlite3_errmsg(db);
            return false;
        }
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
        if (rc != SQLITE_OK) lastError = sqlite3_errmsg(db);
        sqlite3_reset(stmt);
        lastCode = rc;
        return rc == SQLITE_OK;
    }

    bool Busy() const {
        return (lastCode & 0xFF) == SQLITE_BUSY || (lastCode & 0xFF) == SQLITE_LOCKED;
    }

    std::filesystem::path Folder() const {
        return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    }

    // Closes the connection without touching any file by name: the path may already
    // name another hive, whose journal a checkpoint-and-delete on close would remove.
    void CloseQuietly() {
        if (!db) return;
        statements.Clear();
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(db);
        db = nullptr;
    }

    bool Fail() {
        CloseQuietly();
        return false;
    }

    bool FailWithNotice(const std::string& text) {
        Notice(text);
        return Fail();
    }

    // Another program holds a lock for longer than this program waits: the write fails.
    bool FailLocked() {
        lastError = "the hive " + PathText() + " is locked by another program";
        if (!lockNoticeGiven) {
            lockNoticeGiven = true;
            Notice("設定ファイル " + PathText() +
                   " は他のプログラムが書き込み中のため、設定を保存できませんでした。");
        }
        return false;
    }

    std::string CannotOpenNotice() const {
        return "設定ファイル " + PathText() + " を開けません。設定は保存されません。(" +
               lastError + ")";
    }

    bool Open(const std::filesystem::path& file) {
        path = file;
        if (path.empty()) {
            lastError = "no folder of this user's alone for the hive (HOME is not set)";
            return FailWithNotice("設定ファイルを置くフォルダがありません。設定は保存されません。(" + lastError + ")");
        }
        if (!CreatePrivateFolders(Folder())) {
            lastError = "cannot create the folder " + Folder().string();
            return FailWithNotice(CannotOpenNotice());
        }
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0) {
            if (errno != ENOENT || !CreateHiveFile()) {
                lastError = std::string("cannot create the hive: ") + std::strerror(errno);
                return FailWithNotice(CannotOpenNotice());
            }
        } else if (!S_ISREG(st.st_mode)) {
            lastError = "the hive is not a regular file";
            return FailWithNotice(CannotOpenNotice());
        }
        readOnly = access(path.c_str(), W_OK) != 0 || access(Folder().c_str(), W_OK | X_OK) != 0;
        return readOnly ? OpenReadOnly() : OpenReadWrite(true);
    }

    // For the user alone: the file is created 0600, and SQLite gives its journal the
    // file's own mode.
    bool CreateHiveFile() {
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            return true;
        }
        return errno == EEXIST;  // another program created it first
    }

    static bool CreatePrivateFolders(const std::filesystem::path& folder) {
        std::filesystem::path at;
        for (const auto& part : folder) {
            at /= part;
            if (mkdir(at.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
        std::error_code ec;
        return std::filesystem::is_directory(folder, ec);
    }

    bool RememberIdentity() {
        struct stat st {};
        if (stat(path.c_str(), &st) != 0) return false;
        device = st.st_dev;
        inode = st.st_ino;
        return true;
    }

    // 1 when SQLite's quick check passes, 0 when the hive is damaged, -1 when the
    // check could not run.
    int QuickCheck() {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
        int result = -1;
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                result = text && std::strcmp(text, "ok") == 0 ? 1 : 0;
            }
        }
        sqlite3_finalize(stmt);
        if ((rc & 0xFF) == SQLITE_NOTADB || (rc & 0xFF) == SQLITE_CORRUPT) result = 0;
        if (result < 0) {
            lastCode = rc;
            lastError = sqlite3_errmsg(db);
        }
        return result;
    }

    bool OpenReadWrite(bool mayRepair) {
        struct stat before {};
        if (stat(path.c_str(), &before) != 0) return false;
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) {
            lastError = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            return FailWithNotice(CannotOpenNotice());
        }
        sqlite3_busy_timeout(db, static_cast<int>(lockTimeout.count()));
        // A hive an older version left readable by everyone becomes the user's alone.
        if (before.st_uid == geteuid() && (before.st_mode & 0077) != 0) chmod(path.c_str(), 0600);
        int check = QuickCheck();
        if (check < 0) return FailWithNotice(CannotOpenNotice());
        if (check == 0) {
            CloseQuietly();
            if (!mayRepair) return FailWithNotice(CannotOpenNotice());
            switch (MoveAside(before)) {
                case Repair::Done:
                    break;
                case Repair::Locked:
                    FailLocked();
                    return Fail();
                case Repair::Failed:
                    return FailWithNotice(CannotOpenNotice());
            }
            if (!CreateHiveFile()) return FailWithNotice(CannotOpenNotice());
            return OpenReadWrite(false);
        }
        if (!UseWal() || !EnsureSchema()) return FailWithNotice(CannotOpenNotice());
        return RememberIdentity() || Fail();
    }

    // Switching to WAL needs a moment alone with the file; a hive already in WAL mode
    // (every hive but a new one) needs no lock at all.
    bool UseWal() {
        sqlite3_stmt* stmt = nullptr;
        bool wal = false;
        if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            wal = mode && std::strcmp(mode, "wal") == 0;
        }
        sqlite3_finalize(stmt);
        if (wal) return true;
        auto deadline = std::chrono::steady_clock::now() + lockTimeout;
        while (!Exec("PRAGMA journal_mode=WAL")) {
            if (!Busy() || std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // In WAL mode NORMAL keeps every committed write through a crash of the
        // program; only a power loss may drop the last commits, never corrupt the hive.
        return Exec("PRAGMA synchronous=NORMAL");
    }

    bool HasSchema() {
        sqlite3_stmt* stmt = nullptr;
        int tables = 0;
        if (sqlite3_prepare_v2(db,
                               "SELECT count(*) FROM sqlite_master WHERE type='table' AND"
                               " name IN ('reg_keys','reg_values')",
                               -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            tables = sqlite3_column_int(stmt, 0);
        }
        sqlite3_finalize(stmt);
        return tables == 2;
    }

    // Only a new hive is written to while opening, so a program starts even while
    // another holds the write lock.
    bool EnsureSchema() {
        if (HasSchema()) return Exec("PRAGMA synchronous=NORMAL");
        if (!Exec("PRAGMA synchronous=NORMAL") || !Exec("BEGIN IMMEDIATE")) return false;
        bool ok = Exec(
                      "CREATE TABLE IF NOT EXISTS reg_keys("
                      " id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, name TEXT NOT NULL,"
                      " folded TEXT NOT NULL, UNIQUE(parent, folded));"
                      "CREATE TABLE IF NOT EXISTS reg_values("
                      " key INTEGER NOT NULL, name TEXT NOT NULL, folded TEXT NOT NULL,"
                      " type INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY(key, folded));") &&
                  Exec(
                      "INSERT OR IGNORE INTO reg_keys(id, parent, name, folded) VALUES"
                      " (1, 0, 'HKEY_CLASSES_ROOT', 'HKEY_CLASSES_ROOT'),"
                      " (2, 0, 'HKEY_CURRENT_USER', 'HKEY_CURRENT_USER'),"
                      " (3, 0, 'HKEY_LOCAL_MACHINE', 'HKEY_LOCAL_MACHINE')");
        if (!ok) {
            Exec("ROLLBACK");
            return false;
        }
        return Exec("COMMIT");
    }

    // A hive the user may read but not write (or whose folder is read-only): read it as
    // it is; without a writable folder SQLite cannot make its shared-memory file, and
    // the hive is then read as an unchanging file.
    bool OpenReadOnly() {
        auto probe = [&] {
            return Exec("SELECT count(*) FROM sqlite_master") && QuickCheck() == 1;
        };
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK || !probe()) {
            if (db) lastError = sqlite3_errmsg(db);
            CloseQuietly();
            rc = sqlite3_open_v2(("file:" + UriPath(path.string()) + "?immutable=1").c_str(), &db,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX,
                                 nullptr);
            if (rc != SQLITE_OK || !probe()) {
                if (db) lastError = sqlite3_errmsg(db);
                return FailWithNotice(CannotOpenNotice());
            }
        }
        sqlite3_busy_timeout(db, static_cast<int>(lockTimeout.count()));
        lastError = "the hive " + PathText() + " is read-only";
        Notice("設定ファイル " + PathText() +
               " には書き込めないため、設定の変更は保存されません。");
        return RememberIdentity() || Fail();
    }

    static std::string UriPath(const std::string& file) {
        static const char kHex[] = "0123456789ABCDEF";
        std::string out;
        for (unsigned char c : file) {
            if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
                out += static_cast<char>(c);
            } else {
                out += '%';
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            }
        }
        return out;
    }

    // Moves a damaged hive (and its journal) aside under a dated name, unless another
    // program already did: `opened` is the file this program found damaged. Only under
    // the folder's lock: without it, this program could move aside (with its journal)
    // the fresh hive another program's repair has just started and is writing to.
    enum class Repair { Done, Locked, Failed };
    Repair MoveAside(const struct stat& opened) {
        FileLock lock = FileLock::OnFolder(Folder());
        switch (lock.Lock(std::min(lockTimeout, kRepairLockTimeout))) {
            case LockOutcome::Held:
                break;
            case LockOutcome::TimedOut:
                return Repair::Locked;
            case LockOutcome::CannotOpen:
            case LockOutcome::Failed:
                lastError = "cannot lock the folder " + Folder().string() + ": " +
                            std::strerror(lock.error());
                return Repair::Failed;
        }
        struct stat now {};
        if (lstat(path.c_str(), &now) != 0) {
            if (errno == ENOENT) return Repair::Done;  // another program moved it
            lastError = std::string("cannot find the hive: ") + std::strerror(errno);
            return Repair::Failed;
        }
        if (now.st_dev != opened.st_dev || now.st_ino != opened.st_ino) return Repair::Done;
        char stamp[32];
        std::time_t t = std::time(nullptr);
        std::tm local {};
        localtime_r(&t, &local);
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        std::string aside = path.string() + ".damaged-" + stamp;
        for (int n = 2; access(aside.c_str(), F_OK) == 0; ++n)
            aside = path.string() + ".damaged-" + stamp + "-" + std::to_string(n);
        if (rename(path.c_str(), aside.c_str()) != 0) {
            lastError = std::string("cannot move the damaged hive aside: ") + std::strerror(errno);
            return Repair::Failed;
        }
        rename((path.string() + "-wal").c_str(), (aside + "-wal").c_str());
        unlink((path.string() + "-shm").c_str());
        Notice("設定ファイル " + PathText() + " が壊れていたため、" + aside +
               " に移しました。設定は初期の状態から始まります。");
        return Repair::Done;
    }

    // Before a write: the path must still name the file the connection holds. A hive
    // deleted meanwhile is written back with what this program holds; one that another
    // hive replaced is left to the replacement, which the writes then go to.
    bool FollowFile() {
        struct stat st {};
        if (stat(path.c_str(), &st) == 0) {
            if (st.st_dev == device && st.st_ino == inode) return true;
            CloseQuietly();
            return OpenReadWrite(true);
        }
        if (errno != ENOENT) {
            lastError = std::string("cannot find the hive: ") + std::strerror(errno);
            return false;
        }
        if (!WriteBack()) {
            Notice("設定ファイル " + PathText() +
                   " が削除されていて、作り直せませんでした。設定は保存されません。(" +
                   lastError + ")");
            return false;
        }
        return true;
    }

    bool WriteBack() {
        if (!CreatePrivateFolders(Folder())) {
            lastError = "cannot create the folder " + Folder().string();
            return false;
        }
        std::string temp = path.string() + ".new-XXXXXX";
        int fd = mkstemp(temp.data());  // 0600
        if (fd < 0) {
            lastError = std::string("cannot create the hive: ") + std::strerror(errno);
            return false;
        }
        close(fd);
        sqlite3* copy = nullptr;
        bool ok = sqlite3_open_v2(temp.c_str(), &copy, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
        if (ok) {
            sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db, "main");
            ok = backup != nullptr && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
            if (sqlite3_backup_finish(backup) != SQLITE_OK) ok = false;
            if (!ok) lastError = sqlite3_errmsg(copy);
        }
        sqlite3_close_v2(copy);
        // Never over a hive another program put there meanwhile: that one is used.
        bool placed = ok && link(temp.c_str(), path.c_str()) == 0;
        int linkError = errno;
        unlink(temp.c_str());
        unlink((temp + "-journal").c_str());
        if (!ok) return false;
        if (!placed && linkError != EEXIST) {
            lastError = std::string("cannot create the hive: ") + std::strerror(linkError);
            return false;
        }
        CloseQuietly();
        return OpenReadWrite(true);
    }

    // Id of the key at path, or 0 when some level is missing.
    int64_t Find(RegRoot root, std::string_view path) {
        int64_t id = RootId(root);
        for (const std::string& part : SplitPath(path)) {
            Statement st(statements, db, "SELECT id FROM reg_keys WHERE parent=?1 AND folded=?2");
            st.Bind(1, id).Bind(2, Fold(part));
            if (st.Step() != SQLITE_ROW) return 0;
            id = st.Int(0);
        }
        return id;
    }

    // Id of the key at path, creating missing levels; 0 on failure. Runs inside a write
    // transaction.
    int64_t Create(RegRoot root, std::string_view path) {
        int64_t id = RootId(root);
        for (const std::string& part : SplitPath(path)) {
            std::string folded = Fold(part);
            Statement find(statements, db, "SELECT id FROM reg_keys WHERE parent=?1 AND folded=?2");
            find.Bind(1, id).Bind(2, folded);
            int rc = find.Step();
            if (rc == SQLITE_ROW) {
                id = find.Int(0);
                continue;
            }
            if (rc != SQLITE_DONE) return 0;
            Statement add(statements, db, "INSERT INTO reg_keys(parent, name, folded) VALUES(?1, ?2, ?3)");
            add.Bind(1, id).Bind(2, part).Bind(3, folded);
            if (add.Step() != SQLITE_DONE) return 0;
            id = sqlite3_last_insert_rowid(db);
        }
        return id;
    }

    // Runs body inside BEGIN IMMEDIATE ... COMMIT; rolls back when it answers false.
    template <typename Body>
    bool Write(Body&& body) {
        std::lock_guard lock(mutex);
        if (!db) return false;
        if (readOnly) {
            lastError = "the hive " + PathText() + " is read-only";
            return false;
        }
        if (!FollowFile() || !db) return false;
        if (!Run("BEGIN IMMEDIATE")) return Busy() ? FailLocked() : false;
        if (!body()) {
            Run("ROLLBACK");
            return false;
        }
        if (!Run("COMMIT")) {
            Run("ROLLBACK");
            return false;
        }
        return true;
    }

    // Runs body inside a read transaction, so the path walk and the read see one state.
    template <typename Body>
    auto Read(Body&& body) -> decltype(body()) {
        std::lock_guard lock(mutex);
        if (!db) return {};
        if (!Run("BEGIN")) return {};
        auto result = body();
        Run("COMMIT");
        return result;
    }
};

Registry::Registry(const std::filesystem::path& hiveFile, std::chrono::milliseconds lockTimeout)
    : impl_(std::make_unique<Impl>()) {
    impl_->lockTimeout = lockTimeout;
    impl_->Open(hiveFile);
}

Registry::~Registry() = default;

bool Registry::IsOpen() const {
    return impl_->db != nullptr;
}

namespace {
std::mutex g_defaultMutex;
std::unique_ptr<Registry> g_default;
pid_t g_defaultPid = 0;
}  // namespace

Registry& Registry::Default() {
    std::lock_guard lock(g_defaultMutex);
    if (g_default && g_defaultPid != getpid()) {
        // A forked child must not use (nor close: closing may tidy the parent's journal)
        // the connection it inherited; it opens its own.
        (void)g_default.release();
    }
    if (!g_default) {
        g_default = std::make_unique<Registry>(DefaultHivePath());
        g_defaultPid = getpid();
    }
    return *g_default;
}

void Registry::ResetDefault() {
    std::lock_guard lock(g_defaultMutex);
    g_default.reset();
}

std::filesystem::path Registry::DefaultHivePath() {
    if (const char* hive = std::getenv("ORVANTA_REGISTRY"); hive && *hive) return hive;
    std::filesystem::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        config = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        config = std::filesystem::path(home) / ".config";
    } else {
        // Without a home, the temporary folder: every user may write there, so only a
        // folder of this user's alone holds the hive (none: no hive).
        std::error_code ec;
        const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
        const std::filesystem::path folder = ec ? std::filesystem::path() : PrivateFolderIn(temp);
        return folder.empty() ? folder : folder / "registry.sqlite";
    }
    return config / "orvanta" / "registry.sqlite";
}

bool Registry::CreateKey(RegRoot root, std::string_view path) {
    return impl_->Write([&] { return impl_->Create(root, path) != 0; });
}

bool Registry::KeyExists(RegRoot root, std::string_view path) {
    return impl_->Read([&] { return impl_->Find(root, path) != 0; });
}

bool Registry::DeleteKey(RegRoot root, std::string_view path) {
    if (SplitPath(path).empty()) return false;  // a root is never deleted
    return impl_->Write([&] {
        int64_t id = impl_->Find(root, path);
        if (id == 0) return false;
        Statement sub(impl_->statements, impl_->db, "SELECT 1 FROM reg_keys WHERE parent=?1 LIMIT 1");
        sub.Bind(1, id);
        if (sub.Step() != SQLITE_DONE) return false;  // has subkeys, or an error
        Statement dv(impl_->statements, impl_->db, "DELETE FROM reg_values WHERE key=?1");
        Statement dk(impl_->statements, impl_->db, "DELETE FROM reg_keys WHERE id=?1");
        return dv.Bind(1, id).Step() == SQLITE_DONE && dk.Bind(1, id).Step() == SQLITE_DONE;
    });
}

bool Registry::DeleteTree(RegRoot root, std::string_view path) {
    if (SplitPath(path).empty()) return false;
    return impl_->Write([&] {
        int64_t id = impl_->Find(root, path);
        if (id == 0) return false;
        static constexpr const char* kTree =
            "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL"
            " SELECT k.id FROM reg_keys k JOIN tree t ON k.parent=t.id)";
        Statement dv(impl_->db, (std::string(kTree) +
                                 " DELETE FROM reg_values WHERE key IN (SELECT id FROM tree)")
                                    .c_str());
        Statement dk(impl_->db, (std::string(kTree) +
                                 " DELETE FROM reg_keys WHERE id IN (SELECT id FROM tree)")
                                    .c_str());
        return dv.Bind(1, id).Step() == SQLITE_DONE && dk.Bind(1, id).Step() == SQLITE_DONE;
    });
}

std::vector<std::string> Registry::EnumKeys(RegRoot root, std::string_view path) {
    return impl_->Read([&] {
        std::vector<std::string> names;
        int64_t id = impl_->Find(root, path);
        if (id == 0) return names;
        Statement st(impl_->statements, impl_->db, "SELECT name FROM reg_keys WHERE parent=?1 ORDER BY folded, name");
        st.Bind(1, id);
        while (st.Step() == SQLITE_ROW) names.push_back(st.Text(0));
        return names;
    });
}

bool Registry::SetValue(RegRoot root, std::string_view path, std::string_view name,
                        const RegValue& value) {
    return impl_->Write([&] {
        int64_t id = impl_->Create(root, path);
        if (id == 0) return false;
        // A rewrite keeps the spelling the value was created with, as the registry does.
        Statement st(
            impl_->statements, impl_->db,
            "INSERT INTO reg_values(key, name, folded, type, data) VALUES(?1,?2,?3,?4,?5)"
            " ON CONFLICT(key, folded) DO UPDATE SET type=excluded.type, data=excluded.data");
        st.Bind(1, id).Bind(2, name).Bind(3, Fold(name)).Bind(4, static_cast<int64_t>(value.type));
        st.BindBlob(5, value.data);
        return st.Step() == SQLITE_DONE;
    });
}

std::optional<RegValue> Registry::QueryValue(RegRoot root, std::string_view path,
                                             std::string_view name) {
    return impl_->Read([&]() -> std::optional<RegValue> {
        int64_t id = impl_->Find(root, path);
        if (id == 0) return std::nullopt;
        Statement st(impl_->statements, impl_->db, "SELECT type, data FROM reg_values WHERE key=?1 AND folded=?2");
        st.Bind(1, id).Bind(2, Fold(name));
        if (st.Step() != SQLITE_ROW) return std::nullopt;
        RegValue value;
        value.type = static_cast<RegType>(st.Int(0));
        value.data = st.Blob(1);
        return value;
    });
}

bool Registry::DeleteValue(RegRoot root, std::string_view path, std::string_view name) {
    return impl_->Write([&] {
        int64_t id = impl_->Find(root, path);
        if (id == 0) return false;
        Statement st(impl_->statements, impl_->db, "DELETE FROM reg_values WHERE key=?1 AND folded=?2");
        st.Bind(1, id).Bind(2, Fold(name));
        return st.Step() == SQLITE_DONE && sqlite3_changes(impl_->db) > 0;
    });
}

std::vector<std::string> Registry::EnumValues(RegRoot root, std::string_view path) {
    return impl_->Read([&] {
        std::vector<std::string> names;
        int64_t id = impl_->Find(root, path);
        if (id == 0) return names;
        Statement st(impl_->statements, impl_->db, "SELECT name FROM reg_values WHERE key=?1 ORDER BY folded, name");
        st.Bind(1, id);
        while (st.Step() == SQLITE_ROW) names.push_back(st.Text(0));
        return names;
    });
}

bool Registry::SetString(RegRoot root, std::string_view path, std::string_view name,
                         std::string_view text, RegType type) {
    if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
    RegValue value{type, std::vector<uint8_t>(text.begin(), text.end())};
    return SetValue(root, path, name, value);
}

bool Registry::SetDword(RegRoot root, std::string_view path, std::string_view name, uint32_t v) {
    RegValue value{REG_DWORD,
                   {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                    static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)}};
    return SetValue(root, path, name, value);
}

bool Registry::SetMultiString(RegRoot root, std::string_view path, std::string_view name,
                              const std::vector<std::string>& items) {
    RegValue value{REG_MULTI_SZ, {}};
    for (const std::string& item : items) {
        // A NUL inside an item would split it on the way back.
        if (item.find('\0') != std::string::npos) return false;
        value.data.insert(value.data.end(), item.begin(), item.end());
        value.data.push_back(0);
    }
    value.data.push_back(0);  // the list's own terminator, as the registry stores it
    return SetValue(root, path, name, value);
}

bool Registry::SetBinary(RegRoot root, std::string_view path, std::string_view name,
                         const std::vector<uint8_t>& bytes) {
    return SetValue(root, path, name, RegValue{REG_BINARY, bytes});
}

std::optional<std::string> Registry::QueryString(RegRoot root, std::string_view path,
                                                 std::string_view name) {
    auto value = QueryValue(root, path, name);
    if (!value || (value->type != REG_SZ && value->type != REG_EXPAND_SZ)) return std::nullopt;
    std::string text(value->data.begin(), value->data.end());
    // Data written by a foreign tool may still carry its terminator.
    if (size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    return text;
}

std::optional<uint32_t> Registry::QueryDword(RegRoot root, std::string_view path,
                                             std::string_view name) {
    auto value = QueryValue(root, path, name);
    if (!value || value->type != REG_DWORD || value->data.size() != 4) return std::nullopt;
    const auto& d = value->data;
    return static_cast<uint32_t>(d[0]) | static_cast<uint32_t>(d[1]) << 8 |
           static_cast<uint32_t>(d[2]) << 16 | static_cast<uint32_t>(d[3]) << 24;
}

std::optional<std::vector<std::string>> Registry::QueryMultiString(RegRoot root,
                                                                   std::string_view path,
                                                                   std::string_view name) {
    auto value = QueryValue(root, path, name);
    if (!value || value->type != REG_MULTI_SZ) return std::nullopt;
    std::vector<std::string> items;
    std::vector<uint8_t> d = value->data;
    // Drop the list terminator: a lone NUL is the empty list, a doubled one ends a list.
    if (d.size() == 1 && d[0] == 0) return items;
    if (d.size() >= 2 && d[d.size() - 1] == 0 && d[d.size() - 2] == 0) d.pop_back();
    size_t start = 0;
    while (start < d.size()) {
        size_t end = start;
        while (end < d.size() && d[end] != 0) ++end;
        items.emplace_back(d.begin() + static_cast<std::ptrdiff_t>(start),
                           d.begin() + static_cast<std::ptrdiff_t>(end));
        start = end + 1;
    }
    return items;
}

std::string Registry::LastError() const {
    return impl_->lastError;
}

std::vector<std::string> Registry::TakeNotices() {
    std::lock_guard lock(impl_->mutex);
    return std::exchange(impl_->notices, {});
}

void Registry::SetLockTimeout(std::chrono::milliseconds timeout) {
    std::lock_guard lock(impl_->mutex);
    impl_->lockTimeout = timeout;
    if (impl_->db) sqlite3_busy_timeout(impl_->db, static_cast<int>(timeout.count()));
}

}  // namespace platform
