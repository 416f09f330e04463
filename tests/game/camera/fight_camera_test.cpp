// The fight camera: zoom by the seats' spread, tall screens, the closing shots.

#include "engine/tween/tween.h"
#include "game/camera/camera_fitter.h"
#include "game/camera/multiple_target_camera.h"
#include "tests/game/combat/fight_fixture.h"

namespace mv::test {
namespace {

// Places a camera and two seats in the combat fixture, lets simulated time pass and checks where
// the camera settles. Make sets the screen size, builds the objects, runs one frame and only then
// hands over the targets, so tests can replace or clear them afterwards. The camera eases towards
// its goal, so most checks wait several seconds and allow a small tolerance. The last two tests
// cover the simpler helpers that widen the view or follow the camera.
class FightCameraTest : public FightFixture {
protected:
    // A main camera with the fight camera on it, started on a screen of the given size, and
    // two seats `spread` apart at height 1.
    MultipleTargetCamera* Make(int width, int height, float spread) {
        InputFeed::SetScreenSize(width, height);
        GameObject* g = engine.CreateGameObject("Main Camera");
        g->tag = "MainCamera";
        cam = g->AddComponent<Camera>();
        mtc = g->AddComponent<MultipleTargetCamera>();
        mtc->offset = {0.f, 14.f, -50.f};
        playerSeat = engine.CreateGameObject("PlayerSeat");
        enemySeat = engine.CreateGameObject("EnemySeat");
        playerSeat->transform().SetPosition({0.f, 1.f, 0.f});
        enemySeat->transform().SetPosition({spread, 1.f, 0.f});
        // The components get their first frame on the chosen screen while the target list has not
        // been filled yet.
        Frames(1);
        mtc->targets = {Ref<GameObject>(playerSeat), Ref<GameObject>(enemySeat)};
        return mtc;
    }

    Camera* cam = nullptr;
    MultipleTargetCamera* mtc = nullptr;
    GameObject* playerSeat = nullptr;
    GameObject* enemySeat = nullptr;
};

// One row of a zoom table: the screen in pixels, the distance between the seats and the expected
// field of view in degrees. The fitter test reuses it with a spread of 0.
struct ZoomCase {
    int width, height;
    float spread;
    float fov;
};

TEST_F(FightCameraTest, FieldOfViewFollowsTheSpreadAndTheScreenShape) {
    // On a normal screen the view is 50 + 15 * min(spread / 40, 1) degrees: a spread of 20 gives
    // 57.5, and 60 is held at 65. A tall screen raises the wide end to 75, and only for aspects
    // strictly between 0.4 and 0.5.
    const ZoomCase cases[] = {
        {540, 960, 40.f, 65.f},   // 9:16, widest
        {540, 960, 60.f, 65.f},   // beyond the limiter
        {540, 960, 0.f, 50.f},    // together
        {540, 960, 20.f, 57.5f},  // half way
        {450, 1000, 40.f, 75.f},  // aspect 0.45 is tall
        {400, 1000, 40.f, 65.f},  // 0.4 is not (bound excluded)
        {500, 1000, 40.f, 65.f},  // nor 0.5
    };
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " spread " << c.spread);
        Make(c.width, c.height, c.spread);
        Seconds(12.f);
        EXPECT_NEAR(cam->fieldOfView, c.fov, 0.05f);
        // Removed at once, so the next round does not find a second camera with the main camera
        // tag or leftover seats.
        engine.DestroyImmediate(cam->gameObject());
        engine.DestroyImmediate(playerSeat);
        engine.DestroyImmediate(enemySeat);
    }
}

TEST_F(FightCameraTest, TheSeatsHeightGoesIntoTheCameraDepth) {
    Make(540, 960, 10.f);
    Seconds(5.f);
    const Vec3 before = cam->transform().position();
    // The seats are at x 0 and 10, so x is their midpoint 5 plus the offset 0. Their height of 1
    // is not added to y, which is the bare offset 14, but to z: 1 - 50 = -49.
    EXPECT_NEAR(before.x, 5.f + 0.f, 1e-3f);
    EXPECT_NEAR(before.y, 14.f, 1e-3f);
    EXPECT_NEAR(before.z, 1.f - 50.f, 1e-3f);
    playerSeat->transform().Translate({0.f, 1.f, 0.f});
    enemySeat->transform().Translate({0.f, 1.f, 0.f});
    Seconds(5.f);
    const Vec3 after = cam->transform().position();
    EXPECT_NEAR(after.z - before.z, 1.f, 1e-3f);
    EXPECT_NEAR(after.y, before.y, 1e-3f);
}

TEST_F(FightCameraTest, IdleUntilItHasTargets) {
    Make(540, 960, 10.f);
    mtc->targets.clear();
    cam->transform().SetPosition({1.f, 2.f, 3.f});
    cam->fieldOfView = 33.f;
    Seconds(1.f);
    // Compared exactly, because without targets the camera must not write its position or view at
    // all, not even a small easing step.
    EXPECT_EQ(cam->transform().position(), Vec3(1.f, 2.f, 3.f));
    EXPECT_EQ(cam->fieldOfView, 33.f);
}

TEST_F(FightCameraTest, VictoryZoomFramesThePlayersSeatFromTheSide) {
    Make(540, 960, 10.f);
    Seconds(2.f);
    mtc->VictoryZoom();
    EXPECT_TRUE(logs.Contains("VictoryZoom"));
    ASSERT_EQ(mtc->targets.size(), 1u);
    EXPECT_EQ(mtc->targets[0].Get(), playerSeat);
    Seconds(12.f);
    const Vec3 p = cam->transform().position();
    // The player's seat is at x 0, so 57 is purely the side offset of this shot. The seat's height
    // still goes into z, as in the normal view.
    EXPECT_NEAR(p.x, 57.f, 1e-2f);
    EXPECT_NEAR(p.y, 16.f, 1e-2f);
    EXPECT_NEAR(p.z, 1.f - 50.f, 1e-2f);
    const Vec3 e = cam->transform().eulerAngles();
    EXPECT_NEAR(e.x, 15.f, 0.01f);
    // A turn of -40 degrees, read back in the range 0 to 360.
    EXPECT_NEAR(e.y, 320.f, 0.01f);
    EXPECT_NEAR(cam->fieldOfView, 25.f, 0.05f);

    mtc->VictoryZoom();  // a list of one keeps its entry
    EXPECT_EQ(mtc->targets.size(), 1u);
}

TEST_F(FightCameraTest, FallShotsKeepTheOtherRider) {
    struct Case {
        const char* log;
        bool keepsPlayer;  // VictoryFallZoom keeps the player's seat, LossFallZoom the other
    };
    const Case cases[] = {{"VictoryFallZoom", true}, {"LossFallZoom", false}};
    Make(540, 960, 10.f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        // The calls below change the targets and both settings, so they are put back first;
        // otherwise the second case would pass on values left by the first.
        mtc->targets = {Ref<GameObject>(playerSeat), Ref<GameObject>(enemySeat)};
        mtc->smoothTime = 0.1f;
        mtc->maxZoom = 50.f;
        // Called by name through the registered operation, so the string has to match both the
        // operation and the log line.
        mtc->CallOperation(c.log);
        EXPECT_TRUE(logs.Contains(c.log));
        EXPECT_EQ(mtc->targets.size(), 1u);
        // A plain check with a guard instead of an assertion, so a wrong count still lets the rest
        // of this case and the next one run.
        if (!mtc->targets.empty()) {
            EXPECT_EQ(mtc->targets[0].Get(), c.keepsPlayer ? playerSeat : enemySeat);
        }
        EXPECT_EQ(mtc->smoothTime, 0.4f);
        // maxZoom is the view at zero spread. Going from 50 to 25 is what narrows the picture once
        // a single seat is left.
        EXPECT_EQ(mtc->maxZoom, 25.f);
        Seconds(8.f);  // one seat left: no spread, the narrow view
        EXPECT_NEAR(cam->fieldOfView, 25.f, 0.05f);

        // A match that ended before the camera started: nothing to remove, the rest holds.
        mtc->targets.clear();
        mtc->smoothTime = 0.1f;
        mtc->maxZoom = 50.f;
        mtc->CallOperation(c.log);
        EXPECT_TRUE(mtc->targets.empty());
        EXPECT_EQ(mtc->smoothTime, 0.4f);
        EXPECT_EQ(mtc->maxZoom, 25.f);
    }
}

TEST_F(FightCameraTest, ADestroyedSeatKeepsItsSlotButLeavesTheFrame) {
    Make(540, 960, 10.f);
    engine.Destroy(enemySeat);
    Seconds(6.f);
    // Only the player's seat at x 0 still counts. With the enemy included the midpoint would be 5
    // and the spread 10.
    EXPECT_NEAR(cam->transform().position().x, 0.f, 1e-2f);
    EXPECT_NEAR(cam->fieldOfView, 50.f, 0.05f);
    // The slot is removed by its place in the list. The empty slot must still be there, or the
    // list would end up with no entry.
    mtc->LossFallZoom();  // removes the player's slot, as always
    ASSERT_EQ(mtc->targets.size(), 1u);
    EXPECT_FALSE(mtc->targets[0]);
    Seconds(1.f);  // nothing left to frame: the camera stays
}

TEST_F(FightCameraTest, InitTakesBothSeatsThenTiltsAndTightens) {
    MakeController();
    Make(540, 960, 0.f);
    // Clears what Make put in, so the two entries checked below can only come from Init.
    mtc->targets.clear();
    TestCart player = MakeCart("Player", {-2.f, 0.f, 0.f}, {-1.f, 1.f});
    TestCart enemy = MakeCart("Enemy", {17.f, 0.f, 0.f}, {-1.f, 1.f}, 10);
    lm->player = player.cart;
    lm->enemy = enemy.cart;
    // Init reads the seats from the two carts, so both must be assigned before it runs.
    mtc->Init();
    ASSERT_EQ(mtc->targets.size(), 2u);
    EXPECT_EQ(mtc->targets[0].Get(), player.seat->gameObject());
    EXPECT_EQ(mtc->targets[1].Get(), enemy.seat->gameObject());
    // Init only resets the state; the tilt begins on the next frame, which moves it to 1.
    EXPECT_EQ(mtc->rotationState, 0);
    EXPECT_EQ(mtc->smoothTime, 0.4f);
    Frames(1);
    EXPECT_EQ(mtc->rotationState, 1);
    Seconds(0.75f);
    EXPECT_EQ(mtc->smoothTime, 0.4f);
    // The switch to the tighter follow falls between the two waits, roughly 0.75 to 0.85 s after
    // the tilt began, and the pitch has reached 15 degrees by then.
    Seconds(0.1f);
    EXPECT_EQ(mtc->smoothTime, 0.1f);
    EXPECT_NEAR(cam->transform().eulerAngles().x, 15.f, 0.01f);
}

TEST_F(FightCameraTest, FitterWidensNarrowScreensOnly) {
    // An aspect of 0.5625 keeps the 60 degrees set below, while 0.45 is widened to 75.
    const ZoomCase cases[] = {{540, 960, 0.f, 60.f}, {450, 1000, 0.f, 75.f}};
    for (const ZoomCase& c : cases) {
        InputFeed::SetScreenSize(c.width, c.height);
        GameObject* g = engine.CreateGameObject("Main Camera");
        g->tag = "MainCamera";
        Camera* main = g->AddComponent<Camera>();
        main->fieldOfView = 60.f;
        g->AddComponent<CameraFitter>();
        Frames(1);
        EXPECT_NEAR(main->fieldOfView, c.fov, 1e-3f);
        engine.DestroyImmediate(g);
    }
}

TEST_F(FightCameraTest, VictoryScreenObjectKeepsItsOffsetFromTheMainCamera) {
    Make(540, 960, 10.f);
    mtc->targets.clear();  // a still camera
    auto* follow = engine.CreateGameObject("WinStage")->AddComponent<VictoryScreenCameraFollow>();
    follow->offset = {0.f, -3.f, 10.f};
    cam->transform().SetPosition({4.f, 5.f, -6.f});
    Frames(1);
    // The offset is added along the world axes in a single frame, with no easing: (4, 5, -6) + (0,
    // -3, 10) = (4, 2, 4).
    EXPECT_EQ(follow->transform().position(), Vec3(4.f, 2.f, 4.f));
}

}  // namespace
}  // namespace mv::test
