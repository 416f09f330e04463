#pragma once
// Registers the match-flow component types (fields and operations) with the type registry.
// Called once by the app (and by tests) before any scene is loaded.
// A field left out of a type's table is reset by Instantiate: a clone copies the table's fields
// and no others, so only state that must start afresh in a clone stays out.

namespace mv {

void RegisterFlowTypes();

}  // namespace mv
