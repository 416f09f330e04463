#pragma once
// One place that puts the engine's systems and every registered type together, for the app, the
// tools and the tests alike.

#include "engine/core/engine.h"

namespace mv {

// Registers every engine and game component type with its fields and operations. Idempotent.
void RegisterGameTypes();

struct SystemOptions {
    bool audioDevice = false;  // false: silent on purpose (headless, tests)
    bool devAids = false;      // --dev
};

// Input, physics, tweens, UI and audio, in frame order. A script runner goes before them and
// the renderer after them; the app adds those.
void AddGameSystems(Engine& engine, const SystemOptions& options = {});

}  // namespace mv
