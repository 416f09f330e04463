/*
 * Checks where the program looks for its data and assets, how it creates directories, and how it
 * replaces a file. The tests work on real directories under a temporary one, and environment
 * variables are changed for a scope and then restored. Failures are provoked for real, by a plain
 * file in the way, a directory without write permission and a limit on file size, and the reported
 * reason is checked along with the outcome.
 */
#include "engine/platform/paths.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "tests/engine/platform/temp_dir.h"

namespace mv {
namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // A null value removes the variable for the scope, which is different from setting it to an
    // empty text. The old value is copied first, because setenv may invalidate the pointer from
    // getenv.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    // Just the pointer is kept, so the name must outlive the object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Paths, DefaultDataDirectoryFollowsXdgDataHome) {
    // Fixed so that the expected paths do not depend on who runs the tests.
    ScopedEnv home("HOME", "/home/player");
    // An XDG_DATA_HOME that is empty or relative counts as unset and the path under HOME is used.
    // A trailing slash must not end up doubled in the result.
    struct Case {
        const char* xdg;
        std::string expected;
    } cases[] = {
        {nullptr, "/home/player/.local/share/mossvale"},
        {"", "/home/player/.local/share/mossvale"},
        {"relative/dir", "/home/player/.local/share/mossvale"},
        {"/data/xdg", "/data/xdg/mossvale"},
        {"/data/xdg/", "/data/xdg/mossvale"},
    };
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(DefaultDataDirectory(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(Paths, EnsureDirectoryCreatesParentsOrSaysWhyNot) {
    test::TempDir dir;
    const std::string nested = dir.File("a/b/mossvale");
    EnsureDirectory(nested);
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EnsureDirectory(nested);  // already there

    // The plain file serves two cases: as the wanted path itself, and as a parent under which no
    // directory can be made.
    std::ofstream(dir.File("plain")) << "x";
    const std::string readOnly = dir.File("locked");
    // Mode 0500 lets the owner list and enter the directory but not write to it, so it exists and
    // is still no use for data.
    mkdir(readOnly.c_str(), 0500);
    struct Case {
        std::string path;
        std::string reason;
    } cases[] = {
        {"", "empty"},
        {dir.File("plain"), "exists and is not a directory"},
        {dir.File("plain/sub"), "cannot create directory"},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    if (geteuid() != 0) all.push_back({readOnly, "is not writable"});  // root writes anywhere
    for (const Case& c : all) {
        try {
            EnsureDirectory(c.path);
            // Reached when nothing was thrown; without it an accepted path would pass unnoticed.
            ADD_FAILURE() << "accepted " << c.path;
        } catch (const PathError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
            EXPECT_NE(message.find(c.path), std::string::npos) << message;
        }
    }
    chmod(readOnly.c_str(), 0700);
}

TEST(Paths, AssetRootIsSearchedInOrder) {
    test::TempDir dir;
    namespace fs = std::filesystem;
    // bin and installed share a prefix because the installed assets are found relative to the
    // binary: from prefix/bin to prefix/share/mossvale.
    const std::string env = dir.File("env"), bin = dir.File("prefix/bin"),
                      installed = dir.File("prefix/share/mossvale"), source = dir.File("src");
    for (const auto& d : {env, bin, installed, source}) fs::create_directories(d);
    // Deliberately left out of the directories created above.
    const std::string missing = dir.File("missing");
    struct Case {
        // The fields are, in order, the option, the environment, the binary's directory and the
        // source tree. When none of them leads to a directory the result is empty.
        AssetSearch search;
        std::string expected;
    } cases[] = {
        // --assets wins even when it names nothing, so the mistake is reported, not skipped.
        {{missing, env, bin, source}, missing},
        {{"", env, bin, source}, env},
        // A $MOSSVALE_ASSETS that is not a directory is passed over.
        {{"", missing, bin, source}, installed},
        {{"", "", bin, source}, installed},
        // A binary outside a prefix (the build tree) falls back to the source tree.
        {{"", "", source, source}, source},
        {{"", "", dir.File("nowhere/bin"), missing}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindAssetRoot(c.search), c.expected)
            << c.search.option << " | " << c.search.environment << " | "
            << c.search.binaryDirectory;
}

}  // namespace
}  // namespace mv

namespace mv {
namespace {

TEST(Paths, AWriteThatFailsLeavesTheOldFileWhole) {
    test::TempDir dir;
    const std::string file = dir.File("state.json");
    std::ofstream(file) << "the previous state";
    // A file size limit stands in for a full disk; it binds the whole process, so a child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child reports by exit code, as test assertions made in it would not reach the parent. It
    // leaves with _exit so that it neither goes on to run the remaining tests nor writes out
    // buffers copied from the parent.
    if (child == 0) {
        // By default, writing past the limit kills the process with this signal; when it is
        // ignored, the write fails with EFBIG and the function can report it.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit full{16 * 1024, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &full);
        std::string error;
        // 100 KiB against a limit of 16 KiB, so the failure comes partway, after some data could
        // already have been written.
        const bool ok = WriteFileReplacing(file, std::string(100 * 1024, 's'), error);
        // The reason names the file and what went wrong.
        _exit(!ok && error.find(file) != std::string::npos &&
                      error.find(std::strerror(EFBIG)) != std::string::npos
                  ? 0
                  : 1);
    }
    int status = 0;
    // The child must have ended before the file and the directory are examined.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the failure went unreported";
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "the previous state");
    // One entry means state.json alone is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "no temporary file left behind";

    // The limit was set in the child, so the same call succeeds here and replaces the old text.
    std::string error;
    ASSERT_TRUE(WriteFileReplacing(file, "the next state", error)) << error;
    std::ifstream again(file);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), "the next state");
}

}  // namespace
}  // namespace mv
