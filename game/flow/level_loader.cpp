#include "game/flow/level_loader.h"

#include "engine/core/engine.h"
#include "engine/platform/log.h"

#include <algorithm>
#include <iterator>

namespace mv {

void LevelLoader::Start() {
    LoadLevel(1);
}

void LevelLoader::LoadLevel(int sceneIndex) {
    if (sceneIndex < 0 || sceneIndex >= static_cast<int>(std::size(kScenes))) {
        log::Error("LevelLoader: no scene with build index {0}", sceneIndex);
        return;
    }
    // Scenes build within one frame here; the load completes at the end of this frame.
    engine().LoadScene(kScenes[sceneIndex]);
    loading_ = true;
    progress_ = 0.f;
}

void LevelLoader::Update() {
    if (!loading_) return;
    log::Info("{0}", std::clamp(progress_ / 0.9f, 0.f, 1.f));
}

}  // namespace mv
