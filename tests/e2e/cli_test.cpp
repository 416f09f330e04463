// The binary as people and tools call it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The exit status, or -1 when the process did not exit normally, with everything it printed.
struct Run {
    int code;
    std::string output;
};

// Runs the binary through the shell and collects stdout and stderr as one text. The process id and
// a counter give each run its own directory, so no run sees another's save. `prefix` is placed
// before the binary, for example an env command, and must end in a space.
Run RunGame(const std::string& args, const std::string& prefix = "") {
    static int n = 0;
    const auto dataDir = std::filesystem::temp_directory_path() /
                         ("mossvale-cli-" + std::to_string(getpid()) + "-" + std::to_string(n++));
    std::filesystem::remove_all(dataDir);
    const std::string command = prefix + std::string(MOSSVALE_BINARY) + " --data-dir " +
                                dataDir.string() + " " + args + " 2>&1";
    Run r{-1, {}};
    FILE* p = popen(command.c_str(), "r");
    std::array<char, 4096> buf;
    while (size_t got = fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), got);
    const int status = pclose(p);
    // A run killed by a signal has no exit status; -1 keeps it from passing as a success or as an
    // expected error code.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::filesystem::remove_all(dataDir);
    return r;
}

const std::string kAssets = std::string("--assets ") + MOSSVALE_TEST_DATA;

TEST(Cli, RunsASceneForNFramesHeadless) {
    auto r = RunGame("--headless --frames 30 --scene Tiny " + kAssets);
    EXPECT_EQ(r.code, 0) << r.output;
}

TEST(Cli, HelpAndVersion) {
    auto help = RunGame("--help");
    EXPECT_EQ(help.code, 0);
    // Only the option names are checked, so the wording of the help can change freely.
    for (const char* s : {"--headless", "--data-dir", "--script", "--dump-state", "--autoplay",
                          "--screenshot", "--seed", "--cohort", "--host", "--frames"})
        EXPECT_NE(help.output.find(s), std::string::npos) << s;
    auto version = RunGame("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_NE(version.output.find("mossvale "), std::string::npos) << version.output;
}

TEST(Cli, MistakesExitNonZeroWithAClearMessage) {
    // Each case pairs a mistaken command line with text that the message must contain, so that the
    // user can tell which part was wrong.
    struct Case {
        std::string args;
        const char* expected;
    } cases[] = {
        {"--headless --frames 3 --scene Nowhere " + kAssets, "unknown scene \"Nowhere\""},
        {"--headless --bogus", "--bogus"},
        {"--headless --frames many", "--frames"},
        {"--headless --window 5x", "--window"},
        {"--headless --host sometimes", "--host"},
        {"--headless --script /no/such/file", "/no/such/file"},
        {"--headless --assets /no/such/dir", "no assets"},
    };
    for (const auto& c : cases) {
        auto r = RunGame(c.args);
        EXPECT_NE(r.code, 0) << c.args;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.args << "\n" << r.output;
    }
}

TEST(Cli, AnEmptyDataDirectoryIsRefusedNotTakenForTheDefault) {
    // RunGame gives a directory of its own; this run must not fall back on the real save.
    const std::string command = std::string(MOSSVALE_BINARY) + " --headless --data-dir '' 2>&1";
    FILE* p = popen(command.c_str(), "r");
    std::array<char, 4096> buf;
    std::string out;
    while (size_t got = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), got);
    const int status = pclose(p);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2);
    EXPECT_NE(out.find("--data-dir: an empty path"), std::string::npos) << out;
}

TEST(Cli, ProgressThatCouldNotBeSavedEndsTheRunWithAFailure) {
    // A file size limit stands in for a disk that fills up once the store is open.
    const auto dataDir =
        std::filesystem::temp_directory_path() / ("mossvale-cli-full-" + std::to_string(getpid()));
    std::filesystem::remove_all(dataDir);
    // Going over the file size limit normally kills a process with SIGXFSZ. The trap ignores that
    // signal, and an ignored signal stays ignored across exec, so the write fails with an error
    // the game can handle. In POSIX units of 512 bytes, 200 blocks are 102400 bytes. The exec puts
    // the game in the shell's place, so its own exit status comes back.
    const std::string command = "sh -c \"trap '' XFSZ; ulimit -f 200; exec " +
                                std::string(MOSSVALE_BINARY) + " --headless --seed 1 --autoplay 2" +
                                " --data-dir " + dataDir.string() + "\" 2>&1";
    FILE* p = popen(command.c_str(), "r");
    std::array<char, 4096> buf;
    std::string out;
    while (size_t got = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), got);
    const int status = pclose(p);
    std::filesystem::remove_all(dataDir);
    // The run ends with 1 here, while the empty data directory and the bad script lines in the
    // neighbouring tests end with 2.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    EXPECT_NE(out.find("telling the player that saving fails"), std::string::npos);
    // On a mismatch only the last 3000 characters are shown, since the expected message belongs to
    // the end of the run.
    EXPECT_NE(out.find("mossvale: the last save failed"), std::string::npos)
        << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
}

TEST(Cli, WithoutADisplayAWindowedRunSaysSo) {
    // Removing these variables makes the run fail to find a display even when the tests are
    // started from a desktop session. Unlike most runs here it leaves out --headless.
    FILE* p =
        popen(("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
               std::string(MOSSVALE_BINARY) + " --frames 1 --scene Tiny " + kAssets +
               " --data-dir /tmp/mossvale-cli-nodisplay-" + std::to_string(getpid()) + " 2>&1")
                  .c_str(),
              "r");
    std::string out;
    std::array<char, 4096> buf;
    while (size_t got = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), got);
    const int status = pclose(p);
    std::filesystem::remove_all("/tmp/mossvale-cli-nodisplay-" + std::to_string(getpid()));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(out.find("no display"), std::string::npos) << out;
    // The message must also name the option that gets round the problem.
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
}

TEST(Cli, TheTerminalGetsWarningsUnlessToldOtherwise) {
    const std::string level = "--headless --frames 30 --scene Tiny " + kAssets;
    // The two runs differ only in --verbose, so the info lines must come from that switch.
    EXPECT_EQ(RunGame(level).output.find("[info]"), std::string::npos);
    EXPECT_NE(RunGame(level + " --verbose").output.find("[info] assets: "), std::string::npos);
}

TEST(Cli, TheDrawingScreenSpeaksTheLocalesLanguage) {
    struct Case {
        // The text that must appear in the dumped state for this locale, and the other language's
        // text, which must not.
        const char *lang, *shown, *absent;
    } cases[] = {
        {"en_US.UTF-8", "Draw from the seat to the wheels", "从座位画到轮子连成车身"},
        {"zh_CN.UTF-8", "从座位画到轮子连成车身", "Draw from the seat to the wheels"},
    };
    for (const Case& c : cases) {
        const auto dump = std::filesystem::temp_directory_path() /
                          ("mossvale-lang-" + std::to_string(getpid()) + ".json");
        // LC_ALL and LC_MESSAGES take precedence over LANG, so they are removed first; otherwise
        // the tester's own locale could decide the language.
        const auto r = RunGame(std::string("--headless --frames 60 --dump-state ") + dump.string(),
                               std::string("env -u LC_ALL -u LC_MESSAGES LANG=") + c.lang + " ");
        ASSERT_EQ(r.code, 0) << r.output;
        std::ifstream in(dump);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find(c.shown), std::string::npos) << c.lang;
        // Catches a dump that holds both languages, which the check before it would let through.
        EXPECT_EQ(text.str().find(c.absent), std::string::npos) << c.lang;
        std::filesystem::remove(dump);
    }
}

TEST(Cli, ABadScriptLineFailsBeforeTheRun) {
    const auto script = std::filesystem::temp_directory_path() / "mossvale-bad-script.jsonl";
    // Not JSON at all, and a number no double holds.
    for (const char* bad : {"{\"t\":oops}", "{\"t\":1e400}"}) {
        SCOPED_TRACE(bad);
        FILE* f = fopen(script.c_str(), "w");
        fprintf(f, "{\"t\":0.1,\"quit\":true}\n%s\n", bad);
        fclose(f);
        auto r = RunGame("--headless --scene Tiny " + kAssets + " --script " + script.string());
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.output.find(script.string() + ":2"), std::string::npos) << r.output;
    }
    std::filesystem::remove(script);
}

TEST(Cli, ASecondProcessOnTheSameDataDirectoryIsRefused) {
    const auto dataDir =
        std::filesystem::temp_directory_path() / ("mossvale-cli-lock-" + std::to_string(getpid()));
    const std::string base = std::string(MOSSVALE_BINARY) + " --data-dir " + dataDir.string() +
                             " --headless --scene Tiny " + kAssets;
    // The shell starts the game in the background and prints its process id. The game's output
    // goes to /dev/null, so it does not hold the pipe open and reading the id does not wait for
    // the game. The huge frame count keeps it running until it is killed.
    FILE* first = popen((base + " --frames 100000000 >/dev/null 2>&1 & echo $!").c_str(), "r");
    char pid[32] = {};
    ASSERT_TRUE(fgets(pid, sizeof pid, first));
    pclose(first);
    // Wait until the first process holds the directory.
    for (int i = 0; i < 100 && !std::filesystem::exists(dataDir / "prefs.sqlite3"); ++i)
        usleep(50 * 1000);
    // By now the preferences file exists or 100 waits of 50 ms, about five seconds, have passed.
    // One frame is enough here, as the refusal is expected at start-up.
    FILE* second = popen((base + " --frames 1 2>&1").c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    while (size_t got = fread(buf.data(), 1, buf.size(), second)) out.append(buf.data(), got);
    const int status = pclose(second);
    // The id still ends with the newline that fgets keeps, which does no harm at the end of the
    // command. The first process is told to stop before the directory it holds is removed.
    std::system(("kill " + std::string(pid)).c_str());
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(out.find("in use by another Mossvale process"), std::string::npos) << out;
    std::filesystem::remove_all(dataDir);
}

}  // namespace
