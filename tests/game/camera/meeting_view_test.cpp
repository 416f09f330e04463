// The fight view as a player sees it in the game scene: a frame drawn, the fight started and the
// finger held forward. When the carts meet they fill about half the width and the arena's floor
// lies in the lower third of the screen, whichever arena the level picks. Measured while the view
// is still settling, since that is when the carts meet.

#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/drawing/cart.h"
#include "game/drawing/draw.h"
#include "game/drawing/piece.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"
#include "game/flow/save_game.h"
#include "tests/support/game_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

namespace mv {
namespace {

struct Span {
    float lo = std::numeric_limits<float>::max();
    float hi = std::numeric_limits<float>::lowest();
    void Add(float v) { lo = std::min(lo, v), hi = std::max(hi, v); }
};

// Calls `fn` with each world corner of the boxes bounding what `root` and its children draw.
template <typename Fn>
void ForEachCorner(const GameObject& root, Fn fn) {
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>()) {
        const auto mesh = r->GetMesh();
        if (!mesh) continue;
        const Mat4& m = r->transform().localToWorldMatrix();
        for (int i = 0; i < 8; ++i) {
            const Vec3 local(i & 1 ? mesh->boundsMax.x : mesh->boundsMin.x,
                             i & 2 ? mesh->boundsMax.y : mesh->boundsMin.y,
                             i & 4 ? mesh->boundsMax.z : mesh->boundsMin.z);
            fn(Vec3(m * Vec4(local, 1.f)));
        }
    }
}

// The screen-x span (0..1) and world-x span of everything a cart draws.
void Extent(const Camera& cam, const Cart& cart, Span& screen, Span& world) {
    ForEachCorner(*cart.gameObject(), [&](const Vec3& p) {
        world.Add(p.x);
        screen.Add(cam.WorldToViewportPoint(p).x);
    });
}

// The top of the active arena's floor on screen (0..1 from the bottom): its highest corner.
// Corners off the sides count too: the camera does not roll, so an edge is level on screen.
bool FloorTop(Engine& engine, const Camera& cam, float& top) {
    for (GameObject* g : engine.FindGameObjectsWithTag("Ground")) {
        if (!g->activeInHierarchy()) continue;
        top = 0.f;
        ForEachCorner(*g, [&](const Vec3& p) {
            const Vec3 v = cam.WorldToViewportPoint(p);
            if (v.z > 0.f) top = std::max(top, v.y);
        });
        return true;
    }
    return false;
}

struct Screen {
    int width, height;
};

struct Level {
    int wins;
    const char* cohort;
    float widest;  // of the fill: a boss's cart is longer than any other
};

class MeetingView : public ::testing::TestWithParam<std::tuple<Screen, Level>> {};

TEST_P(MeetingView, CartsThatMeetFillHalfTheWidthOverTheFloorInTheLowerThird) {
    const auto [c, level] = GetParam();
    InputFeed::SetScreenSize(c.width, c.height);
    testing::GameWorld world(level.cohort, 1 + level.wins);
    SaveGame record;
    record.gamesWin = record.gamesPlayed = level.wins;
    StoreSaveRecord(record);
    std::string error;
    ASSERT_TRUE(world.Load("Game", 3, error)) << error;
    GameController& gc = *GameController::Instance();
    ASSERT_TRUE(gc.levelManager && gc.levelManager->player && gc.levelManager->enemy);
    Cart& cart = *gc.levelManager->player;
    Cart& enemy = *gc.levelManager->enemy;
    ASSERT_TRUE(cart.seat && cart.wheels.size() >= 2);

    // The shielding frame a player would draw: a bar, a post to the seat, a wall.
    auto at = [](const Ref<Piece>& p) { return Vec2(p->transform().position()); };
    Vec2 back = at(cart.wheels[0]), front = at(cart.wheels[1]);
    if (back.x > front.x) std::swap(back, front);
    const Vec2 seat = at(cart.seat), lift(0.f, 0.3f);
    const float wall = seat.x + 0.85f;
    Draw& draw = *gc.drawSystem;
    TraceStroke(draw, {back + lift, front + lift});
    TraceStroke(draw, {(back + front) * 0.5f + lift, seat});
    TraceStroke(draw, {front + lift, Vec2(wall, seat.y - 0.2f), Vec2(wall, seat.y + 2.3f)});
    world.Seconds(0.7f);
    gc.StartFight();
    const float w = static_cast<float>(c.width), y = c.height * 0.5f;
    InputFeed::PointerDown({w * 0.2f, y});
    for (int f = 1; f <= 20; ++f) {
        world.Frames(1);
        InputFeed::PointerMove({w * (0.2f + 0.03f * f), y});
    }

    // The carts meet when what they draw overlaps.
    Camera* main = nullptr;
    Span screen;
    for (int frame = 0; frame < 60 * 6 && gc.State == GameController::States::play; ++frame) {
        world.Frames(1);
        main = Camera::main();
        ASSERT_NE(main, nullptr);
        Span mine, theirs, mineX, theirsX;
        Extent(*main, cart, mine, mineX);
        Extent(*main, enemy, theirs, theirsX);
        if (mineX.hi >= theirsX.lo) {
            screen.Add(std::min(mine.lo, theirs.lo));
            screen.Add(std::max(mine.hi, theirs.hi));
            break;
        }
    }
    InputFeed::PointerUp({w * 0.8f, y});
    ASSERT_LT(screen.lo, screen.hi) << "the carts never met";
    const float fill = screen.hi - screen.lo;
    EXPECT_GT(fill, 0.45f);
    EXPECT_LT(fill, level.widest);
    EXPECT_GT(screen.lo, 0.f);
    EXPECT_LT(screen.hi, 1.f);

    float floorTop = 0.f;
    ASSERT_TRUE(FloorTop(*world.engine, *main, floorTop)) << "no arena floor";
    EXPECT_LT(floorTop, 1.f / 3.f) << "the floor's top edge is above the lower third";
    EXPECT_GT(floorTop, 0.12f) << "the ground under the floor is out of view";
}

// 9:16, 9:18 and a 0.45 screen; predefined levels, random ones (each picks its arena) and a boss.
INSTANTIATE_TEST_SUITE_P(
    Screens, MeetingView,
    ::testing::Combine(::testing::Values(Screen{540, 960}, Screen{1080, 1920}, Screen{1080, 2160},
                                         Screen{1080, 2400}),
                       ::testing::Values(Level{0, "", 0.7f}, Level{3, "", 0.7f},
                                         Level{44, "", 0.7f}, Level{180, "", 0.7f},
                                         Level{19, "bosses", 0.8f})));

}  // namespace
}  // namespace mv
