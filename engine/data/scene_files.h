#pragma once
// Scene files: <asset root>/Scenes/<name>.json in the scene format of content_file.h.

#include "engine/core/engine.h"

namespace mv {

// Lets the engine load scenes it has no builder for from scene files under Resources::Root().
void InstallSceneFiles(Engine& engine);

}  // namespace mv
