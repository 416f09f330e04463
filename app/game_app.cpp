#include "app/game_app.h"

#include "engine/core/engine.h"
#include "engine/data/resources.h"
#include "engine/data/scene_files.h"
#include "engine/input/input_script.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/platform/preferences.h"
#include "game/game_setup.h"
#include "services/analytics/desktop_analytics.h"

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <iostream>

namespace mv::app {
namespace {

std::filesystem::path BinaryDirectory() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : self.parent_path();
}

// --assets, else "assets" next to the binary (an installed game), else the source tree's.
std::filesystem::path AssetRoot(const Options& o) {
    if (!o.assets.empty()) return o.assets;
    auto beside = BinaryDirectory() / "assets";
    if (std::filesystem::is_directory(beside)) return beside;
    return MOSSVALE_SOURCE_ASSETS;
}

uint64_t Seed(const Options& o) {
    if (o.seedGiven) return o.seed;
    return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
           static_cast<uint64_t>(getpid());
}

}  // namespace

int RunGame(const Options& options) {
    std::string dataDir;
    try {
        dataDir = options.dataDir.empty() ? DefaultDataDirectory() : options.dataDir;
        EnsureDirectory(dataDir);
    } catch (const std::exception& e) {
        std::cerr << "mossvale: " << e.what() << "\n";
        return 1;
    }
    log::Init(PathIn(dataDir, kLogFileName));

    try {
        PlayerPrefs::Install(OpenSqlitePreferences(dataDir));
    } catch (const PreferencesError& e) {
        std::cerr << "mossvale: " << e.what() << "\n";
        return 1;
    }
    Analytics::Install(std::make_unique<DesktopAnalytics>(dataDir, options.cohort));

    const auto assets = AssetRoot(options);
    if (!std::filesystem::is_directory(assets)) {
        std::cerr << "mossvale: no assets at " << assets << " (use --assets DIR)\n";
        return 1;
    }
    Resources::SetRoot(assets);

    std::vector<ScriptCommand> script;
    if (!options.script.empty()) {
        try {
            script = LoadInputScript(options.script);
        } catch (const std::exception& e) {
            std::cerr << "mossvale: " << e.what() << "\n";
            return 2;
        }
    }

    EngineOptions engineOptions;
    engineOptions.virtualClock = options.headless;
    engineOptions.seed = Seed(options);
    Engine engine(engineOptions);
    InstallSceneFiles(engine);
    if (!options.script.empty())
        engine.AddSystem<InputScriptSystem>(engine, std::move(script), ScriptHooks{});
    SystemOptions systems;
    systems.audioDevice = !options.headless;
    AddGameSystems(engine, systems);

    const std::string scene = options.scene.empty() ? "Loading" : options.scene;
    std::string error;
    if (!engine.LoadSceneNow(scene, error)) {
        std::cerr << "mossvale: " << error << "\n";
        return 1;
    }
    for (int64_t frame = 0; !engine.quitRequested(); ++frame) {
        if (options.frames >= 0 && frame >= options.frames) break;
        engine.Frame();
    }
    PlayerPrefs::Save();
    return 0;
}

}  // namespace mv::app
