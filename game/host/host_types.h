#pragma once
// Registers the host-bridge component types (fields and operations) with the type registry.
// A field left out of a type's table is reset by Instantiate: a clone copies the table's fields
// and no others, so only state that must start afresh in a clone stays out.

namespace mv {

void RegisterHostTypes();

}  // namespace mv
