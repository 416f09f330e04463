#pragma once
// Registers the host-bridge component types (fields and operations) with the type registry.

namespace mv {

void RegisterHostTypes();

}  // namespace mv
