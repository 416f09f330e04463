#pragma once
// The upgrades as one table. A row holds everything about one kind: the manager's fields, the
// record's member, its prices, its statistics names and its feedback; the manager, the record,
// the field registration and the state dump walk the rows instead of naming the kinds. Adding a
// kind is a row here, its members where the row points, its effect and its panel button.

#include "engine/core/ref.h"

#include <array>
#include <vector>

namespace mv {

class UpgradeButton;
class UpgradeManager;
struct SaveGame;
struct UpgradeLevels;

// The numbers are what scene files store for a button's kind.
enum class UpgradeKind { None = 0, Ink = 1, Speed = 2, Health = 3, Offline = 4 };

struct UpgradeSlot {
    UpgradeKind kind;
    const char* operation;    // the purchase a panel button calls, "UpgradeInk"
    const char* buttonField;  // "btnInk"
    const char* levelField;   // "lvlInk", the same in the manager and in the record
    const char* pricesField;  // "pricesInk"
    Ref<UpgradeButton> UpgradeManager::*button;
    int UpgradeManager::*level;
    std::vector<int> UpgradeManager::*prices;
    int SaveGame::*stored;
    int UpgradeLevels::*levels;
    void (*fillPrices)(std::vector<int>& table);
    const char* event;                   // the statistics event of a purchase
    const char* adName;                  // the kind among the statistics of video placements
    void (UpgradeManager::*feedback)();  // null: nothing beyond the common steps
};

inline constexpr size_t kUpgradeKinds = 4;

// In the order of the manager's fields and the record's members.
extern const std::array<UpgradeSlot, kUpgradeKinds> kUpgradeSlots;

// Null for None.
const UpgradeSlot* FindUpgradeSlot(UpgradeKind kind);

}  // namespace mv
