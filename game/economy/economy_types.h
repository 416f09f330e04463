#pragma once
// Registers the economy's component types (UpgradeManager, UpgradeButton, TESTUpgradeButton,
// OfflineEarningsView) with their fields and operations. Idempotent.
// A field left out of a type's table is reset by Instantiate: a clone copies the table's fields
// and no others, so only state that must start afresh in a clone stays out.

namespace mv {

void RegisterEconomyTypes();

}  // namespace mv
