// Reload of the real game scene from its file, as "restart" and "next level" do: the old
// scene's objects go, the new ones are built and woken, and the first frame builds the level
// (the carts, the opponent, the camera). Set up as the headless game is.
#include "engine/core/engine.h"
#include "engine/data/resources.h"
#include "engine/data/scene_files.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/render/render_system.h"
#include "engine/ui/animator.h"
#include "game/game_setup.h"
#include "services/analytics/recording_analytics.h"
#include "services/host/desktop_host.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

const std::filesystem::path kAssets = MOSSVALE_SOURCE_ASSETS;

// `cached`: opponent carts put in the template cache first, as a long session meets them.
void ReloadGameScene(benchmark::State& state, int cached) {
    mv::log::Capture quiet;
    mv::PlayerPrefs::Install(mv::MakeMemoryPreferences());
    mv::InstallRecordingAnalytics();
    mv::Resources::SetRoot(kAssets);
    mv::Engine engine;
    mv::InstallSceneFiles(engine);
    mv::Animator::SetClipRoot(kAssets);
    mv::AddGameSystems(engine);
    engine.AddSystem<mv::RenderSystem>(engine, nullptr);
    mv::InstallDesktopHost(engine, mv::HostMode::Auto);
    std::string error;
    // The loading scene first, as at start-up: what it leaves behind lives across reloads.
    if (!engine.LoadSceneNow("Loading", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 600 && engine.activeSceneName() != "Game"; ++i) engine.Frame();
    if (engine.activeSceneName() != "Game") {
        state.SkipWithError("the loading scene never opened the game scene");
        return;
    }
    engine.Frame();
    for (int n = 0; n < cached; ++n)
        if (!mv::Resources::LoadTemplate("Prefabs/Enemies/EnemyCart_" + std::to_string(n))) {
            state.SkipWithError("an opponent cart is missing");
            return;
        }
    for (auto _ : state) {
        if (!engine.LoadSceneNow("Game", error)) state.SkipWithError(error.c_str());
        engine.Frame();
    }
    state.counters["objects"] = static_cast<double>(engine.objectCount());
    state.counters["templates"] = static_cast<double>(engine.templateCount());
}
void BM_ReloadGameScene(benchmark::State& state) {
    ReloadGameScene(state, 0);
}
BENCHMARK(BM_ReloadGameScene)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same after a long session has met all 234 opponents: a reload must cost the same.
void BM_ReloadWithEveryOpponentCached(benchmark::State& state) {
    ReloadGameScene(state, 234);
}
BENCHMARK(BM_ReloadWithEveryOpponentCached)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
