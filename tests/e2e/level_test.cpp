// A whole level headless, played the way a person would: a stroke over the seat and the wheels,
// the fight button, a drag forward; then the record shows the result.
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

// Empties the directory, plays the script there with the given seed and returns the state dumped
// at the end. Script, saved data, dumps and output all stay under dir, so no run starts from an
// earlier one's record.
nlohmann::json PlayScriptedLevel(const fs::path& dir, int seed) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ifstream in(std::string(MOSSVALE_TEST_DATA) + "/level_script.jsonl");
    std::stringstream text;
    text << in.rdbuf();
    std::string script = text.str();
    const std::string mark = "@DUMP@";
    // Only the first mark is replaced, and the script must contain one: with none, find returns
    // npos and replace throws std::out_of_range.
    script.replace(script.find(mark), mark.size(), (dir / "mid.json").string());
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the game opens it.
    std::ofstream(dir / "level.jsonl") << script;
    const std::string command = std::string(MOSSVALE_BINARY) + " --headless --seed " +
                                std::to_string(seed) + " --data-dir " + (dir / "data").string() +
                                " --script " + (dir / "level.jsonl").string() + " --dump-state " +
                                (dir / "end.json").string() + " > " + (dir / "out.txt").string() +
                                " 2>&1";
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream dump(dir / "end.json");
    // With exceptions turned off, an absent or broken dump gives a discarded value, for which
    // is_object() is false.
    return nlohmann::json::parse(dump, nullptr, false);
}

TEST(Level, AScriptedLevelEndsWithAResultAndTheRecordCountsIt) {
    const fs::path dir = fs::temp_directory_path() / ("mossvale-level-" + std::to_string(getpid()));
    const nlohmann::json end = PlayScriptedLevel(dir, 1);
    ASSERT_TRUE(end.is_object()) << "no state dump";
    const std::string state = end["state"];
    ASSERT_TRUE(state == "win" || state == "gameover") << state;
    // The record sits in the dump as a string holding JSON, so it needs a parse of its own.
    const auto stored = nlohmann::json::parse(end["stored"].get<std::string>());
    EXPECT_EQ(stored["gamesPlayed"], 1);
    if (state == "win") {
        EXPECT_EQ(stored["gamesWin"], 1);
        EXPECT_EQ(end["coins"], 50) << "the win screen pays the first tier";
        EXPECT_EQ(stored["Coins"], 50);
    } else {
        EXPECT_EQ(stored["gamesWin"], 0);
    }
    fs::remove_all(dir);
}

TEST(Level, TheSameSeedAndScriptGiveTheSameState) {
    const fs::path a = fs::temp_directory_path() / ("mossvale-det-a-" + std::to_string(getpid()));
    const fs::path b = fs::temp_directory_path() / ("mossvale-det-b-" + std::to_string(getpid()));
    // Each run has its own directory, and the whole dumps are compared, so any field that varied
    // with the path or the wall clock would fail this test.
    const nlohmann::json first = PlayScriptedLevel(a, 7);
    const nlohmann::json second = PlayScriptedLevel(b, 7);
    EXPECT_EQ(first, second);
    fs::remove_all(a);
    fs::remove_all(b);
}

}  // namespace
