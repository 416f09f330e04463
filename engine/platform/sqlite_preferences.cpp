#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <variant>

#include "engine/platform/log.h"
#include "engine/platform/page.h"
#include "engine/platform/paths.h"
#include "engine/platform/preferences.h"

namespace mv {
namespace {

constexpr const char* kStoreFileName = "prefs.sqlite3";
constexpr const char* kLockFileName = "mossvale.lock";
// How long to wait for another program (sqlite3 in a terminal) to let go of the file.
constexpr int kBusyTimeoutMs = 1000;

using Value = std::variant<int, float, std::string>;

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
        std::string problem;
        if (Open(&problem)) return;
        Close();
        // Only a file that is not a sound store goes aside; a busy or unwritable one is an error.
        const bool damaged = badContent_ || (lastCode_ & 0xff) == SQLITE_CORRUPT ||
                             (lastCode_ & 0xff) == SQLITE_NOTADB;
        if (!damaged) {
            throw PreferencesError("cannot open preferences store '" + path_ + "': " + problem);
        }
        const std::string kept = path_ + ".damaged";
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
    ~SqlitePreferences() override { Close(); }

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

    void Save() override {
        if (!clearAll_ && dirty_.empty()) return;
        std::string problem;
        if (!WriteChanges(&problem)) {
            // Keep the changes pending: the next Save tries them again.
            log::Error("cannot save preferences to '{}': {}", path_, problem);
            return;
        }
        dirty_.clear();
        clearAll_ = false;
        page::PersistFiles();
    }

private:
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
                "preferences store '{}': ignoring {} row(s) with an unknown type or value, "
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

    bool WriteChanges(std::string* problem) {
        if (!db_) {
            *problem = "the store is not open";
            return false;
        }
        if (!Exec("BEGIN IMMEDIATE", problem)) return false;
        bool ok = !clearAll_ || Exec("DELETE FROM prefs", problem);
        for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
            const std::string& key = *it;
            auto found = values_.find(key);
            sqlite3_stmt* stmt = found == values_.end() ? delete_ : upsert_;
            ok = sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()),
                                   SQLITE_STATIC) == SQLITE_OK &&
                 (found == values_.end() || BindValue(found->second));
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
    bool clearAll_ = false;     // DeleteAll since the last Save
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
