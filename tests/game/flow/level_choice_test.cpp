/*
 * Checks how ChooseLevel picks a level's kind, cart blueprint, opponent, name, flag and arena from
 * the win count, the bosses cohort, the saved record and the scene's content. Content() builds a
 * small scene whose values are easy to tell apart, and seeded generators make the random draws
 * repeatable. One test sends a choice through the preferences and back, to show that a stored
 * pairing brings the same level again. The last covers SplitNames, which supplies the two name
 * lists used throughout.
 */
#include "game/flow/level_choice.h"
#include "engine/platform/preferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

namespace mv {
namespace {

// Stands for "not checked" in the case table. It can't be -1, because that is the real flag of a
// boss.
constexpr int kAny = -99;

PairPlayerEnemy Pair(int playerIndex, int enemyIndex, const char* name, int flag) {
    PairPlayerEnemy p;
    p.playerIndex = playerIndex;
    p.enemyIndex = enemyIndex;
    p.enemyName = name;
    p.flag = flag;
    return p;
}

// Three arenas, four blueprints, two bosses (in boss arenas 1 and 0), `predefined` fixed
// pairs with flags 10, 11, …, and the names N0, N1, … then the boss names.
LevelContent Content(int predefined = 3) {
    LevelContent c;
    c.arenaCount = 3;
    c.blueprintCount = 4;
    c.bossArenaIds = {1, 0};
    c.bossArenaCount = 2;
    std::string names;
    // At least five names, so random levels have N0 to N4 to draw from even with three pairs,
    // while twelve pairs get N0 to N11, one for each.
    for (int i = 0; i < std::max(predefined, 5); ++i) {
        names += 'N';  // appends, not "N" + to_string: GCC 12 -O3 warns falsely on it
        names += std::to_string(i);
        names += '\n';
    }
    // The boss names come last because SplitNames takes them from the end. There is no line feed
    // after "Boss B": it would add an empty entry and push "Boss A" into the ordinary names.
    names += "Boss A\nBoss B";
    const NameLists lists = SplitNames(names, c.bossCount());
    c.nameList = lists.nameList;
    c.bossNameList = lists.bossNameList;
    // Flags from 10 up lie outside the random range of 0 to 4, so a predefined flag can't be
    // mistaken for a drawn one.
    for (int i = 0; i < predefined; ++i) c.predefinedFlags.push_back(10 + i);
    return c;
}

TEST(LevelChoice, KindPrecedenceAndWhatEachKindTakes) {
    struct Case {
        const char* what;
        int gamesWin;
        bool bosses;
        int predefined;
        std::optional<PairPlayerEnemy> stored;
        LevelKind kind;
        int playerIndex, enemyIndex;  // kAny: drawn at random
        const char* name;             // nullptr: drawn from the name list
        int flag;                     // kAny: drawn at random
    };
    // A boss is due when the win count plus one is a multiple of ten: 9 wins give boss 0 and 19
    // give boss 1, while 10 give none. Next come the predefined pairs, as long as the win count is
    // below their number, then a stored pairing that fits, and a random level when nothing else
    // applies.
    const Case cases[] = {
        {"w 0 with bosses is predefined", 0, true, 3, {}, LevelKind::Predefined, 0, 0, "N0", 10},
        {"predefined shows the list's name", 2, false, 3, Pair(1, 5, "Kept", 4),
         LevelKind::Predefined, 2, 2, "N2", 12},
        {"w 9 is the first boss", 9, true, 3, {}, LevelKind::Boss, kAny, 0, "Boss A", -1},
        {"w 19 is the second boss", 19, true, 3, {}, LevelKind::Boss, kAny, 1, "Boss B", -1},
        {"w 10 is no boss", 10, true, 3, {}, LevelKind::Random, kAny, kAny, nullptr, kAny},
        {"w 9 without the cohort", 9, false, 3, {}, LevelKind::Random, kAny, kAny, nullptr, kAny},
        {"boss beats predefined", 9, true, 12, {}, LevelKind::Boss, kAny, 0, "Boss A", -1},
        {"predefined w 9 without the cohort",
         9,
         false,
         12,
         {},
         LevelKind::Predefined,
         9,
         9,
         "N9",
         19},
        {"retry of a kept pairing", 5, false, 3, Pair(2, 100, "Zed", 3), LevelKind::Retry, 2, 100,
         "Zed", 3},
        {"retry draws a negative blueprint", 5, false, 3, Pair(-1, 7, "Zed", 1), LevelKind::Retry,
         kAny, 7, "Zed", 1},
        {"enemyIndex -1 is no pairing", 5, false, 3, Pair(2, -1, "Zed", 3), LevelKind::Random, kAny,
         kAny, nullptr, kAny},
        {"boss retry keeps blueprint and boss", 19, true, 3, Pair(3, 0, "Boss A", -1),
         LevelKind::Boss, 3, 0, "Boss A", -1},
        // Pairings that do not fit the kind chosen are ignored.
        {"blueprint out of range", 5, false, 3, Pair(4, 7, "Zed", 1), LevelKind::Random, kAny, kAny,
         nullptr, kAny},
        {"stored cart out of range", 5, false, 3, Pair(1, 234, "Zed", 1), LevelKind::Random, kAny,
         kAny, nullptr, kAny},
        {"boss pairing on an ordinary level", 5, false, 3, Pair(1, 1, "Boss B", -1),
         LevelKind::Random, kAny, kAny, nullptr, kAny},
        {"ordinary pairing on a boss level", 9, true, 3, Pair(1, 1, "Zed", 2), LevelKind::Boss,
         kAny, 0, "Boss A", -1},
        {"boss index out of range", 9, true, 3, Pair(1, 5, "Boss?", -1), LevelKind::Boss, kAny, 0,
         "Boss A", -1},
        {"negative boss blueprint", 9, true, 3, Pair(-5, 1, "Boss B", -1), LevelKind::Boss, kAny, 0,
         "Boss A", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LevelContent content = Content(c.predefined);
        SaveGame record;
        record.gamesWin = c.gamesWin;
        record.enemyData = c.stored;
        // The same seed for each row, so a failing row fails alike on the next run.
        Rng rng(7);
        const LevelChoice choice = ChooseLevel(c.gamesWin, c.bosses, record, content, rng);

        EXPECT_EQ(choice.kind, c.kind);
        if (c.playerIndex != kAny) {
            EXPECT_EQ(choice.playerIndex, c.playerIndex);
        }
        if (c.kind != LevelKind::Predefined) {  // a predefined level's index is the pair's
            EXPECT_TRUE(choice.playerIndex >= 0 && choice.playerIndex < 4) << choice.playerIndex;
        }
        if (c.enemyIndex != kAny) {
            EXPECT_EQ(choice.enemyIndex, c.enemyIndex);
        }
        if (c.name) {
            EXPECT_EQ(choice.enemyName, c.name);
        }
        if (c.flag != kAny) {
            EXPECT_EQ(choice.flag, c.flag);
        }
        // A retry replays a random level but stands at depth 1, so the depth follows the kind and
        // not where the pairing first came from.
        EXPECT_EQ(choice.enemyPosition.z, c.kind == LevelKind::Random ? 0.1f : 1.f);
        EXPECT_EQ(choice.bossArena, c.kind == LevelKind::Boss);
        if (c.kind == LevelKind::Boss) {
            // The boss arenas are crossed, boss 0 in arena 1 and boss 1 in arena 0, so using the
            // boss index directly as the arena would fail here.
            EXPECT_EQ(choice.arenaIndex, content.bossArenaIds[choice.enemyIndex]);
        }

        const PairPlayerEnemy p = choice.Pairing();
        EXPECT_EQ(p.playerIndex, choice.playerIndex);
        EXPECT_EQ(p.enemyIndex, choice.enemyIndex);
        EXPECT_EQ(p.enemyName, choice.enemyName);
        EXPECT_EQ(p.flag, choice.flag);
    }
}

TEST(LevelChoice, RandomLevelsDrawWithinTheirRanges) {
    const LevelContent content = Content();
    std::set<int> flags, arenas;
    std::set<std::string> names;
    // Both start outside the range, so the first draw replaces them.
    int lowest = 1000, highest = -1;
    Rng rng(3);
    // Many draws, so that both ends of each range turn up and a range that is one too short or too
    // long shows.
    for (int i = 0; i < 2000; ++i) {
        const LevelChoice c = ChooseLevel(40, false, SaveGame(), content, rng);
        ASSERT_EQ(c.kind, LevelKind::Random);
        flags.insert(c.flag);
        arenas.insert(c.arenaIndex);
        names.insert(c.enemyName);
        lowest = std::min(lowest, c.enemyIndex);
        highest = std::max(highest, c.enemyIndex);
        EXPECT_EQ(c.enemyPosition, kRandomEnemyCartPosition);
    }
    EXPECT_EQ(flags, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(arenas, (std::set<int>{0, 1, 2}));
    // The boss names are missing from this set: ordinary opponents never draw them.
    EXPECT_EQ(names, (std::set<std::string>{"N0", "N1", "N2", "N3", "N4"}));
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, kStoredEnemyCount - 1);
}

TEST(LevelChoice, MoreBossLevelsThanBossesPickARandomBoss) {
    const LevelContent content = Content();
    std::set<int> bosses;
    Rng rng(11);
    for (int i = 0; i < 200; ++i) {
        // With 29 wins the third boss would be due, index 2, but the scene has two, so one of them
        // is drawn instead.
        const LevelChoice c = ChooseLevel(29, true, SaveGame(), content, rng);
        ASSERT_EQ(c.kind, LevelKind::Boss);
        bosses.insert(c.enemyIndex);
        EXPECT_EQ(c.enemyName, content.bossNameList[c.enemyIndex]);
    }
    EXPECT_EQ(bosses, (std::set<int>{0, 1}));

    // Huge win counts neither overflow nor read past the boss list.
    Rng r2(1);
    // This is eight below the int limit, and one more is a multiple of ten, so it is a boss level.
    // The boss due would have index 214748363, far past the list.
    const LevelChoice top = ChooseLevel(2147483639, true, SaveGame(), content, r2);
    EXPECT_EQ(top.kind, LevelKind::Boss);
    EXPECT_TRUE(top.enemyIndex == 0 || top.enemyIndex == 1);
}

TEST(LevelChoice, DataGapsGiveSafeChoices) {
    Rng rng(5);
    // No bosses in the scene: the cohort's boss level falls through to the next kind.
    LevelContent noBosses = Content();
    noBosses.bossArenaIds.clear();
    EXPECT_EQ(ChooseLevel(9, true, SaveGame(), noBosses, rng).kind, LevelKind::Random);

    // A boss whose arena is missing keeps the ordinary arena.
    LevelContent badArena = Content();
    // Boss 0 now points at arena 5 while two boss arenas exist, so an ordinary arena from 0 to 2
    // has to be used.
    badArena.bossArenaIds = {5, 0};
    const LevelChoice c = ChooseLevel(9, true, SaveGame(), badArena, rng);
    EXPECT_FALSE(c.bossArena);
    EXPECT_TRUE(c.arenaIndex >= 0 && c.arenaIndex < 3);

    // Too few names: an empty name, not a read past the list.
    LevelContent fewNames = Content(3);
    // Leaves N0 alone, while the level at two wins asks for the name at index 2.
    fewNames.nameList.resize(1);
    EXPECT_EQ(ChooseLevel(2, false, SaveGame(), fewNames, rng).enemyName, "");
}

// RewardedRestart stores the level's pairing; the next start-up reads it back and meets the
// same blueprint, opponent, name and flag.
TEST(LevelChoice, RewardedRestartBringsBackTheSameOpponent) {
    PlayerPrefs::Install(MakeMemoryPreferences());
    const LevelContent content = Content();
    struct Case {
        int gamesWin;
        bool bosses;
        LevelKind first, next;
    };
    // At 29 wins the boss itself is drawn at random. Meeting the same one again therefore shows
    // that the stored pairing was used, which 9 or 19 wins could not show.
    for (const Case& c : {Case{5, false, LevelKind::Random, LevelKind::Retry},
                          Case{29, true, LevelKind::Boss, LevelKind::Boss}}) {
        SaveGame live;
        live.gamesWin = c.gamesWin;
        Rng rng(c.gamesWin);
        const LevelChoice first = ChooseLevel(live.gamesWin, c.bosses, live, content, rng);
        ASSERT_EQ(first.kind, c.first);
        // The live record holds no pairing, so the first choice was made freely; the pairing
        // reaches the store through the next call.
        const PairPlayerEnemy currEnemy = first.Pairing();
        StoreSaveRecord(MakeSaveRecord(0, live, {}, &currEnemy));

        const auto loaded = LoadSaveRecord();
        ASSERT_TRUE(loaded);
        // New seeds stand for later launches. A value that was drawn again instead of read from
        // the record would be likely to differ under one of them.
        for (uint64_t seed : {1u, 2u, 3u}) {
            Rng other(seed);
            const LevelChoice next =
                ChooseLevel(loaded->gamesWin, c.bosses, *loaded, content, other);
            EXPECT_EQ(next.kind, c.next);
            EXPECT_EQ(next.playerIndex, first.playerIndex);
            EXPECT_EQ(next.enemyIndex, first.enemyIndex);
            EXPECT_EQ(next.enemyName, first.enemyName);
            EXPECT_EQ(next.flag, first.flag);
            EXPECT_EQ(next.enemyPosition, kEnemyCartPosition);  // a retry stands at depth 1
        }
    }
}

TEST(LevelChoice, NamesSplitAtLineFeedsOnly) {
    struct Case {
        const char* text;
        int bosses;
        std::vector<std::string> names, bossNames;
    };
    // Bosses are counted from the end of the list. With two bosses and one entry, that entry goes
    // to the bosses and no ordinary name is left. A carriage return stays part of its name, and an
    // empty text still gives one empty name.
    const Case cases[] = {
        {"a\nb\nc\nB1", 1, {"a", "b", "c"}, {"B1"}},
        {"a\nb\nB1\n", 2, {"a", "b"}, {"B1", ""}},  // the final line feed gives an empty boss
        {"a\r\nb\r\nB1", 1, {"a\r", "b\r"}, {"B1"}},
        {"a\n\nb", 0, {"a", "", "b"}, {}},
        {"", 0, {""}, {}},
        {"only", 2, {}, {"only"}},
    };
    for (const Case& c : cases) {
        const NameLists lists = SplitNames(c.text, c.bosses);
        EXPECT_EQ(lists.nameList, c.names) << c.text;
        EXPECT_EQ(lists.bossNameList, c.bossNames) << c.text;
    }
}

}  // namespace
}  // namespace mv
