// What the player sees when the fight starts, in the game scene: the flat drawing view turns
// into perspective while it glides onto the camera point, which frames both seats, and at 0.7 s
// the fight camera, flown in underneath meanwhile, takes over.

#include "engine/render/camera.h"
#include "game/camera/camera_point.h"
#include "game/drawing/cart.h"
#include "game/drawing/draw.h"
#include "game/drawing/piece.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"
#include "tests/support/game_world.h"

#include <gtest/gtest.h>

#include <utility>

namespace mv {
namespace {

Camera* Seen() {
    const auto cameras = Camera::allCameras();
    return cameras.empty() ? nullptr : cameras.back();
}

void ExpectInView(const Camera& cam, const Piece& seat) {
    const Vec3 v = cam.WorldToViewportPoint(seat.transform().position());
    EXPECT_GT(v.z, 0.f);
    EXPECT_GT(v.x, 0.f);
    EXPECT_LT(v.x, 1.f);
    EXPECT_GT(v.y, 0.f);
    EXPECT_LT(v.y, 1.f);
}

TEST(FightOpening, TheBlendGlidesOntoTheCameraPointThenTheFightCameraTakesOver) {
    testing::GameWorld world;
    std::string error;
    ASSERT_TRUE(world.Load("Game", 3, error)) << error;
    GameController& gc = *GameController::Instance();
    Camera* drawing = gc.drawingCamera.Get();
    Camera* main = Camera::main();
    CameraPoint* point = world.engine->FindObjectOfType<CameraPoint>();
    ASSERT_TRUE(drawing && main && point);
    const Piece& playerSeat = *gc.levelManager->player->seat;
    const Piece& enemySeat = *gc.levelManager->enemy->seat;

    // Drawing: the drawing camera is on top and shows what the main camera would.
    ASSERT_EQ(Seen(), drawing);
    const Vec3 seatOnMain = main->WorldToViewportPoint(playerSeat.transform().position());
    const Vec3 seatOnDrawing = drawing->WorldToViewportPoint(playerSeat.transform().position());
    EXPECT_NEAR(seatOnDrawing.x, seatOnMain.x, 1e-4f);
    EXPECT_NEAR(seatOnDrawing.y, seatOnMain.y, 1e-4f);
    const Mat4 flat = drawing->projectionMatrix();

    // A frame through the wheels and the seat, so the carts meet instead of falling apart.
    Cart& cart = *gc.levelManager->player;
    auto at = [](const Ref<Piece>& p) { return Vec2(p->transform().position()); };
    Vec2 back = at(cart.wheels[0]), front = at(cart.wheels[1]);
    if (back.x > front.x) std::swap(back, front);
    TraceStroke(*gc.drawSystem, {back + Vec2(0.f, 0.3f), at(cart.seat), front + Vec2(0.f, 0.3f)});
    world.Seconds(0.5f);
    gc.StartFight();
    float gap = glm::distance(drawing->transform().position(), point->transform().position());
    for (int frame = 1; frame <= 40; ++frame) {  // to about 0.67 s
        world.Frames(1);
        SCOPED_TRACE(frame);
        ASSERT_EQ(Seen(), drawing);
        const float now =
            glm::distance(drawing->transform().position(), point->transform().position());
        EXPECT_LE(now, gap + 1e-3f) << "the drawing camera closes in on the point";
        gap = now;
        ExpectInView(*drawing, playerSeat);
    }
    EXPECT_LT(gap, 0.1f) << "it rides on the point";
    ExpectInView(*drawing, enemySeat);
    EXPECT_NE(drawing->projectionMatrix(), flat) << "the blend is under way";
    EXPECT_EQ(point->counter, 2);

    world.Seconds(0.1f);
    ASSERT_EQ(Seen(), main) << "the drawing camera is gone at 0.7 s";
    EXPECT_FALSE(main->orthographic);
    for (int frame = 0; frame < 60; ++frame) {
        world.Frames(1);
        SCOPED_TRACE(frame);
        ExpectInView(*main, playerSeat);
        ExpectInView(*main, enemySeat);
    }
}

}  // namespace
}  // namespace mv
