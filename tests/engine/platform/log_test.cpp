/*
 * Checks what reaches the log: which lines pass the level, how files rotate from one start to the
 * next, and how the text of a line is made fit to print. The file tests call Init with a temporary
 * file, flush, and read the file back; they end with a plain Init so that later tests do not write
 * to it. The text tests collect lines in memory with a Capture instead. The logger is shared by
 * the process, so each test has to leave it in its default state.
 */
#include "engine/platform/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/engine/platform/temp_dir.h"

namespace mv {
namespace {

// A file that cannot be opened reads as empty text, so a check that some text is absent means
// little without another that finds the text it expects.
std::string Read(const std::string& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Log, EachStartBeginsAFreshDatedFileAndKeepsThreeBeforeIt) {
    test::TempDir dir;
    const std::string file = dir.File("mossvale.log");
    // Five starts for four files: run 5 ends up in mossvale.log, run 4 in mossvale.1.log, run 2 in
    // mossvale.3.log, and run 1 is dropped.
    for (int run = 1; run <= 5; ++run) {
        log::Init(file, log::Terminal::Quiet);
        log::Debug("run {0} detail", run);
        log::Info("run {0} started", run);
        spdlog::default_logger()->flush();
    }
    log::Init();  // lets go of the file

    const std::string current = Read(file);
    EXPECT_NE(current.find("run 5 started"), std::string::npos) << current;
    EXPECT_EQ(current.find("run 4"), std::string::npos) << current;
    EXPECT_EQ(current.find("detail"), std::string::npos) << "debug lines are not logged by default";
    EXPECT_TRUE(std::regex_search(current, std::regex(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
        << current;
    EXPECT_NE(Read(dir.File("mossvale.1.log")).find("run 4 started"), std::string::npos);
    EXPECT_NE(Read(dir.File("mossvale.3.log")).find("run 2 started"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.File("mossvale.4.log")));
}

TEST(Log, SpdlogLevelDecidesWhatIsLogged) {
    test::TempDir dir;
    setenv("SPDLOG_LEVEL", "debug", 1);
    log::Init(dir.File("a.log"), log::Terminal::Quiet);
    log::Debug("a debug line");
    spdlog::default_logger()->flush();
    // The variable is changed before the next Init, since the level is taken up at Init; the first
    // file stays at debug level and the second at warn.
    setenv("SPDLOG_LEVEL", "warn", 1);
    log::Init(dir.File("b.log"), log::Terminal::Quiet);
    log::Info("an info line");
    log::Warn("a warning");
    spdlog::default_logger()->flush();
    // Removed before the last Init, so the default level is back for the tests that follow.
    unsetenv("SPDLOG_LEVEL");
    log::Init();
    EXPECT_NE(Read(dir.File("a.log")).find("a debug line"), std::string::npos);
    const std::string b = Read(dir.File("b.log"));
    EXPECT_EQ(b.find("an info line"), std::string::npos) << b;
    EXPECT_NE(b.find("a warning"), std::string::npos) << b;
}

// Text from outside (a reply, a host message, a record) may hold characters that rewrite a
// terminal line, reverse the text around them, or are not UTF-8.
TEST(Log, ControlAndBidiCharactersAndBadUtf8AreWrittenAsEscapes) {
    struct Case {
        const char* what;
        std::string text, logged;
    } cases[] = {
        {"plain text and Chinese stay", "当前城市 Hangzhou\tok", "当前城市 Hangzhou\tok"},
        {"C1 control (CSI)",
         "city\xC2\x9B"
         "2J",
         "city\\u{9b}2J"},
        {"right-to-left override",
         "city\xE2\x80\xAE"
         "gnp.exe",
         "city\\u{202e}gnp.exe"},
        {"a line feed forging a line", "a\n[error] forged", "a\\u{a}[error] forged"},
        {"escape and delete", "\x1b[31mred\x7f", "\\u{1b}[31mred\\u{7f}"},
        {"bytes that are not UTF-8", "ok\xFF\xC3(", "ok\\x{ff}\\x{c3}("},
        {"an overlong slash", "\xC0\xAF", "\\x{c0}\\x{af}"},
        {"a surrogate", "\xED\xA0\x80", "\\x{ed}\\x{a0}\\x{80}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log::Capture lines;
        log::Info("reply: {0}", c.text);
        // The text with a line feed must also give a single line.
        ASSERT_EQ(lines.Lines().size(), 1u);
        EXPECT_EQ(lines.Lines()[0], "reply: " + c.logged);
    }
}

TEST(Log, AHugeLineIsCutAndSaysHowLongItWas) {
    log::Capture lines;
    log::Info("loaded: {0}", std::string(50'000'000, 'x'));
    ASSERT_EQ(lines.Lines().size(), 1u);
    const std::string line = lines.Lines()[0];
    // The 64 bytes leave room for the note on the full length, which counts the prefix: 8 bytes of
    // "loaded: " plus 50,000,000 make 50000008.
    EXPECT_LE(line.size(), log::kMaxLineBytes + 64);
    EXPECT_NE(line.find("(50000008 bytes in all)"), std::string::npos) << line.substr(4000);
}

}  // namespace
}  // namespace mv
