#pragma once
// Which level the player meets next: its kind, arena, blueprint, opponent, name and flag. This
// is the decision half of LevelManager.Init, kept apart from the scene so it can be checked
// case by case; the component copies the chosen templates and fills the pairing.

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "game/flow/save_game.h"

#include <string>
#include <string_view>
#include <vector>

namespace mv {

enum class LevelKind { Boss, Predefined, Retry, Random };
// "boss", "predefined", "retry", "random".
const char* LevelKindName(LevelKind kind);

// The opponent pool: "Prefabs/Enemies/EnemyCart_0" … "_233".
inline constexpr int kStoredEnemyCount = 234;
std::string StoredEnemyPath(int n);

inline constexpr Vec3 kPlayerCartPosition{-2.f, 0.f, 0.f};
inline constexpr Vec3 kEnemyCartPosition{17.f, 0.f, 1.f};
// Stored opponents of random levels stand nearer the camera.
inline constexpr Vec3 kRandomEnemyCartPosition{17.f, 0.f, 0.1f};
// Random levels draw a flag from 0 to kRandomFlagCount - 1.
inline constexpr int kRandomFlagCount = 5;

// What the scene and the resources hold, as far as the choice needs it.
struct LevelContent {
    int arenaCount = 0;
    int blueprintCount = 0;
    std::vector<int> bossArenaIds;  // the arenaID of each boss, in boss order
    int bossArenaCount = 0;
    std::vector<int> predefinedFlags;  // the flag of each predefined pair
    int storedEnemyCount = kStoredEnemyCount;
    std::vector<std::string> nameList;
    std::vector<std::string> bossNameList;

    int bossCount() const { return static_cast<int>(bossArenaIds.size()); }
    int predefinedCount() const { return static_cast<int>(predefinedFlags.size()); }
};

struct LevelChoice {
    LevelKind kind = LevelKind::Random;
    int arenaIndex = 0;  // into the ordinary arenas, or the boss arenas when bossArena
    bool bossArena = false;
    int playerIndex = 0;  // blueprints; for a predefined level, the pair
    int enemyIndex = 0;   // bosses, predefined pairs or stored opponents, by kind
    std::string enemyName;
    int flag = 0;  // -1 for a boss
    Vec3 enemyPosition = kEnemyCartPosition;

    // What the level's pairing records (the component adds the live carts).
    PairPlayerEnemy Pairing() const;
};

// Splits the "names" text at line feeds only (a carriage return stays in the name, a final
// line feed gives an empty last name); the last `bossCount` lines are the boss names.
struct NameLists {
    std::vector<std::string> nameList;
    std::vector<std::string> bossNameList;
};
NameLists SplitNames(std::string_view text, int bossCount);

// Precedence: a boss every tenth level (w = 9, 19, …) for the bosses cohort, then the
// predefined pair of w, then a retry of the stored pairing, then a random opponent. A stored
// pairing that does not fit the kind chosen (an index out of range, a boss's pairing on an
// ordinary level or the other way round) is ignored.
LevelChoice ChooseLevel(int gamesWin, bool bossesFlag, const SaveGame& record,
                        const LevelContent& content, Rng& rng);

}  // namespace mv
