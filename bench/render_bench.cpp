// One frame of a busy scene at 540 × 960 through the real renderer (run it with
// SDL_VIDEODRIVER=offscreen, or under xvfb-run): 150 meshes, a line of 80 points and 40 overlay
// quads and texts. Reports frame-time percentiles (the GPU's work included: each frame ends with
// glFinish) and our own CPU time per frame, which leaves out the GL driver: gathering the scene,
// matrices, batches and text layout, before the first GL call.
//
// MOSSVALE_BENCH_SHOT=file.png saves the last frame.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/draw2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace mv;

// Measures whole frames of a fixed scene drawn through the render system into a window. The scene
// is built once, but the overlay list is filled again before each frame, in the warm-up as well as
// in the timed loop. Each timed pass records the wall time up to the end of glFinish, plus the
// build and submit times the renderer reports for that frame. The samples are reduced to
// percentiles after the loop, so sorting and the optional screenshot cost the frames nothing.
void BuildScene(Engine& engine) {
    GameObject* camObj = engine.CreateGameObject("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform().SetPosition({0.f, 9.f, -32.f});
    camObj->transform().SetEulerAngles({15.f, 0.f, 0.f});
    camObj->AddComponent<Camera>()->fieldOfView = 60.f;

    const char* kinds[] = {"box", "cylinder", "sphere", "capsule", "box"};
    for (int i = 0; i < 150; ++i) {
        GameObject* g = engine.CreateGameObject("Piece");
        // Fifteen columns by ten rows: x runs from -14 to 14 and y from -4 to 14, while z cycles
        // through 0, 2 and 4 by row.
        const int col = i % 15, row = i / 15;
        g->transform().SetPosition({-14.f + 2.f * col, -4.f + 2.f * row, 2.f * (row % 3)});
        g->transform().SetEulerAngles({10.f * i, 7.f * i, 0.f});
        // Every seventh piece, 22 in all, is mirrored in x, which reverses the winding of its
        // triangles.
        g->transform().SetLocalScale({i % 7 == 0 ? -1.f : 1.f, 1.f, 1.f});
        auto* r = g->AddComponent<MeshRenderer>();
        // "box" is listed twice, so there are 60 boxes and 30 of each other kind.
        r->mesh = kinds[i % 5];
        r->material().SetColor(HSVToRGB(static_cast<float>(i % 12) / 12.f, 0.7f, 0.95f));
    }
    auto* line = engine.CreateGameObject("Stroke")->AddComponent<LineRenderer>();
    // The count is set first because the loop below fills the points by index.
    line->SetPositionCount(80);
    for (int i = 0; i < 80; ++i)
        line->SetPosition(i, {-12.f + 0.3f * i, 2.f * std::sin(0.2f * i) - 6.f, -3.f});
    line->startWidth = line->endWidth = 0.25f;
    line->color = Color(1.f, 0.9f, 0.2f);
}

void FillOverlay() {
    OverlayDrawList& list = OverlayDrawList::Current();
    for (int i = 0; i < 20; ++i) {
        OverlayQuad q;
        // Four columns and five rows. The last column is centred at 480, so its 120-wide quads end
        // exactly at 540, the width of the view.
        q.center = {60.f + 140.f * (i % 4), 120.f + 90.f * (i / 4)};
        q.size = {120.f, 60.f};
        q.color = Color(0.2f, 0.2f, 0.25f, 0.85f);
        q.sprite = i % 2 ? "roundrect" : "";
        q.fill = i % 3 == 0 ? 0.5f : 1.f;
        list.Add(q);
        OverlayText t;
        t.center = q.center;
        t.size = q.size;
        t.text = i % 2 ? "金币 " + std::to_string(100 * i) : "等级 " + std::to_string(i);
        t.fontSize = 28.f;
        t.color = Color::White();
        list.Add(t);
    }
}

// Takes its own copy to sort, so the caller's samples keep their order. The index is p × size: of
// 300 samples, 0.5 picks index 150 and 0.9 picks 270. The clamp keeps p = 1 inside the array, and
// an empty list gives 0.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    return v[i];
}

void BM_RenderFrame150Meshes(benchmark::State& state) {
    std::string error;
    WindowOptions options;
    // With vsync on, frame times would include the wait for the display.
    options.vsync = false;
    auto window = Window::Create(options, error);
    if (!window) {
        state.SkipWithError(("no GL window: " + error).c_str());
        return;
    }
    // Declared after the window so that it is destroyed first; the render system is handed only a
    // raw pointer to that window.
    Engine engine;
    auto* render = engine.AddSystem<RenderSystem>(engine, window.get());
    BuildScene(engine);
    for (int i = 0; i < 5; ++i) {  // shaders compile and glyphs rasterise in the first frames
        FillOverlay();
        engine.Frame();
        glFinish();
    }

    std::vector<double> frame, build, submit;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        FillOverlay();
        engine.Frame();
        glFinish();
        frame.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
        // Read straight after the frame, since lastStats() describes the latest one; seconds
        // become milliseconds.
        build.push_back(render->lastStats().buildSeconds * 1e3);
        submit.push_back(render->lastStats().submitSeconds * 1e3);
    }
    state.counters["frame_p50_ms"] = Percentile(frame, 0.5);
    state.counters["frame_p90_ms"] = Percentile(frame, 0.9);
    state.counters["frame_p99_ms"] = Percentile(frame, 0.99);
    state.counters["own_cpu_p50_ms"] = Percentile(build, 0.5);
    state.counters["own_cpu_p99_ms"] = Percentile(build, 0.99);
    state.counters["gl_submit_p50_ms"] = Percentile(submit, 0.5);
    state.counters["msaa"] = render->msaaSamples();
    // Unlike the percentiles, this count comes from the last frame alone.
    state.counters["mesh_draws"] = render->lastStats().meshDraws;
    if (const char* shot = std::getenv("MOSSVALE_BENCH_SHOT"))
        if (!render->SaveScreenshot(shot, error)) state.SkipWithError(error.c_str());
}
// The fixed count keeps the percentiles comparable between runs: with 300 samples, p99 is the
// third slowest frame.
BENCHMARK(BM_RenderFrame150Meshes)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
