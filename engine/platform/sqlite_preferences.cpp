#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <variant>

#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/platform/preferences.h"
#include "engine/platform/preferences_batch.h"

namespace mv {
namespace {

using prefs::Batch;
using prefs::Value;

constexpr const char* kStoreFileName = "prefs.sqlite3";
constexpr const char* kLockFileName = "mossvale.lock";
// How long the writer waits for another program (sqlite3 in a terminal) to let go of the file.
constexpr int kBusyTimeoutMs = 1000;
// How long Save waits for a file locked by another program before leaving the write to the
// writer thread: a frame must not freeze.
constexpr int kSaveBusyWaitMs = 50;
// After a failed write (a full disk, a locked file), the writer tries again this often.
constexpr auto kRetryInterval = std::chrono::seconds(1);
// Flush at exit gives up after this long.
constexpr auto kFlushWait = std::chrono::seconds(5);
// The game stores small values; a longer one was not written by it and is not read.
constexpr int kMaxValueBytes = 1 << 20;

// An advisory lock on the data directory, held while the store is open. SQLite's own locking
// would let two games share the file and overwrite each other's saves.
class DirectoryLock {
public:
    explicit DirectoryLock(const std::string& directory) {
        const std::string path = PathIn(directory, kLockFileName);
        fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            throw PreferencesError("cannot open lock file '" + path + "': " + std::strerror(errno));
        }
        if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            const std::string holder = ReadHolder();
            close(fd_);
            if (error == EWOULDBLOCK) {
                throw PreferencesError("the data directory '" + directory +
                                       "' is in use by another Mossvale process" + holder +
                                       "; close it or choose another data directory");
            }
            throw PreferencesError("cannot lock '" + path + "': " + std::strerror(error));
        }
        // The holder's pid, so the next one to try can say who has it.
        const std::string pid = std::to_string(getpid()) + "\n";
        if (ftruncate(fd_, 0) == 0) {
            [[maybe_unused]] ssize_t n = pwrite(fd_, pid.data(), pid.size(), 0);
        }
    }
    ~DirectoryLock() {
        if (fd_ >= 0) close(fd_);  // closing releases the lock
    }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

private:
    std::string ReadHolder() const {
        char buffer[32] = {};
        const ssize_t n = pread(fd_, buffer, sizeof buffer - 1, 0);
        if (n <= 0) return {};
        const long pid = std::strtol(buffer, nullptr, 10);
        return pid > 0 ? " (pid " + std::to_string(pid) + ")" : std::string();
    }

    int fd_ = -1;
};

bool ParseWhole(std::string_view text, long long* out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

class SqlitePreferences final : public PreferencesStore {
public:
    explicit SqlitePreferences(const std::string& directory)
        : lock_(directory), path_(PathIn(directory, kStoreFileName)) {
        OpenOrReplace();
    }

    void OpenOrReplace() {
        std::string problem;
        if (Open(&problem)) return;
        Close();
        // Only a file that is not a sound store goes aside; a busy or unwritable one is an error.
        const bool damaged = badContent_ || (lastCode_ & 0xff) == SQLITE_CORRUPT ||
                             (lastCode_ & 0xff) == SQLITE_NOTADB;
        if (!damaged) {
            throw PreferencesError("cannot open preferences store '" + path_ + "': " + problem);
        }
        const std::string kept = FreeDamagedName();
        MoveAside(kept);
        log::Error(
            "preferences store '{}' is damaged ({}); starting with an empty store, the old "
            "file is kept as '{}'",
            path_, problem, kept);
        values_.clear();
        if (!Open(&problem)) {
            Close();
            throw PreferencesError("cannot create preferences store '" + path_ + "': " + problem);
        }
    }
    ~SqlitePreferences() override {
        Flush();
        if (writer_.joinable()) {
            {
                std::lock_guard lock(mutex_);
                stop_ = true;
            }
            wake_.notify_all();
            writer_.join();
        }
        Close();
    }

    int GetInt(const std::string& key, int defaultValue) const override {
        return Get<int>(key, defaultValue);
    }
    float GetFloat(const std::string& key, float defaultValue) const override {
        return Get<float>(key, defaultValue);
    }
    std::string GetString(const std::string& key, const std::string& defaultValue) const override {
        return Get<std::string>(key, defaultValue);
    }
    void SetInt(const std::string& key, int value) override { Set(key, value); }
    void SetFloat(const std::string& key, float value) override { Set(key, value); }
    void SetString(const std::string& key, const std::string& value) override { Set(key, value); }
    bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
    void DeleteKey(const std::string& key) override {
        values_.erase(key);
        dirty_.insert(key);
    }
    void DeleteAll() override {
        values_.clear();
        dirty_.clear();
        clearAll_ = true;
    }

    void Save() override { Queue(true); }
    void SaveSoon() override { Queue(false); }

    bool Flush() override {
        std::unique_lock lock(mutex_);
        const uint64_t target = queued_;
        if (written_ >= target) return true;
        const uint64_t failuresBefore = failures_;
        retryNow_ = true;
        EnsureWriter();
        wake_.notify_all();
        done_.wait_for(lock, kFlushWait,
                       [&] { return written_ >= target || failures_ > failuresBefore; });
        return written_ >= target;
    }

    std::string SaveProblem() const override {
        std::lock_guard lock(mutex_);
        return problem_;
    }

private:
    // Hands what changed over. With `now`, writes it at once on the calling thread, as long as
    // the connection is free and writes have been working; a file locked by another program is
    // waited for only briefly, then the writer thread takes over.
    void Queue(bool now) {
        if (!clearAll_ && dirty_.empty()) return;
        Batch batch;
        batch.clearAll = clearAll_;
        for (const std::string& key : dirty_) {
            auto found = values_.find(key);
            batch.changes[key] =
                found == values_.end() ? std::nullopt : std::optional<Value>(found->second);
        }
        dirty_.clear();
        clearAll_ = false;
        // The connection is taken before the batch is handed over, so that the writer does not
        // take the batch first and make us wait for a thread switch.
        std::unique_lock db(dbMutex_, std::defer_lock);
        {
            std::lock_guard lock(mutex_);
            batch.id = ++queued_;
            pending_.Absorb(std::move(batch));
            if (!(now && problem_.empty() && db.try_lock())) {
                retryNow_ = retryNow_ || now;
                EnsureWriter();
                wake_.notify_all();
                if (!now || !problem_.empty()) return;  // while writes fail, nobody waits
            }
        }
        if (!db.owns_lock()) {
            // The writer is at it and takes ours along next; wait for that, though not for long.
            std::unique_lock lock(mutex_);
            const uint64_t target = queued_;
            done_.wait_for(lock, std::chrono::milliseconds(kSaveBusyWaitMs),
                           [&] { return written_ >= target || !problem_.empty(); });
            return;
        }
        WritePending(kSaveBusyWaitMs);
        db.unlock();
        std::lock_guard lock(mutex_);
        if (!pending_.empty()) EnsureWriter();  // it failed: the writer tries again
    }

    // The writer thread starts when it first has work: a store that is only read, or whose
    // writes all go through at once, never needs it. Called with mutex_ held, on the thread
    // that owns the store.
    void EnsureWriter() {
        if (!writer_.joinable()) writer_ = std::thread([this] { WriterLoop(); });
    }

    // Writes all that is pending in one transaction; the caller holds dbMutex_.
    void WritePending(int busyWaitMs) {
        Batch batch;
        {
            std::lock_guard lock(mutex_);
            batch = std::move(pending_);
            pending_ = {};
            retryNow_ = false;
        }
        if (batch.empty()) return;
        sqlite3_busy_timeout(db_, busyWaitMs);
        std::string problem;
        const bool ok = WriteChanges(batch, &problem);
        std::lock_guard lock(mutex_);
        if (ok) {
            written_ = std::max(written_, batch.id);
            if (!problem_.empty()) log::Info("preferences saved to '{}' again", path_);
            problem_.clear();
        } else {
            // Newer changes win over the failed ones; all of them are tried again.
            batch.Absorb(std::move(pending_));
            pending_ = std::move(batch);
            if (problem != problem_)
                log::Error("cannot save preferences to '{}': {}", path_, problem);
            problem_ = problem.empty() ? "unknown error" : problem;
            ++failures_;
            wake_.notify_all();
        }
        done_.notify_all();
    }

    // The writer: takes what Save left to it and what SaveSoon hands over, and tries failed
    // writes again.
    void WriterLoop() {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            if (pending_.empty()) {
                wake_.wait(lock, [&] { return stop_ || !pending_.empty(); });
                continue;
            }
            if (!problem_.empty() && !retryNow_) {
                wake_.wait_for(lock, kRetryInterval, [&] { return stop_ || retryNow_; });
                if (stop_) break;
            }
            lock.unlock();
            {
                std::lock_guard db(dbMutex_);
                WritePending(kBusyTimeoutMs);
            }
            lock.lock();
        }
    }

    // The first of prefs.sqlite3.damaged, .damaged.2, .damaged.3 ... that is free, so a store
    // damaged again keeps the earlier copy too.
    std::string FreeDamagedName() const {
        std::string name = path_ + ".damaged";
        for (int n = 2; access(name.c_str(), F_OK) == 0; ++n)
            name = path_ + ".damaged." + std::to_string(n);
        return name;
    }

    template <class T>
    T Get(const std::string& key, const T& defaultValue) const {
        auto it = values_.find(key);
        if (it == values_.end()) return defaultValue;
        if (auto* v = std::get_if<T>(&it->second)) return *v;
        return defaultValue;
    }
    void Set(const std::string& key, Value value) {
        values_[key] = std::move(value);
        dirty_.insert(key);
    }

    std::string Problem() {
        if (!db_) return "out of memory";
        lastCode_ = sqlite3_extended_errcode(db_);
        return sqlite3_errmsg(db_);
    }

    bool Exec(const char* sql, std::string* problem) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
        *problem = Problem();
        if (message) *problem = message;
        sqlite3_free(message);
        return false;
    }

    // The first column of the first row of `sql`, as text.
    bool QueryText(const char* sql, std::string* result, std::string* problem) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            *problem = Problem();
            return false;
        }
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(stmt, 0);
            *result = text ? reinterpret_cast<const char*>(text) : "";
        } else if (rc != SQLITE_DONE) {
            *problem = Problem();
        }
        sqlite3_finalize(stmt);
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    }

    bool Open(std::string* problem) {
        if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            *problem = Problem();
            return false;
        }
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        std::string mode, check;
        if (!QueryText("PRAGMA journal_mode=WAL", &mode, problem)) return false;
        if (mode != "wal") {
            *problem = "cannot use write-ahead logging (journal mode " + mode + ")";
            return false;
        }
        // FULL: a commit is on disk when it returns, in WAL mode too.
        if (!Exec("PRAGMA synchronous=FULL", problem)) return false;
        if (!QueryText("PRAGMA quick_check", &check, problem)) return false;
        if (check != "ok") {
            badContent_ = true;
            *problem = "integrity check: " + check;
            return false;
        }
        if (!CheckOrCreateTable(problem)) return false;
        if (!Load(problem)) return false;
        return Prepare(problem);
    }

    bool CheckOrCreateTable(std::string* problem) {
        std::string tables;
        if (!QueryText("SELECT count(*) FROM sqlite_master", &tables, problem)) return false;
        if (tables == "0") {
            return Exec(
                "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value NOT NULL)",
                problem);
        }
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid",
                               -1, &stmt, nullptr) != SQLITE_OK) {
            *problem = Problem();
            return false;
        }
        std::string columns;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const auto* name = sqlite3_column_text(stmt, 0);
            columns += name ? reinterpret_cast<const char*>(name) : "";
            columns += sqlite3_column_int(stmt, 1) ? "*," : ",";
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) {
            *problem = Problem();
            return false;
        }
        if (columns.empty()) {
            badContent_ = true;
            *problem = "no prefs table";
            return false;
        }
        if (columns != "key*,type,value,") {
            badContent_ = true;
            *problem = "unexpected prefs columns " + columns;
            return false;
        }
        return true;
    }

    bool Load(std::string* problem) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr) !=
            SQLITE_OK) {
            *problem = Problem();
            return false;
        }
        int rc;
        int unreadable = 0;
        std::string firstUnreadable;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::string key = ColumnText(stmt, 0);
            if (auto value = ReadValue(ColumnText(stmt, 1), stmt)) {
                values_[std::move(key)] = std::move(*value);
            } else if (unreadable++ == 0) {
                firstUnreadable = key;
            }
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) {
            *problem = Problem();
            return false;
        }
        // Rows edited by hand into something we cannot read; their keys read as absent.
        if (unreadable > 0) {
            log::Warn(
                "preferences store '{}': ignoring {} row(s) with an unknown type or an "
                "unreadable or oversized value, "
                "first key '{}'",
                path_, unreadable, firstUnreadable);
        }
        return true;
    }

    static std::string ColumnText(sqlite3_stmt* stmt, int column) {
        const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        return text ? std::string(text, sqlite3_column_bytes(stmt, column)) : std::string();
    }

    // The value column has no type of its own; accept what a person typing in sqlite3 would
    // reasonably write for the row's type.
    static std::optional<Value> ReadValue(const std::string& type, sqlite3_stmt* stmt) {
        const int kind = sqlite3_column_type(stmt, 2);
        if (sqlite3_column_bytes(stmt, 2) > kMaxValueBytes) return std::nullopt;
        if (type == "string") {
            if (kind == SQLITE_NULL) return std::nullopt;
            return Value(ColumnText(stmt, 2));
        }
        if (type == "int") {
            long long v = 0;
            if (kind == SQLITE_INTEGER) {
                v = sqlite3_column_int64(stmt, 2);
            } else if (kind != SQLITE_TEXT || !ParseWhole(ColumnText(stmt, 2), &v)) {
                return std::nullopt;
            }
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                return std::nullopt;
            }
            return Value(static_cast<int>(v));
        }
        if (type == "float") {
            if (kind == SQLITE_INTEGER || kind == SQLITE_FLOAT) {
                return Value(static_cast<float>(sqlite3_column_double(stmt, 2)));
            }
            if (kind != SQLITE_TEXT) return std::nullopt;
            const std::string text = ColumnText(stmt, 2);
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            if (text.empty() || end != text.c_str() + text.size()) return std::nullopt;
            return Value(static_cast<float>(v));
        }
        return std::nullopt;
    }

    bool Prepare(std::string* problem) {
        const char* upsert =
            "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
        if (sqlite3_prepare_v2(db_, upsert, -1, &upsert_, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &delete_, nullptr) !=
                SQLITE_OK) {
            *problem = Problem();
            return false;
        }
        return true;
    }

    bool BindValue(const Value& value) {
        struct Binder {
            sqlite3_stmt* stmt;
            int operator()(int v) const {
                sqlite3_bind_text(stmt, 2, "int", -1, SQLITE_STATIC);
                return sqlite3_bind_int(stmt, 3, v);
            }
            int operator()(float v) const {
                sqlite3_bind_text(stmt, 2, "float", -1, SQLITE_STATIC);
                // SQLite turns NaN into NULL, which the table refuses; keep it as text.
                if (std::isnan(v)) return sqlite3_bind_text(stmt, 3, "NaN", -1, SQLITE_STATIC);
                return sqlite3_bind_double(stmt, 3, v);
            }
            int operator()(const std::string& v) const {
                sqlite3_bind_text(stmt, 2, "string", -1, SQLITE_STATIC);
                return sqlite3_bind_text(stmt, 3, v.data(), static_cast<int>(v.size()),
                                         SQLITE_STATIC);
            }
        };
        return std::visit(Binder{upsert_}, value) == SQLITE_OK;
    }

    bool Step(sqlite3_stmt* stmt) {
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE;
    }

    bool WriteChanges(const Batch& batch, std::string* problem) {
        if (!db_) {
            *problem = "the store is not open";
            return false;
        }
        if (!Exec("BEGIN IMMEDIATE", problem)) return false;
        bool ok = !batch.clearAll || Exec("DELETE FROM prefs", problem);
        for (auto it = batch.changes.begin(); ok && it != batch.changes.end(); ++it) {
            const auto& [key, value] = *it;
            sqlite3_stmt* stmt = value ? upsert_ : delete_;
            ok = sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()),
                                   SQLITE_STATIC) == SQLITE_OK &&
                 (!value || BindValue(*value));
            ok = ok && Step(stmt);
            if (!ok) *problem = Problem();
        }
        if (ok && Exec("COMMIT", problem)) return true;
        std::string ignored;
        Exec("ROLLBACK", &ignored);
        return false;
    }

    void Close() {
        sqlite3_finalize(upsert_);
        sqlite3_finalize(delete_);
        upsert_ = delete_ = nullptr;
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    }

    // The damaged file and its journal go aside together, so the copy can still be examined.
    void MoveAside(const std::string& kept) {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const std::string from = path_ + suffix;
            const std::string to = kept + suffix;
            if (std::rename(from.c_str(), to.c_str()) != 0 && errno != ENOENT) {
                std::remove(from.c_str());
            }
        }
    }

    DirectoryLock lock_;
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::map<std::string, Value> values_;
    std::set<std::string> dirty_;
    bool clearAll_ = false;  // DeleteAll since the last Save

    std::mutex dbMutex_;  // the connection, used by Save and by the writer
    // Shared with the writer, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable wake_;  // the writer: work, a retry wanted, or stop
    std::condition_variable done_;  // the waiters: a write ended
    Batch pending_;
    uint64_t queued_ = 0;   // the last Save handed over
    uint64_t written_ = 0;  // the last Save on disk
    uint64_t failures_ = 0;
    std::string problem_;  // of the latest write; empty when it worked
    bool retryNow_ = false;
    bool stop_ = false;
    std::thread writer_;
    int lastCode_ = SQLITE_OK;  // of the last failed SQLite call
    bool badContent_ = false;   // readable by SQLite but not a preferences store
};

}  // namespace

std::unique_ptr<PreferencesStore> OpenSqlitePreferences(const std::string& dataDirectory) {
    try {
        EnsureDirectory(dataDirectory);
    } catch (const PathError& e) {
        throw PreferencesError(e.what());
    }
    return std::make_unique<SqlitePreferences>(dataDirectory);
}

}  // namespace mv
