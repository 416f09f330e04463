/*
 * Exercises the SQLite-backed preference store through its public calls, and checks it from
 * outside by reading the database file and its write-ahead log directly. A typical test sets
 * values, calls Save, destroys the store and opens another on the same directory, so that what it
 * reads back must have come from disk. TempDir is declared before the store in each test that
 * keeps one, so the store is destroyed first, while its directory still exists. Forked children
 * stand in for killed, competing and disk-starved processes, and raw sqlite3 connections play the
 * other programs that lock or edit the file.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <tuple>

#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "tests/engine/platform/temp_dir.h"

namespace mv {
namespace {

using test::TempDir;

// Rows as sqlite3 shows them: key -> (type column, storage class of value, value as text).
using Rows = std::map<std::string, std::tuple<std::string, std::string, std::string>>;

// Uses a connection of its own, so it sees only what the store has committed. The checks are
// EXPECT because ASSERT needs a function returning void.
Rows ReadRows(const std::string& file) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, type, typeof(value), value FROM prefs", -1, &stmt,
                                 nullptr),
              SQLITE_OK);
    Rows rows;
    auto text = [&](int c) {
        // The pointer SQLite returns is valid only until the next step, so the text is copied into
        // a string at once. Numbers are converted on the way: a real 0.5 arrives as "0.5".
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
    };
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) rows[text(0)] = {text(1), text(2), text(3)};
    // The statement has to go before the connection: sqlite3_close refuses while one is still
    // open. Finalizing a null statement does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// Each byte is widened before the shift, since a byte of 0x80 or more shifted by 24 as an int
// would run into the sign bit. The bytes 00 00 10 00 give 4096.
uint32_t BigEndian32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Commit frames in the write-ahead log: each transaction ends with exactly one.
int CountWalCommits(const std::string& walFile) {
    std::ifstream in(walFile, std::ios::binary);
    std::string wal((std::istreambuf_iterator<char>(in)), {});
    // The log header takes 32 bytes. A missing file reads as an empty string and so counts as no
    // commits.
    if (wal.size() < 32) return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(wal.data());
    const uint32_t pageSize = BigEndian32(bytes + 8);
    int commits = 0;
    // A frame is a 24-byte header followed by one page. With 4096-byte pages the frames start at
    // 32, 4152, 8272 and so on; a frame cut short at the end of the file is not counted.
    for (size_t at = 32; at + 24 + pageSize <= wal.size(); at += 24 + pageSize) {
        // Frames left over from before the log was restarted carry the old salt.
        if (std::memcmp(bytes + at + 8, bytes + 16, 8) != 0) break;
        // This header field holds the database size in pages on a commit frame and zero on the
        // others.
        if (BigEndian32(bytes + at + 4) != 0) ++commits;
    }
    return commits;
}

TEST(SqlitePreferences, ValuesSurviveReopeningWithTheirTypes) {
    TempDir dir;
    {
        auto prefs = OpenSqlitePreferences(dir.path());
        EXPECT_EQ(prefs->GetInt("coins", 7), 7);
        EXPECT_EQ(prefs->GetString("MySettings", "none"), "none");
        EXPECT_FALSE(prefs->HasKey("coins"));

        // INT_MIN is written as a subtraction because 2147483648 does not fit an int literal.
        prefs->SetInt("coins", -2147483647 - 1);
        prefs->SetFloat("volume", 0.1f);
        // SQLite turns a bound NaN into NULL, so this value checks that the store has another way
        // to keep it. NaN is unequal to itself, hence the isnan check after reopening.
        prefs->SetFloat("weird", NAN);
        // The length is explicit because the string holds zero bytes: 11 bytes of JSON, a zero,
        // the 4 of "tail" and the literal's own terminator make 17. Built from the pointer alone
        // it would stop after 11.
        prefs->SetString("MySettings", std::string("{\"a\":\"\xe4\xb8\xad\"}\0tail", 17));
        prefs->SetString("empty", "");
        prefs->SetInt("gone", 1);
        // Visible before any Save.
        EXPECT_EQ(prefs->GetInt("coins", 0), -2147483647 - 1);
        EXPECT_TRUE(prefs->HasKey("gone"));
        prefs->Save();
        // The row is already on disk from the first Save, so the second has to remove it and not
        // merely skip it.
        prefs->DeleteKey("gone");
        prefs->SetInt("volume", 3);  // a key may change its type
        prefs->Save();
    }
    auto prefs = OpenSqlitePreferences(dir.path());
    EXPECT_EQ(prefs->GetInt("coins", 0), -2147483647 - 1);
    EXPECT_EQ(prefs->GetInt("volume", 0), 3);
    EXPECT_EQ(prefs->GetFloat("volume", 9.f), 9.f) << "a stored int does not read as a float";
    EXPECT_TRUE(std::isnan(prefs->GetFloat("weird", 0.f)));
    EXPECT_EQ(prefs->GetString("MySettings", ""),
              std::string("{\"a\":\"\xe4\xb8\xad\"}\0tail", 17));
    EXPECT_TRUE(prefs->HasKey("empty"));
    EXPECT_EQ(prefs->GetString("empty", "x"), "");
    EXPECT_FALSE(prefs->HasKey("gone"));
    EXPECT_EQ(prefs->GetInt("MySettings", 5), 5);

    prefs->DeleteAll();
    // Set after DeleteAll but before Save: the one Save must clear the old rows and still keep
    // this new one.
    prefs->SetFloat("ratio", 2.5f);
    EXPECT_FALSE(prefs->HasKey("coins"));
    prefs->Save();
    // The assignment below would open the new store before destroying the old one, so the old one
    // is released first.
    prefs.reset();
    prefs = OpenSqlitePreferences(dir.path());
    EXPECT_FALSE(prefs->HasKey("coins"));
    EXPECT_FALSE(prefs->HasKey("MySettings"));
    EXPECT_EQ(prefs->GetFloat("ratio", 0.f), 2.5f);
}

// The store stays open throughout, because SQLite normally removes the log when the last
// connection closes, and the commits could then no longer be counted.
TEST(SqlitePreferences, SaveIsOneTransactionOfReadableRows) {
    TempDir dir;
    auto prefs = OpenSqlitePreferences(dir.path());
    const std::string wal = dir.File("prefs.sqlite3-wal");
    prefs->SetInt("seed", 1);
    prefs->Save();
    // Creating the table may commit too, so later counts are compared with this one and not with a
    // fixed number.
    const int before = CountWalCommits(wal);
    ASSERT_GE(before, 1);

    for (int i = 0; i < 200; ++i) prefs->SetInt("level" + std::to_string(i), i);
    prefs->SetFloat("volume", 0.5f);
    prefs->SetString("name", "o'brien; DROP TABLE prefs; --");
    prefs->DeleteKey("seed");
    prefs->Save();
    // 202 keys set and one deleted, all in a single commit.
    EXPECT_EQ(CountWalCommits(wal), before + 1);

    prefs->Save();  // nothing changed: nothing written
    EXPECT_EQ(CountWalCommits(wal), before + 1);

    Rows rows = ReadRows(dir.File("prefs.sqlite3"));
    EXPECT_EQ(rows.size(), 202u);
    EXPECT_EQ(rows.count("seed"), 0u);
    using Row = std::tuple<std::string, std::string, std::string>;
    // The storage class is checked beside the type column, so a number kept as text would fail
    // here.
    EXPECT_EQ(rows["level7"], (Row{"int", "integer", "7"}));
    EXPECT_EQ(rows["volume"], (Row{"float", "real", "0.5"}));
    EXPECT_EQ(rows["name"], (Row{"string", "text", "o'brien; DROP TABLE prefs; --"}));
}

// The parent kills the child only after a byte on the pipe says that Save has returned, so the
// test does not depend on timing.
TEST(SqlitePreferences, SavedKeysSurviveTheProcessBeingKilled) {
    TempDir dir;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        // Opened after the fork, since an SQLite connection must not be carried into a child
        // process.
        auto prefs = OpenSqlitePreferences(dir.path());
        prefs->SetInt("gamesWin", 42);
        prefs->SetString("MySettings", "{\"coins\":1000}");
        prefs->Save();
        prefs->SetInt("unsaved", 1);
        const char byte = 'S';
        if (write(pipeFds[1], &byte, 1) != 1) _exit(2);
        // The child stays alive until the signal, so no destructor gets a chance to write the
        // unsaved key.
        for (;;) pause();
    }
    // With the parent's write end closed, a child that dies early makes the read return 0 instead
    // of blocking forever.
    close(pipeFds[1]);
    char byte = 0;
    ASSERT_EQ(read(pipeFds[0], &byte, 1), 1);
    kill(child, SIGKILL);
    int status = 0;
    // Waiting also makes sure the child is gone, and its file locks with it, before the store is
    // opened again.
    waitpid(child, &status, 0);
    close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto prefs = OpenSqlitePreferences(dir.path());
    EXPECT_EQ(prefs->GetInt("gamesWin", 0), 42);
    EXPECT_EQ(prefs->GetString("MySettings", ""), "{\"coins\":1000}");
    EXPECT_FALSE(prefs->HasKey("unsaved"));
}

// Runs `body` in a child process and returns what it wrote to the pipe.
template <class F>
std::string InChild(F body) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const std::string text = body();
        if (write(fds[1], text.data(), text.size()) < 0) _exit(2);
        // _exit skips the exit handlers and static destructors the child inherited from the test
        // program.
        _exit(0);
    }
    // The read loop ends only when every write end is closed, this copy included. Reading to the
    // end before waitpid also keeps a child with more text than the pipe holds from blocking while
    // the parent waits for it.
    close(fds[1]);
    std::string out;
    char buffer[512];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, n);
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return out;
}

TEST(SqlitePreferences, SecondProcessOnTheDirectoryIsRefused) {
    TempDir dir;
    auto prefs = OpenSqlitePreferences(dir.path());
    prefs->SetInt("coins", 5);
    prefs->Save();

    // An exception cannot cross to the parent process, so the outcome is turned into text. A store
    // that does open is destroyed at the end of its statement.
    auto tryOpen = [&] {
        try {
            OpenSqlitePreferences(dir.path());
            return std::string("opened");
        } catch (const PreferencesError& e) {
            return std::string(e.what());
        }
    };
    const std::string message = InChild(tryOpen);
    // getpid runs in the parent here, so the message has to name the process holding the store and
    // not the child that was refused.
    EXPECT_NE(
        message.find("in use by another Mossvale process (pid " + std::to_string(getpid()) + ")"),
        std::string::npos)
        << message;
    EXPECT_NE(message.find(dir.path()), std::string::npos) << message;

    prefs.reset();
    EXPECT_EQ(InChild(tryOpen), "opened");
}

struct Damage {
    const char* name;
    void (*apply)(const std::string& file);
};

// ASSERT returns only from this helper, so a failed truncation is recorded but the calling test
// carries on.
void Truncate(const std::string& file, long size) {
    ASSERT_EQ(truncate(file.c_str(), size), 0);
}

// Each entry spoils the file at a different depth: an SQLite header is 100 bytes, so 60 cut into
// it; half a file keeps the header but loses pages; the last entry is a valid database whose prefs
// table has the wrong columns.
const Damage kDamages[] = {
    {"cut inside the header", [](const std::string& f) { Truncate(f, 60); }},
    {"cut in half", [](const std::string& f) { Truncate(f, std::filesystem::file_size(f) / 2); }},
    {"garbage",
     [](const std::string& f) {
         std::ofstream out(f, std::ios::binary | std::ios::trunc);
         for (int i = 0; i < 5000; ++i) out.put(static_cast<char>(i * 131 % 251));
     }},
    {"other schema",
     [](const std::string& f) {
         std::filesystem::remove(f);
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, number INTEGER)", nullptr, nullptr,
                      nullptr);
         sqlite3_close(db);
     }},
};

TEST(SqlitePreferences, DamagedFileIsLoggedOnceAndReplacedByAnEmptyStore) {
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        TempDir dir;
        {
            auto prefs = OpenSqlitePreferences(dir.path());
            // 400 values of 100 characters fill some 40 KB, many pages, so that cutting the file
            // in half loses real content.
            for (int i = 0; i < 400; ++i)
                prefs->SetString("key" + std::to_string(i), std::string(100, 'x'));
            prefs->Save();
        }
        damage.apply(dir.File("prefs.sqlite3"));

        // Capturing starts after the first store is closed, so the single line expected below
        // comes from opening the damaged file.
        log::Capture capture;
        auto prefs = OpenSqlitePreferences(dir.path());
        EXPECT_EQ(capture.Count("is damaged"), 1);
        EXPECT_EQ(capture.Lines().size(), 1u);
        EXPECT_FALSE(prefs->HasKey("key1"));
        EXPECT_TRUE(std::filesystem::exists(dir.File("prefs.sqlite3.damaged")));

        prefs->SetInt("coins", 3);
        prefs->Save();
        prefs.reset();
        prefs = OpenSqlitePreferences(dir.path());
        EXPECT_EQ(prefs->GetInt("coins", 0), 3);
        EXPECT_EQ(capture.Lines().size(), 1u) << "the replacement store is sound";
    }
}

TEST(SqlitePreferences, FileHeldByAnotherProgramIsAnErrorNotDamage) {
    TempDir dir;
    sqlite3* other = nullptr;
    sqlite3_open(dir.File("prefs.sqlite3").c_str(), &other);
    // The table and the row are committed before BEGIN EXCLUSIVE, so the later ROLLBACK gives up
    // only the lock and coins stays 9.
    sqlite3_exec(other,
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value NOT NULL);"
                 "INSERT INTO prefs VALUES('coins', 'int', 9);"
                 "BEGIN EXCLUSIVE",
                 nullptr, nullptr, nullptr);
    try {
        OpenSqlitePreferences(dir.path());
        ADD_FAILURE() << "opened a store that another program holds";
    } catch (const PreferencesError& e) {
        EXPECT_NE(std::string(e.what()).find("locked"), std::string::npos) << e.what();
    }
    // Taking a lock for damage would move a good file aside and lose its values.
    EXPECT_FALSE(std::filesystem::exists(dir.File("prefs.sqlite3.damaged")));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(OpenSqlitePreferences(dir.path())->GetInt("coins", 0), 9);
}

TEST(SqlitePreferences, AStoreDamagedTwiceKeepsBothDamagedCopies) {
    TempDir dir;
    log::Capture quiet;
    for (const char* damage : {"first damage", "second damage"}) {
        OpenSqlitePreferences(dir.path()).reset();
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the store is opened again.
        std::ofstream(dir.File("prefs.sqlite3"), std::ios::binary | std::ios::trunc)
            << damage << std::string(4096, '!');
        OpenSqlitePreferences(dir.path()).reset();
    }
    const auto start = [&](const std::string& name) {
        std::ifstream in(dir.File(name), std::ios::binary);
        // "second damage" is exactly 13 characters and holds no '!', so all of it is kept. "first
        // damage" is 12, so the 13th character read is a filler '!' and is cut off.
        std::string text(13, '\0');
        in.read(text.data(), 13);
        return text.substr(0, text.find('!'));
    };
    EXPECT_EQ(start("prefs.sqlite3.damaged"), "first damage");
    EXPECT_EQ(start("prefs.sqlite3.damaged.2"), "second damage");
}

// Waits up to ten seconds for `done`; the store retries once a second on its own.
template <class F>
bool Eventually(F done) {
    // 200 sleeps of 50 ms make the ten seconds. The condition is asked once more at the end, so a
    // change during the last sleep still counts.
    for (int i = 0; i < 200 && !done(); ++i) usleep(50'000);
    return done();
}

TEST(SqlitePreferences, AStoreLockedByAnotherProgramIsWrittenOnceItIsFree) {
    TempDir dir;
    log::Capture quiet;
    auto prefs = OpenSqlitePreferences(dir.path());
    sqlite3* other = nullptr;
    sqlite3_open(dir.File("prefs.sqlite3").c_str(), &other);
    // BEGIN IMMEDIATE takes the write lock without changing anything, so the store's write has to
    // fail until the rollback.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    prefs->SetInt("coins", 7);
    prefs->Save();  // returns with the write left to the store's own thread
    EXPECT_NE(prefs->SaveProblem().find("locked"), std::string::npos) << prefs->SaveProblem();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // No further Save: the store tries again by itself.
    EXPECT_TRUE(Eventually([&] { return prefs->SaveProblem().empty(); }));
    // Read from the file, since the store's own GetInt would show 7 even before the write went
    // through.
    EXPECT_EQ(std::get<2>(ReadRows(dir.File("prefs.sqlite3"))["coins"]), "7");
}

TEST(SqlitePreferences, AFullDiskIsReportedAndTriedAgainUntilItWorks) {
    TempDir dir;
    // Creates the database before the limit applies, so the child opens an existing store and only
    // the large save runs out of room.
    OpenSqlitePreferences(dir.path()).reset();
    // The file size limit stands in for a full disk; it binds the whole process, so a child.
    const std::string result = InChild([&]() -> std::string {
        log::Capture quiet;
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing us
        auto prefs = OpenSqlitePreferences(dir.path());
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered. The hard one stays, which lets an unprivileged process
        // raise the soft limit again later. The 200 KB value cannot fit under 64 KB.
        const rlimit full{64 * 1024, limit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &full);
        prefs->SetString("MySettings", std::string(200 * 1024, 'r'));
        prefs->Save();
        if (prefs->SaveProblem().empty()) return "a save to a full disk reported no problem";
        if (prefs->Flush()) return "Flush said the save is on disk";
        setrlimit(RLIMIT_FSIZE, &limit);  // space again
        if (!Eventually([&] { return prefs->SaveProblem().empty(); }))
            return "not saved once there was space: " + prefs->SaveProblem();
        return prefs->Flush() ? "ok" : "Flush failed after the save went through";
    });
    EXPECT_EQ(result, "ok");
    EXPECT_EQ(OpenSqlitePreferences(dir.path())->GetString("MySettings", "").size(), 200u * 1024);
}

TEST(SqlitePreferences, HandEditedRowsOfUnknownTypeReadAsAbsent) {
    TempDir dir;
    OpenSqlitePreferences(dir.path()).reset();
    sqlite3* db = nullptr;
    sqlite3_open(dir.File("prefs.sqlite3").c_str(), &db);
    // Rows a and d hold a value of another storage class that still converts to the named type,
    // and are read. The other three are dropped: b has an unknown type, c is not a number, and e
    // is 2,000,000 characters, as hex doubles the million bytes.
    sqlite3_exec(db,
                 "INSERT INTO prefs VALUES('a', 'int', '12'), ('b', 'bool', 1), "
                 "('c', 'int', 'twelve'), ('d', 'float', 3), "
                 "('e', 'string', hex(zeroblob(1000000)))",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);

    log::Capture capture;
    auto prefs = OpenSqlitePreferences(dir.path());
    EXPECT_EQ(prefs->GetInt("a", 0), 12);
    EXPECT_EQ(prefs->GetFloat("d", 0.f), 3.f);
    EXPECT_FALSE(prefs->HasKey("b"));
    EXPECT_FALSE(prefs->HasKey("c"));
    EXPECT_FALSE(prefs->HasKey("e")) << "2 MB is no value the game wrote";
    // One line gives the total for b, c and e, not a line for each row.
    EXPECT_EQ(capture.Count("ignoring 3 row(s)"), 1);
}

TEST(SqlitePreferences, UnusableDirectoryIsAClearError) {
    TempDir dir;
    std::ofstream(dir.File("file")) << "x";
    try {
        OpenSqlitePreferences(dir.File("file"));
        FAIL() << "opened a store inside a file";
    } catch (const PreferencesError& e) {
        EXPECT_NE(std::string(e.what()).find("is not a directory"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace mv
