// What the economy costs a level: Init fills four 10,000-entry price tables at every level
// load; the panel refresh formats four captions every 10 s; the offline check decodes the stored
// moment once per level and the saving routine encodes it once a second.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/platform/device_clock.h"
#include "engine/ui/graphic.h"
#include "game/economy/last_time_opened.h"
#include "game/economy/upgrade_button.h"
#include "game/economy/upgrade_manager.h"
#include "game/game_setup.h"

#include <benchmark/benchmark.h>

namespace mv {
namespace {

struct Panel {
    Engine engine;
    UpgradeManager* manager = nullptr;
    Panel() {
        AddGameSystems(engine);
        GameObject* root = engine.CreateGameObject("UpgradePanel");
        manager = root->AddComponent<UpgradeManager>();
        Ref<UpgradeButton>* slots[] = {&manager->btnInk, &manager->btnSpeed, &manager->btnHealth,
                                       &manager->btnOffline};
        for (auto* slot : slots) {
            GameObject* b = engine.CreateGameObject("Button", &root->transform());
            UpgradeButton* ub = b->AddComponent<UpgradeButton>();
            ub->levelCaption =
                engine.CreateGameObject("Level", &b->transform())->AddComponent<Text>();
            ub->priceCaption =
                engine.CreateGameObject("Price", &b->transform())->AddComponent<Text>();
            ub->inactiveBG =
                engine.CreateGameObject("Inactive", &b->transform())->AddComponent<Image>();
            *slot = ub;
        }
    }
};

void BM_UpgradeInit(benchmark::State& state) {
    Panel panel;
    for (auto _ : state) {
        panel.manager->Init();
        panel.manager->StopAllRoutines();
        benchmark::DoNotOptimize(panel.manager->pricesInk.data());
    }
}
BENCHMARK(BM_UpgradeInit)->Unit(benchmark::kMicrosecond);

void BM_UpgradePanelRefresh(benchmark::State& state) {
    Panel panel;
    for (auto _ : state) panel.manager->UpdateData();
}
BENCHMARK(BM_UpgradePanelRefresh)->Unit(benchmark::kMicrosecond);

void BM_LastTimeOpenedRoundTrip(benchmark::State& state) {
    const DeviceTime now = DeviceClock::Now();
    for (auto _ : state) {
        const std::string stored = EncodeLastTimeOpened(now);
        benchmark::DoNotOptimize(DecodeLastTimeOpened(stored));
    }
}
BENCHMARK(BM_LastTimeOpenedRoundTrip);

}  // namespace
}  // namespace mv

BENCHMARK_MAIN();
