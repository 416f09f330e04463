#include "engine/platform/main_loop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <utility>

namespace mv {
namespace {

// An unpaced loop (a virtual clock) runs frames for this long per display refresh.
constexpr double kUnpacedBudgetMs = 12.0;

MainLoop* running = nullptr;

void Finish() {
    emscripten_cancel_main_loop();
    MainLoop* loop = std::exchange(running, nullptr);
    const int code = loop->Finish();
    delete loop;
    // The page learns how the game ended (tests wait for it).
    EM_ASM(
        {
            if (Module.onGameExit) Module.onGameExit($0);
        },
        code);
}

// Runs this refresh's frames; false when the game is done.
bool Frames() {
    if (running->paced()) return running->Frame();
    const double start = emscripten_get_now();
    do {
        if (!running->Frame()) return false;
    } while (emscripten_get_now() - start < kUnpacedBudgetMs);
    return true;
}

void Tick(void*) {
    if (!running) return;
    if (!Frames()) return Finish();
    // The page measures start-up to here (the first frame is on screen once this returns).
    static bool first = true;
    if (std::exchange(first, false))
        EM_ASM({
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
}

}  // namespace

int RunMainLoop(std::unique_ptr<MainLoop> loop) {
    running = loop.release();
    // Never returns: the browser calls Tick at each refresh from here on. With wasm exceptions
    // this unwinds the caller's stack, which is why nothing the frames need may live on it.
    emscripten_set_main_loop_arg(Tick, nullptr, 0, 1);
    return 0;
}

}  // namespace mv
