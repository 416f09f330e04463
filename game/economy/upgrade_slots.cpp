/*
 * Ties each upgrade kind to its names, prices and feedback through member pointers, so a caller
 * with only a kind takes its row from FindUpgradeSlot and applies it to a manager or record
 * without branching.
 */
#include "game/economy/upgrade_slots.h"

#include "game/economy/upgrade_manager.h"
#include "game/economy/upgrade_prices.h"
#include "game/flow/save_game.h"

namespace mv {

using U = UpgradeManager;

// Rows fill by position; if kUpgradeKinds outgrew them, the spare row would be zeroed and its kind
// would read as None.
const std::array<UpgradeSlot, kUpgradeKinds> kUpgradeSlots = {{
    {UpgradeKind::Ink, "UpgradeInk", "btnInk", "lvlInk", "pricesInk", &U::btnInk, &U::lvlInk,
     &U::pricesInk, &SaveGame::lvlInk, &UpgradeLevels::lvlInk, FillInkPrices, "upgrade_ink",
     "dj_mfzs", &U::InkFeedback},
    {UpgradeKind::Speed, "UpgradeSpeed", "btnSpeed", "lvlSpeed", "pricesSpeed", &U::btnSpeed,
     &U::lvlSpeed, &U::pricesSpeed, &SaveGame::lvlSpeed, &UpgradeLevels::lvlSpeed, FillLinearPrices,
     "upgrade_speed", "box_mfzs", &U::SpeedFeedback},
    {UpgradeKind::Health, "UpgradeHealth", "btnHealth", "lvlHealth", "pricesHealth", &U::btnHealth,
     &U::lvlHealth, &U::pricesHealth, &SaveGame::lvlHealth, &UpgradeLevels::lvlHealth,
     FillLinearPrices, "upgrade_health", "buff_mfzs", &U::HealthFeedback},
    {UpgradeKind::Offline, "UpgradeOffline", "btnOffline", "lvlOffline", "pricesOffline",
     &U::btnOffline, &U::lvlOffline, &U::pricesOffline, &SaveGame::lvlOffline,
     &UpgradeLevels::lvlOffline, FillLinearPrices, "upgrade_offline", "gold_mfzs", nullptr},
}};

// A kind is not an index: Ink is 1 but sits in row 0, hence the search.
const UpgradeSlot* FindUpgradeSlot(UpgradeKind kind) {
    for (const UpgradeSlot& s : kUpgradeSlots)
        if (s.kind == kind) return &s;
    return nullptr;
}

}  // namespace mv
