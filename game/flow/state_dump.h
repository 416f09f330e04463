#pragma once
// A JSON snapshot of the running game for tests and tools (--dump-state, the script's "dump").
// The keys are a public format: state, coins, record, stored, cohort, flags, level, upgrades,
// ink, layers, carts.

#include "engine/core/engine.h"

#include <nlohmann/json.hpp>

#include <string>

namespace mv {

nlohmann::ordered_json DumpGameState(Engine& engine);
// Writes the snapshot; false (and a log line) when the file cannot be written.
bool WriteGameState(Engine& engine, const std::string& file);

}  // namespace mv
