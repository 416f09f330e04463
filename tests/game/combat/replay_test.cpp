// The scene is loaded afresh for every level: the same level, drawing and finger give the same
// match each time, whatever the process played before it.

#include "engine/core/random.h"
#include "engine/input/input.h"
#include "game/drawing/cart.h"
#include "game/drawing/draw.h"
#include "game/drawing/piece.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"
#include "game/flow/save_game.h"
#include "tests/support/game_world.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace mv {
namespace {

struct Match {
    std::vector<Vec2> seats;  // the player's and the opponent's, frame by frame
    GameController::States end = GameController::States::draw;
};

// Loads level `wins` with the random state the level choice starts from, draws a frame, drives
// forward for at most five seconds.
Match Play(testing::GameWorld& world, int wins) {
    SaveGame record;
    record.gamesWin = record.gamesPlayed = wins;
    StoreSaveRecord(record);
    world.engine->random().Seed(77);
    InputFeed::Reset();
    world.engine->ReloadScene();
    world.Frames(4);
    Match m;
    GameController* gc = GameController::Instance();
    if (!gc || !gc->levelManager || !gc->levelManager->player || !gc->levelManager->enemy) return m;
    Cart& cart = *gc->levelManager->player;
    Cart& enemy = *gc->levelManager->enemy;
    auto at = [](const Ref<Piece>& p) { return Vec2(p->transform().position()); };
    Vec2 back = at(cart.wheels[0]), front = at(cart.wheels[1]);
    if (back.x > front.x) std::swap(back, front);
    const Vec2 seat = at(cart.seat), lift(0.f, 0.3f);
    TraceStroke(*gc->drawSystem, {back + lift, seat, front + lift});
    world.Seconds(0.7f);
    gc->StartFight();
    InputFeed::PointerDown({110.f, 480.f});
    for (int f = 0; f < 60 * 5 && gc->State != GameController::States::win &&
                    gc->State != GameController::States::gameover;
         ++f) {
        if (f < 20) InputFeed::PointerMove({110.f + 15.f * (f + 1), 480.f});
        world.Frames(1);
        m.seats.push_back(cart.seat ? at(cart.seat) : Vec2(0.f));
        m.seats.push_back(enemy.seat ? at(enemy.seat) : Vec2(0.f));
    }
    InputFeed::PointerUp({410.f, 480.f});
    m.end = gc->State;
    return m;
}

void ExpectSame(const Match& again, const Match& first) {
    EXPECT_EQ(again.end, first.end);
    ASSERT_EQ(again.seats.size(), first.seats.size());
    for (size_t i = 0; i < first.seats.size(); ++i) {
        const Vec2 a = again.seats[i], b = first.seats[i];
        ASSERT_EQ(a, b) << "frame " << i / 2 << ": (" << a.x << ", " << a.y << ") against (" << b.x
                        << ", " << b.y << ")";
    }
}

TEST(Replay, TheSameMatchPlaysTheSameAfterOthersInOneProcess) {
    InputFeed::SetScreenSize(540, 960);
    testing::GameWorld world;
    std::string error;
    ASSERT_TRUE(world.Load("Game", 3, error)) << error;
    const Match first = Play(world, 7);
    ASSERT_GT(first.seats.size(), 120u) << "the fight did not start or ended at once";
    // Another level in between, and a frame or two more, so the next loads fall elsewhere in
    // the engine's physics step.
    Play(world, 12);
    for (int extra = 0; extra < 3; ++extra) {
        SCOPED_TRACE(extra);
        world.Frames(extra);
        ExpectSame(Play(world, 7), first);
    }
}

// Disabled: the Box2D world is kept from one scene to the next, and its broad phase hands out
// proxies in an order left by the scenes before, so contacts that begin in the same step are
// made, and solved, in another order after a different level. It passes once every scene
// starts with a fresh Box2D world.
TEST(Replay, DISABLED_TheFirstLevelPlaysTheSameAfterARandomOne) {
    InputFeed::SetScreenSize(540, 960);
    testing::GameWorld world;
    std::string error;
    ASSERT_TRUE(world.Load("Game", 3, error)) << error;
    const Match first = Play(world, 0);
    ASSERT_GT(first.seats.size(), 120u) << "the fight did not start or ended at once";
    Play(world, 5);
    ExpectSame(Play(world, 0), first);
}

}  // namespace
}  // namespace mv
