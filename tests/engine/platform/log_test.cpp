#include "engine/platform/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/engine/platform/temp_dir.h"

namespace mv {
namespace {

std::string Read(const std::string& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Log, EachStartBeginsAFreshDatedFileAndKeepsThreeBeforeIt) {
    test::TempDir dir;
    const std::string file = dir.File("mossvale.log");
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
    setenv("SPDLOG_LEVEL", "warn", 1);
    log::Init(dir.File("b.log"), log::Terminal::Quiet);
    log::Info("an info line");
    log::Warn("a warning");
    spdlog::default_logger()->flush();
    unsetenv("SPDLOG_LEVEL");
    log::Init();
    EXPECT_NE(Read(dir.File("a.log")).find("a debug line"), std::string::npos);
    const std::string b = Read(dir.File("b.log"));
    EXPECT_EQ(b.find("an info line"), std::string::npos) << b;
    EXPECT_NE(b.find("a warning"), std::string::npos) << b;
}

}  // namespace
}  // namespace mv
