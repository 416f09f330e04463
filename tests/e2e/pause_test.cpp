// Escape in the middle of a fight, as a person presses it: the fight stops where it is and goes
// on from there when Escape is pressed again.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

nlohmann::json Read(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(Pause, EscapeMidFightFreezesTheFightAndEscapeAgainResumesIt) {
    const fs::path dir = fs::temp_directory_path() / ("mossvale-pause-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The scripted level's stroke and fight button, then a drag forward held down.
    std::ifstream in(std::string(MOSSVALE_TEST_DATA) + "/level_script.jsonl");
    std::stringstream script;
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"dump\"") != std::string::npos) break;
        script << line << "\n";
    }
    auto dump = [&](double t, const char* name) {
        script << R"({"t": )" << t << R"(, "dump": ")" << (dir / name).string() << "\"}\n";
    };
    script << R"({"t": 6.5, "key": "Escape"})"
           << "\n";
    dump(6.7, "paused-a.json");
    dump(8.7, "paused-b.json");
    script << R"({"t": 8.8, "key": "Escape"})"
           << "\n";
    dump(9.8, "resumed.json");
    script << R"({"t": 9.9, "quit": true})"
           << "\n";
    std::ofstream(dir / "pause.jsonl") << script.str();

    const std::string command = std::string(MOSSVALE_BINARY) + " --headless --seed 1 --data-dir " +
                                (dir / "data").string() + " --script " +
                                (dir / "pause.jsonl").string() + " > " +
                                (dir / "out.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto a = Read(dir / "paused-a.json"), b = Read(dir / "paused-b.json"),
               resumed = Read(dir / "resumed.json");
    ASSERT_TRUE(a.is_object() && b.is_object() && resumed.is_object());
    EXPECT_EQ(a["state"], "play") << "paused during the fight";
    EXPECT_TRUE(a["paused"]);
    EXPECT_TRUE(b["paused"]);
    // Two seconds later nothing has moved and no game time has passed.
    EXPECT_EQ(a["time"], b["time"]);
    EXPECT_EQ(a["state"], b["state"]);
    EXPECT_EQ(a["carts"], b["carts"]);
    EXPECT_FALSE(resumed["paused"]);
    EXPECT_GT(resumed["time"].get<double>(), b["time"].get<double>() + 0.9);
    EXPECT_NE(resumed["carts"], b["carts"]) << "the fight goes on";
    fs::remove_all(dir);
}

}  // namespace
