// The game as a packager installs it: into a fresh prefix, run from there with no source tree
// to lean on.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code;
    std::string output;
};

// Runs the command through the shell and collects its output and exit code. The appended
// redirection binds to the last command of an && chain, so in "cd / && env ..." it is the game's
// stderr that joins the output.
Outcome Shell(const std::string& command) {
    Outcome r{-1, {}};
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    // The pipe is read to its end before pclose waits for the child; a child with more to say than
    // the pipe holds would otherwise block on writing.
    std::array<char, 4096> buf;
    while (size_t got = fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), got);
    // pclose gives a wait status, not an exit code: an exit with 3 arrives as 768 on Linux and is
    // unpacked here. A command ended by a signal stays at -1, so it can't pass for success.
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Install, PlaysALevelFromATemporaryPrefix) {
    // The process id keeps test processes running at the same time out of each other's prefix.
    const fs::path prefix =
        fs::temp_directory_path() / ("mossvale-prefix-" + std::to_string(getpid()));
    fs::remove_all(prefix);
    const Outcome install = Shell(std::string(MOSSVALE_CMAKE) + " --install " + MOSSVALE_BUILD_DIR +
                                  " --prefix " + prefix.string());
    ASSERT_EQ(install.code, 0) << install.output;

    for (const char* f : {"bin/mossvale", "share/mossvale/Scenes", "share/mossvale/LICENSE.txt",
                          "share/applications/org.mossvale.Mossvale.desktop",
                          "share/metainfo/org.mossvale.Mossvale.metainfo.xml",
                          "share/icons/hicolor/256x256/apps/org.mossvale.Mossvale.png",
                          "share/man/man6/mossvale.6", "share/doc/mossvale/LICENSE"})
        EXPECT_TRUE(fs::exists(prefix / f)) << f;
    // The build tree's note on its source assets stays behind.
    EXPECT_FALSE(fs::exists(prefix / "bin/mossvale-source-assets"));

    // From another directory, with nothing in the environment pointing at assets.
    const fs::path data = prefix / "data";
    // Starting in / means a relative asset path can't resolve by luck to the build or source tree.
    // The data directory lies under the prefix, so one removal at the end clears both.
    const Outcome play =
        Shell("cd / && env -u MOSSVALE_ASSETS " + (prefix / "bin/mossvale").string() +
              " --headless --autoplay 1 --seed 3 --data-dir " + data.string());
    EXPECT_EQ(play.code, 0) << play.output;
    EXPECT_NE(play.output.find("1 levels: "), std::string::npos) << play.output;
    const std::string log = Read(data / "mossvale.log");
    // A clean exit alone would not show where the assets came from; the logged path has to be the
    // one inside this prefix.
    EXPECT_NE(log.find("assets: " + (prefix / "share/mossvale").string()), std::string::npos)
        << log;
    fs::remove_all(prefix);
}

}  // namespace
