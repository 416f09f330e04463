#pragma once
// The player's record, kept as one JSON text under "MySettings", and the pairing of a level.
// The member order below is the order of the stored JSON members; save_game.cpp lists the members
// once, in that order, with how each is read, and reading, writing and a save's copy walk that
// list.

#include "engine/core/ref.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace mv {

class Cart;

// The upgrade levels a save copies from the upgrade manager (one member per row of kUpgradeSlots).
struct UpgradeLevels {
    int lvlInk = 1, lvlSpeed = 1, lvlHealth = 1, lvlOffline = 1;
};

// The longest opponent name a record keeps, in characters; the names shown are a few long.
inline constexpr size_t kMaxEnemyNameChars = 32;
// A longer stored record is not one the game wrote: it counts as unreadable.
inline constexpr size_t kMaxRecordBytes = 64 * 1024;

struct PairPlayerEnemy {
    Ref<Cart> player;      // the live player cart; never stored
    int playerIndex = -1;  // which blueprint
    Ref<Cart> enemy;       // the live opponent cart; never stored
    std::string enemyName;
    int enemyIndex = -1;  // which opponent; -1 means no pairing at all
    int flag = 0;         // the opponent's flag; -1 for a boss

    // Writes the two cart references as null.
    nlohmann::ordered_json ToJson() const;
    // Missing or mistyped members keep their defaults.
    static PairPlayerEnemy FromJson(const nlohmann::json& j);
    bool operator==(const PairPlayerEnemy&) const = default;
};

struct SaveGame {
    int Coins = 0;
    bool muted = false;
    int gamesWin = 0;
    int gamesPlayed = 0;
    int lvlInk = 1;
    int lvlSpeed = 1;
    int lvlHealth = 1;
    int lvlOffline = 1;
    std::optional<PairPlayerEnemy> enemyData;

    // A pairing with enemyIndex -1 counts as none, exactly like an absent one.
    bool HasPairing() const { return enemyData && enemyData->enemyIndex != -1; }
    // The upgrade levels as every use reads them: clamped into 1 ... the price table's length,
    // since a damaged record can hold any int. The stored members keep what was read.
    UpgradeLevels Levels() const;

    nlohmann::ordered_json ToJson() const;
    std::string ToJsonText() const;
    // Empty text, text that is not a JSON object, text beyond kMaxRecordBytes: no record.
    // Missing or mistyped members get the new record's values; whole numbers beyond 32 bits are
    // clamped, a negative balance or counter reads as 0, and the opponent's name is cut to
    // kMaxEnemyNameChars.
    static std::optional<SaveGame> FromJsonText(const std::string& text);
    bool operator==(const SaveGame&) const = default;
};

// The preference key of the record (no prefix).
inline constexpr const char* kSaveKey = "MySettings";

// Reads the stored record with the controller's log lines; nullopt on a first launch (absent,
// empty or unreadable text), after logging the first-launch line.
std::optional<SaveGame> LoadSaveRecord();

// Stores `record` under "MySettings", flushes the store to disk, and writes the controller's
// log lines (the pairing line when the record carries one). Returns the stored text.
std::string StoreSaveRecord(const SaveGame& record);

// The fresh record a save writes: the balance, muted and the counters of the live record, the
// upgrade manager's levels, and the pairing only when one is given.
SaveGame MakeSaveRecord(int coins, const SaveGame& live, const UpgradeLevels& upgrades,
                        const PairPlayerEnemy* enemyData = nullptr);

}  // namespace mv
