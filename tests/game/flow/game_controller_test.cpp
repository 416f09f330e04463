// A level as the controller runs it in the real game scene: start-up, the result, the payout,
// the restarts and what the record keeps between launches.
#include "game/flow/game_controller.h"
#include "engine/render/camera.h"
#include "game/drawing/cart.h"
#include "game/drawing/piece.h"
#include "game/flow/ab_test_dynamic_camera.h"
#include "game/flow/ab_test_manager.h"
#include "game/flow/level_manager.h"
#include "game/ui/ui_manager.h"
#include "tests/support/game_world.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace mv {
namespace {

using testing::GameWorld;

struct ControllerTest : ::testing::Test {
    // keepPrefs is static and some tests leave it true. Resetting it on both sides lets each test
    // start from an empty store and keeps the setting from leaking out.
    void SetUp() override { GameWorld::keepPrefs = false; }
    void TearDown() override { GameWorld::keepPrefs = false; }

    // Loads the game scene and returns its controller. The checks are EXPECT because the ASSERT
    // macros return without a value, which a function returning a reference can't do. The
    // reference lasts as long as the scene does: after a restart, tests ask Instance() again.
    GameController& Launch(GameWorld& world) {
        std::string error;
        EXPECT_TRUE(world.Load("Game", 3, error)) << error;
        GameController* gc = GameController::Instance();
        EXPECT_NE(gc, nullptr);
        return *gc;
    }
    // Reads what is in the store now, not what the controller holds in memory. An absent or
    // damaged record reads as a default SaveGame, so a zero counter here can also mean that
    // nothing was saved yet.
    static SaveGame Stored() {
        return SaveGame::FromJsonText(PlayerPrefs::GetString(kSaveKey)).value_or(SaveGame{});
    }
};

TEST_F(ControllerTest, FirstLaunchStartsDrawingWithAFreshRecord) {
    GameWorld world;
    GameController& gc = Launch(world);
    EXPECT_EQ(gc.State, GameController::States::draw);
    EXPECT_EQ(gc.Coins(), 0);
    EXPECT_EQ(gc.loadedData, SaveGame{});
    ASSERT_TRUE(gc.tutorialObject);
    EXPECT_TRUE(gc.tutorialObject->activeSelf());
    ASSERT_TRUE(gc.uiManager && gc.uiManager->upgradePanel);
    EXPECT_FALSE(gc.uiManager->upgradePanel->activeSelf());
    EXPECT_EQ(world.analytics.CountOf(AnalyticsCall::Kind::GameStarted), 1);
    ASSERT_TRUE(gc.levelManager && gc.levelManager->player && gc.levelManager->enemy);
}

TEST_F(ControllerTest, WinCountsOnceAndThePayoutSavesTheCounters) {
    GameWorld world;
    GameController& gc = Launch(world);
    gc.State = GameController::States::play;
    gc.Win();
    // The second call finds the level already won, so both counters must stay at 1.
    gc.Win();
    EXPECT_EQ(gc.loadedData.gamesWin, 1);
    EXPECT_EQ(gc.loadedData.gamesPlayed, 1);
    EXPECT_EQ(Stored().gamesWin, 0) << "nothing is saved by the win itself";
    world.Seconds(1.2f);  // the win screen pays the single payout
    EXPECT_EQ(gc.Coins(), 50);
    EXPECT_EQ(Stored().gamesWin, 1);
    EXPECT_EQ(Stored().Coins, 50);
    // The single payout of 50 is already in the balance, so two more parts give 50 + 2 * 50 = 150.
    gc.SetExtraCoins(2);
    EXPECT_EQ(gc.Coins(), 150) << "the triple pays the two missing parts";

    const auto events = world.analytics.Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().name, "win_event");
}

TEST_F(ControllerTest, LoseThenRestartLosesTheUnsavedCounter) {
    GameWorld world;
    GameController& gc = Launch(world);
    gc.State = GameController::States::play;
    gc.Lose();
    gc.Lose();
    EXPECT_EQ(gc.loadedData.gamesPlayed, 1);
    EXPECT_EQ(gc.State, GameController::States::gameover);
    // The restart reloads the scene, and the new controller takes its counters from the stored
    // record. Losing wrote nothing there, so gamesPlayed falls from 1 back to 0.
    gc.Restart();
    world.Frames(3);
    EXPECT_EQ(GameController::Instance()->loadedData.gamesPlayed, 0);
}

TEST_F(ControllerTest, RewardedRestartBringsTheSameOpponentBackUntilTheNextCoinChange) {
    PairPlayerEnemy kept;
    {
        GameWorld world;
        GameController& gc = Launch(world);
        // Past the predefined pairs, so the next level is a random one that a retry can replay.
        gc.loadedData.gamesWin = 5;
        // Setting the balance also writes the record, and that carries the five wins across the
        // restart. Without it the reloaded level would again be chosen for zero wins.
        gc.Coins(10);
        gc.Restart();
        world.Frames(3);
        GameController& random = *GameController::Instance();
        ASSERT_EQ(random.levelManager->kind, LevelKind::Random);
        // Copied by value, because the reload replaces this controller and the pairing is compared
        // afterwards.
        kept = random.currEnemy;
        random.RewardedRestart();
        world.Frames(3);
        GameController& retry = *GameController::Instance();
        EXPECT_EQ(retry.levelManager->kind, LevelKind::Retry);
        EXPECT_EQ(retry.currEnemy.enemyIndex, kept.enemyIndex);
        EXPECT_EQ(retry.currEnemy.playerIndex, kept.playerIndex);
        EXPECT_EQ(retry.currEnemy.enemyName, kept.enemyName);
        EXPECT_EQ(retry.currEnemy.flag, kept.flag);
        ASSERT_TRUE(Stored().HasPairing());
        // The retry level was built from the stored pairing, which is still in the record at this
        // point. A coin change writes a record without a pairing, so the opponent can't come back
        // a second time.
        retry.Coins(retry.Coins() + 1);
        EXPECT_FALSE(Stored().HasPairing()) << "the next coin change writes the record without it";
    }
}

TEST_F(ControllerTest, ASecondLaunchReadsTheRecord) {
    {
        // The inner scope ends the first world before the second is built, as leaving and starting
        // the game again would.
        GameWorld world;
        GameController& gc = Launch(world);
        gc.loadedData.gamesWin = 2;
        gc.Coins(120);
    }
    // Must be set before the second world is built, or that world would begin with an empty store.
    GameWorld::keepPrefs = true;
    GameWorld world;
    GameController& gc = Launch(world);
    EXPECT_EQ(gc.Coins(), 120);
    EXPECT_EQ(gc.loadedData.gamesWin, 2);
    EXPECT_FALSE(gc.tutorialObject->activeSelf()) << "the hint goes from two wins on";
    EXPECT_TRUE(gc.uiManager->upgradePanel->activeSelf());
}

TEST_F(ControllerTest, TheBossesCohortMeetsTheBossOnTheTenthLevelInItsOwnArena) {
    SaveGame record;
    // Nine wins make the next level the tenth.
    record.gamesWin = 9;
    // The record is stored before the world exists, and keepPrefs makes the world use this store
    // instead of a new one.
    PlayerPrefs::Install(MakeMemoryPreferences());
    PlayerPrefs::SetString(kSaveKey, record.ToJsonText());
    GameWorld::keepPrefs = true;
    GameWorld world("bosses");
    GameController& gc = Launch(world);
    LevelManager& lm = *gc.levelManager;
    EXPECT_EQ(lm.kind, LevelKind::Boss);
    ASSERT_TRUE(lm.enemy);
    EXPECT_TRUE(lm.enemy->isBoss);
    EXPECT_EQ(gc.currEnemy.enemyName, lm.bossNameList.at(0));
    EXPECT_FALSE(gc.currEnemy.enemyName.empty());
    // A boss carries flag -1, which also tells a stored boss pairing from an ordinary one.
    EXPECT_EQ(gc.currEnemy.flag, -1);
    ASSERT_FALSE(lm.bossArenas.empty());
    EXPECT_EQ(lm.arena.Get(), lm.bossArenas[0].Get());
    EXPECT_TRUE(lm.arena->activeSelf());
}

// The incremental cohort rescales both carts' pieces from the upgrade levels and the win count,
// also on levels where the upgrade panel starts hidden. The oracle is the same level played
// outside the cohort.
TEST_F(ControllerTest, TheIncrementalCohortRescalesBothCartsFromTheRecord) {
    struct Case {
        int gamesWin, lvlHealth, lvlSpeed;
        float player, enemy;  // factors on every piece's hit points
    };
    // The second and third cases share health level 4, and speed level 3 instead of 1 lifts the
    // player's factor from 1.1 to 1.2, so both upgrades count. The opponent's factor isn't steady:
    // 0.9 with no wins, 0.7 at four and 1.4 at twelve.
    for (const Case& c :
         {Case{0, 1, 1, 1.05f, 0.9f}, Case{4, 4, 3, 1.2f, 0.7f}, Case{12, 4, 1, 1.1f, 1.4f}}) {
        SCOPED_TRACE(c.gamesWin);
        SaveGame record;
        record.gamesWin = c.gamesWin;
        record.lvlHealth = c.lvlHealth;
        record.lvlSpeed = c.lvlSpeed;
        // Each cart's pieces in order, with hp and baseHP, once the cart has started.
        using Hp = std::vector<std::tuple<std::string, float, float>>;
        // Plays the start of one level under the given cohort and collects both carts' pieces.
        // Each call installs its own store with the same record, so nothing the first run writes
        // can reach the second and the cohort is the one difference between them.
        auto play = [&](const char* cohort, Hp& player, Hp& enemy) {
            PlayerPrefs::Install(MakeMemoryPreferences());
            PlayerPrefs::SetString(kSaveKey, record.ToJsonText());
            GameWorld::keepPrefs = true;
            GameWorld world(cohort);
            GameController& gc = Launch(world);
            auto read = [](const Cart* cart, Hp& out) {
                ASSERT_NE(cart, nullptr);
                for (Piece* p : cart->gameObject()->GetComponentsInChildren<Piece>())
                    out.emplace_back(p->gameObject()->name, p->hp, p->baseHP);
            };
            // The player's cart starts with the level; the opponent's when the fight does
            // (and the player's wheels, with no frame drawn, break then).
            read(gc.levelManager->player.Get(), player);
            gc.StartFight();
            world.Frames(2);
            read(gc.levelManager->enemy.Get(), enemy);
        };
        Hp plainPlayer, plainEnemy, player, enemy;
        play("", plainPlayer, plainEnemy);
        play("incremental", player, enemy);
        // Pairs each cohort run with its plain run and the factor expected between them, so both
        // carts go through the same checks.
        for (auto [scaled, plain, factor] : {std::tuple{&player, &plainPlayer, c.player},
                                             std::tuple{&enemy, &plainEnemy, c.enemy}}) {
            // Without this an empty cart would pass, since the loop below would compare nothing.
            ASSERT_FALSE(plain->empty());
            ASSERT_EQ(scaled->size(), plain->size());
            for (size_t i = 0; i < plain->size(); ++i) {
                const auto& [name, hp, baseHP] = (*scaled)[i];
                SCOPED_TRACE(name);
                // Pieces are matched by position, so a differing name would mean two unrelated
                // pieces are being compared.
                ASSERT_EQ(name, std::get<0>((*plain)[i]));
                // A piece with 10 hit points outside the cohort must have 12 under a factor of
                // 1.2. The maximum is scaled along with the current value, so no piece starts out
                // damaged.
                EXPECT_NEAR(hp, std::get<1>((*plain)[i]) * factor, 1e-3f);
                EXPECT_FLOAT_EQ(baseHP, hp);
            }
        }
    }
}

}  // namespace
}  // namespace mv

namespace mv {
namespace {

TEST(DynamicCamera, OnlyTheCohortAllowsDynamicResolution) {
    // The second text differs from the cohort's in case alone and the last is empty; neither may
    // turn the option on.
    for (const char* cohort : {"dynamicResolutionCamera", "dynamicresolutioncamera", ""}) {
        testing::GameWorld world(cohort);
        Engine& e = *world.engine;
        // The manager is added before the camera's component, so its flags are set by the time
        // that component runs in the frame.
        e.CreateGameObject("AB")->AddComponent<ABTestManager>();
        GameObject* cam = e.CreateGameObject("Cam");
        Camera* camera = cam->AddComponent<Camera>();
        cam->AddComponent<ABTESTDynamicCamera>();
        world.Frames(1);
        EXPECT_EQ(camera->allowDynamicResolution, std::string(cohort) == "dynamicResolutionCamera")
            << cohort;
    }
}

}  // namespace
}  // namespace mv
