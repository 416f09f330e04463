// The UI's share of a frame: layout, the pointer test and filling the overlay draw list for a
// screen of 40 elements (four layers of a panel, three labelled buttons, a slider with its fill).
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"

#include <benchmark/benchmark.h>

namespace {

using namespace mv;

// The anchor is the parent's centre, so `pos` is an offset from there. The component is added
// before the caller's Image or Text, which share the same object.
GameObject* Rect(Engine& e, GameObject* parent, Vec2 pos, Vec2 size) {
    GameObject* g = e.CreateGameObject("e", &parent->transform());
    g->AddComponent<RectTransform>()->SetAnchoredRect(Vec2(0.5f), pos, size);
    return g;
}

// Each layer adds one panel, three buttons with a label each, a bar with its fill and one line of
// text: 1 + 6 + 2 + 1 = 10, so four layers give 40. The canvas itself is not counted.
int BuildScreen(Engine& e) {
    GameObject* canvas = e.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    int elements = 0;
    for (int layer = 0; layer < 4; ++layer) {
        GameObject* panel = Rect(e, canvas, {0, 0}, {1000, 1800});
        panel->AddComponent<Image>()->color.a = 0.2f;
        ++elements;
        for (int b = 0; b < 3; ++b) {
            // Layers are shifted by 40 so their buttons overlap without coinciding: the first
            // button sits at -600 in layer 0 and at -480 in layer 3.
            GameObject* button = Rect(e, panel, {0, -600.f + 300.f * b + 40.f * layer}, {400, 150});
            button->AddComponent<Image>();
            button->AddComponent<Button>();
            Rect(e, button, {0, 0}, {400, 150})->AddComponent<Text>()->text = "等级 3";
            elements += 2;
        }
        GameObject* bar = Rect(e, panel, {0, 700}, {800, 40});
        bar->AddComponent<Image>();
        Rect(e, bar, {0, 0}, {800, 40})->AddComponent<Image>();
        bar->AddComponent<Slider>()->SetValue(0.5f);
        elements += 2;
        for (int t = 0; t < 1; ++t) {
            Rect(e, panel, {0, 800}, {600, 80})->AddComponent<Text>()->text = "金币 1200";
            ++elements;
        }
    }
    return elements;
}

// BeginFrame (layout, what the pointer is over, presses) and Render (layout, draw list).
void BM_UiFrameOf40Elements(benchmark::State& state) {
    Engine engine;
    engine.AddSystem<InputSystem>(engine);
    auto* ui = engine.AddSystem<UiSystem>(engine);
    state.counters["elements"] = BuildScreen(engine);
    // The pointer is placed and one whole frame run before timing, so first-frame work stays out
    // of the measured loop.
    InputFeed::PointerMove({270, 480});
    engine.Frame();
    // One list serves every iteration; clearing it at the end of each keeps items from piling up
    // and making later iterations dearer.
    OverlayDrawList list;
    for (auto _ : state) {
        ui->BeginFrame();
        ui->BuildDrawList(list);
        benchmark::DoNotOptimize(list.items().data());
        list.Clear();
    }
}
BENCHMARK(BM_UiFrameOf40Elements)->Unit(benchmark::kMicrosecond);

void BM_PointerOverUi(benchmark::State& state) {
    // No system is added and no frame runs here, so the loop times only the ray test on the screen
    // as built.
    Engine engine;
    BuildScreen(engine);
    for (auto _ : state) benchmark::DoNotOptimize(EventSystem::RaycastAt({270, 480}));
}
BENCHMARK(BM_PointerOverUi)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
