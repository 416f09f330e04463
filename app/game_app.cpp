#include "app/game_app.h"

#include "engine/core/engine.h"
#include "engine/platform/log.h"

#include <chrono>
#include <iostream>

namespace mv::app {

int RunGame(const Options& options) {
    log::Init();
    EngineOptions engineOptions;
    engineOptions.virtualClock = options.headless;
    engineOptions.seed =
        options.seedGiven
            ? options.seed
            : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Engine engine(engineOptions);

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
    return 0;
}

}  // namespace mv::app
