#pragma once
// One place that puts the engine's systems and every registered type together, for the app, the
// tools and the tests alike.

#include "engine/core/engine.h"

namespace mv {

// Registers every engine and game component type with its fields and operations. Idempotent.
// Each folder writes its types' tables in its own <folder>_types.cpp, inside its one
// Register...Types(); no type registers itself. A table is the whole description of its type for
// files and clones: Instantiate copies the fields in the table and no others, so a field left out
// of a table is reset to its default in every clone.
void RegisterGameTypes();

struct SystemOptions {
    bool audioDevice = false;  // false: silent on purpose (headless, tests)
    bool devAids = false;      // --dev
};

// Input, physics, tweens, UI and audio, in frame order. A script runner goes before them and
// the renderer after them; the app adds those.
void AddGameSystems(Engine& engine, const SystemOptions& options = {});

}  // namespace mv
