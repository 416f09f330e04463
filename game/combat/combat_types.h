#pragma once
// Registers the driving and rider component types (fields and operations).

namespace mv {

void RegisterCombatTypes();

}  // namespace mv
