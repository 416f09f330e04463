#pragma once
// The command line of the game: every switch people and tests use.

#include <cstdint>
#include <optional>
#include <string>

namespace mv::app {

struct Options {
    bool headless = false;
    std::string dataDir;  // empty: the default data directory
    std::string assets;   // empty: next to the binary, then the source tree
    uint64_t seed = 0;    // 0: from the clock
    bool seedGiven = false;
    std::optional<std::string> cohort;  // none: the stored setting decides
    std::string channel = "NONE";
    std::string host;  // auto | sim | off; empty picks the default for the mode
    std::string geoEndpoint;
    int autoplay = 0;
    std::string balance;  // a file of balance matches to play
    std::string script;
    std::string dumpState;
    std::string screenshot;
    int64_t frames = -1;  // -1: run until quit
    std::string scene;    // empty: the game's first scene
    int windowWidth = 540;
    int windowHeight = 960;
    bool windowGiven = false;  // --window: else the remembered or fitted window
    bool dev = false;
    bool fpsReport = false;
    bool memoryLog = false;
    bool verbose = false;  // every log line on the terminal too
    bool quiet = false;    // only errors on the terminal
};

// Parses argv. Returns an exit code when the program should stop at once (--help, --version,
// a bad switch), after printing what it has to say.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace mv::app
