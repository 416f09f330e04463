#pragma once
// Describes the UI component types to the type registry (fields for scene files, operations for
// bound calls and scripts). Call once at start-up, before loading scenes; calling again is
// harmless.

namespace mv {

void RegisterUiTypes();

}  // namespace mv
