#pragma once
// Registers the match-flow component types (fields and operations) with the type registry.
// Called once by the app (and by tests) before any scene is loaded.

namespace mv {

void RegisterFlowTypes();

}  // namespace mv
