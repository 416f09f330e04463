#pragma once
// Registers the economy's component types (UpgradeManager, UpgradeButton, TESTUpgradeButton,
// OfflineEarningsView) with their fields and operations. Idempotent.

namespace mv {

void RegisterEconomyTypes();

}  // namespace mv
