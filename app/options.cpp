/*
 * Binds the command line's switches to the caller's options with CLI11, parses once, then makes
 * the checks the library's validators do not cover. The cohort and the window size go through
 * local strings first, because one needs a presence test and the other a split into two numbers.
 * An empty result means carry on; a number is the exit code, and by then the message has been
 * printed.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <regex>

namespace mv::app {

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{
        "Mossvale is a casual physics game. The player draws a cart with limited ink, then it "
        "fights an opponent's cart across an arena."};
    cli.set_version_flag("--version", std::string("mossvale ") + MOSSVALE_VERSION);
    cli.add_flag("--headless", o.headless, "No window, no audio device, virtual clock");
    cli.add_option("--data-dir", o.dataDir, "Where saves and settings live");
    cli.add_option("--assets", o.assets, "Where the game's assets are");
    cli.add_option("--seed", o.seed, "Seed of the random generator");
    std::string cohort;
    cli.add_option("--cohort", cohort, "Experiment cohort of the analytics stand-in");
    // The help text shows the value the field holds at this moment, NONE for fresh options.
    cli.add_option("--channel", o.channel, "Distribution channel the host reports")
        ->capture_default_str();
    cli.add_option("--host", o.host,
                   "Host stand-in: desktop (the default in a window) shows a video with its "
                   "countdown, sim also the phone's advertising placeholders, auto pays every "
                   "video at once, off never answers")
        ->check(CLI::IsMember({"auto", "desktop", "sim", "off"}));
    cli.add_option("--geo-endpoint", o.geoEndpoint, "Base URL of the geolocation service");
    cli.add_option("--autoplay", o.autoplay, "A built-in player plays N levels in a row")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--balance", o.balance,
                   "Play the balance matches of FILE (lines 'shape drive level rep'), one "
                   "result line each")
        ->check(CLI::ExistingFile);
    cli.add_option("--script", o.script, "Timed input, one JSON object a line")
        ->check(CLI::ExistingFile);
    cli.add_option("--dump-state", o.dumpState, "Write a JSON snapshot of the game at exit");
    cli.add_option("--screenshot", o.screenshot, "Save the frame as PNG and quit");
    // The check applies only to a value that is typed in, so the default of -1 stands while an
    // explicit -1 is refused.
    cli.add_option("--frames", o.frames, "Quit after N frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--scene", o.scene, "Scene to open instead of the loading scene");
    std::string window;
    cli.add_option(
        "--window", window,
        "Window size in points, WxH (default: the last window, else 9:16 fitting the display)");
    cli.add_flag("--dev", o.dev, "Development aids: shortcuts, authoring operations, overlay");
    cli.add_flag("--fps-report", o.fpsReport,
                 "Print frame-time percentiles and when the first frame was drawn at exit");
    cli.add_flag("--memory-log", o.memoryLog,
                 "Print resident memory at every scene load and its peak at exit");

    // The pointer is kept so that --quiet can exclude this flag; giving both is a parse error.
    auto* verbose = cli.add_flag("--verbose,-v", o.verbose,
                                 "Also print the log's information lines on the terminal");
    cli.add_flag("--quiet,-q", o.quiet, "Print only errors on the terminal")->excludes(verbose);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version requests arrive here as exceptions too; exit() prints their text and
        // returns 0, and for real errors a nonzero code.
        return cli.exit(e);
    }
    // An empty path would quietly mean the default directory: the real save.
    if (cli.count("--data-dir") > 0 && o.dataDir.empty()) {
        std::cerr << "--data-dir: an empty path names no directory\n";
        return 2;
    }
    // Tells an explicit --seed 0 from no switch at all, since both leave the seed at 0.
    o.seedGiven = cli.count("--seed") > 0;
    if (cli.count("--cohort") > 0) o.cohort = cohort;
    if (!window.empty()) {
        std::smatch m;
        // Two to five digits a side keep std::stoi within range. 540x960 gives 540 and 960; 9x960
        // and 540X960 are refused.
        std::regex size("^([0-9]{2,5})x([0-9]{2,5})$");
        if (!std::regex_match(window, m, size)) {
            std::cerr << "--window: expected WxH such as 540x960, got '" << window << "'\n";
            return 2;
        }
        o.windowWidth = std::stoi(m[1]);
        o.windowHeight = std::stoi(m[2]);
        o.windowGiven = true;
    }
    return std::nullopt;
}

}  // namespace mv::app
