/*
 * Decides the next level from the win count, the cohort flag, the stored record and the sizes of
 * the scene's lists, without touching the scene. ChooseLevel tries the kinds in a fixed order and
 * draws the open parts from the given generator. Stored indices are checked against the current
 * content first, since the lists may have changed since the record was written. Changing the
 * number or order of draws changes the levels a given seed produces.
 */
#include "game/flow/level_choice.h"

#include <cstdint>

namespace mv {

namespace {

bool InRange(int i, int count) {
    return i >= 0 && i < count;
}

// An out-of-range name (too few lines in "names") reads as no name rather than past the list.
std::string NameAt(const std::vector<std::string>& names, int i) {
    return InRange(i, static_cast<int>(names.size())) ? names[i] : std::string();
}

// With w = 9, w + 1 is 10 and the level is a boss; w = 8 gives 9 and is not. The 64-bit count
// keeps w + 1 from overflowing at the largest int.
bool IsBossLevel(int64_t w, bool bossesFlag, int bossCount) {
    return bossesFlag && bossCount > 0 && w >= 1 && (w + 1) % 10 == 0;
}

// A boss level's pairing names a boss; an ordinary one never has flag -1.
bool FitsBoss(const PairPlayerEnemy& p, const LevelContent& c) {
    // Both indices must be valid here, negative ones included, because the boss branch uses a kept
    // pairing without drawing replacements.
    return p.flag == -1 && InRange(p.playerIndex, c.blueprintCount) &&
           InRange(p.enemyIndex, c.bossCount());
}

// Negative indices are allowed: the retry draws that part at random.
bool FitsRetry(const PairPlayerEnemy& p, const LevelContent& c) {
    return p.flag != -1 && p.playerIndex < c.blueprintCount && p.enemyIndex < c.storedEnemyCount;
}

}  // namespace

const char* LevelKindName(LevelKind kind) {
    switch (kind) {
        case LevelKind::Boss:
            return "boss";
        case LevelKind::Predefined:
            return "predefined";
        case LevelKind::Retry:
            return "retry";
        case LevelKind::Random:
            return "random";
    }
    return "random";
}

std::string StoredEnemyPath(int n) {
    return "Prefabs/Enemies/EnemyCart_" + std::to_string(n);
}

PairPlayerEnemy LevelChoice::Pairing() const {
    PairPlayerEnemy p;
    p.playerIndex = playerIndex;
    p.enemyName = enemyName;
    p.enemyIndex = enemyIndex;
    p.flag = flag;
    return p;
}

// Five lines with bossCount 2 give three ordinary names and two boss names. With no more lines
// than bosses, every line goes to the boss list and the ordinary list is empty. An empty text
// still counts as one empty line.
NameLists SplitNames(std::string_view text, int bossCount) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    NameLists out;
    const size_t bosses = bossCount > 0 ? static_cast<size_t>(bossCount) : 0;
    const size_t ordinary = lines.size() > bosses ? lines.size() - bosses : 0;
    out.nameList.assign(lines.begin(), lines.begin() + ordinary);
    out.bossNameList.assign(lines.begin() + ordinary, lines.end());
    return out;
}

LevelChoice ChooseLevel(int gamesWin, bool bossesFlag, const SaveGame& record,
                        const LevelContent& content, Rng& rng) {
    const int64_t w = gamesWin;
    const PairPlayerEnemy* stored = record.HasPairing() ? &*record.enemyData : nullptr;

    LevelChoice c;
    // Drawn before the kind is known, so every kind has an ordinary arena to fall back on.
    c.arenaIndex = rng.Range(0, content.arenaCount);

    if (IsBossLevel(w, bossesFlag, content.bossCount())) {
        c.kind = LevelKind::Boss;
        const PairPlayerEnemy* kept = stored && FitsBoss(*stored, content) ? stored : nullptr;
        // Drawn even when a kept pairing replaces it on the next line, so this draw is used up
        // either way.
        c.playerIndex = rng.Range(0, content.blueprintCount);
        if (kept) c.playerIndex = kept->playerIndex;
        // w = 9 gives tier 1 and boss 0, w = 19 gives boss 1. With three bosses, w = 39 gives tier
        // 4, which is past the list, so a boss is drawn at random.
        const int64_t tier = (w + 1) / 10;
        c.enemyIndex = tier <= content.bossCount() ? static_cast<int>(tier - 1)
                                                   : rng.Range(0, content.bossCount());
        if (kept) c.enemyIndex = kept->enemyIndex;
        c.enemyName = NameAt(content.bossNameList, c.enemyIndex);
        // The index is in range on every path: the tier is at least 1, the draw stays below
        // bossCount, and a kept index has passed FitsBoss.
        const int arenaId = content.bossArenaIds[c.enemyIndex];
        // A boss whose arena is missing fights in the ordinary arena drawn above.
        if (InRange(arenaId, content.bossArenaCount)) {
            c.arenaIndex = arenaId;
            c.bossArena = true;
        }
        c.flag = -1;
        c.enemyPosition = kEnemyCartPosition;
    } else if (w >= 0 && w < content.predefinedCount()) {
        // One number serves as pair, name and flag index: after two wins the player meets pair 2,
        // the third in the list.
        const int k = static_cast<int>(w);
        c.kind = LevelKind::Predefined;
        c.playerIndex = k;
        c.enemyIndex = k;
        c.enemyName = NameAt(content.nameList, k);
        c.flag = content.predefinedFlags[k];
        c.enemyPosition = kEnemyCartPosition;
    } else if (stored && FitsRetry(*stored, content)) {
        c.kind = LevelKind::Retry;
        c.playerIndex =
            stored->playerIndex >= 0 ? stored->playerIndex : rng.Range(0, content.blueprintCount);
        c.enemyIndex =
            stored->enemyIndex >= 0 ? stored->enemyIndex : rng.Range(0, content.storedEnemyCount);
        // The name comes from the record, not the list, because a random level draws its name
        // separately from the opponent's index.
        c.enemyName = stored->enemyName;
        c.flag = stored->flag;
        c.enemyPosition = kEnemyCartPosition;
    } else {
        c.kind = LevelKind::Random;
        c.playerIndex = rng.Range(0, content.blueprintCount);
        c.enemyIndex = rng.Range(0, content.storedEnemyCount);
        // An empty name list yields an empty name, as NameAt finds no index in range.
        c.enemyName =
            NameAt(content.nameList, rng.Range(0, static_cast<int>(content.nameList.size())));
        c.flag = rng.Range(0, kRandomFlagCount);
        c.enemyPosition = kRandomEnemyCartPosition;
    }
    return c;
}

}  // namespace mv
