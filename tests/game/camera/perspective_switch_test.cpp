// The drawing view's switch: the dolly zoom of the main camera, the camera point's follow and
// pull-in, and the element-wise projection blend.

#include "engine/core/time.h"
#include "game/camera/camera_point.h"
#include "game/camera/matrix_blender.h"
#include "game/camera/perspective_switcher.h"
#include "tests/game/combat/fight_fixture.h"

#include <cmath>

namespace mv::test {
namespace {

using States = GameController::States;

// Rigs a camera point over two carts and steps it frame by frame. With a spread of 10 the seats
// lie at x -2 and 8, which is where the positions expected below come from.
class CameraPointTest : public FightFixture {
protected:
    // Seats `spread` apart; a main camera in its flat drawing view.
    CameraPoint* Make(int width, int height, float spread) {
        // The size has to be in place before Init, which picks the depth margin from the screen's
        // shape.
        InputFeed::SetScreenSize(width, height);
        MakeController();
        GameObject* g = engine.CreateGameObject("Main Camera");
        g->tag = "MainCamera";
        main = g->AddComponent<Camera>();
        main->orthographic = true;
        player = MakeCart("Player", {-2.f, 0.f, 0.f}, {-1.f, 1.f});
        enemy = MakeCart("Enemy", {-2.f + spread, 0.f, 0.f}, {-1.f, 1.f}, 10);
        point = engine.CreateGameObject("CameraPoint")->AddComponent<CameraPoint>();
        // A height of 10 lets the tests tell when y is left alone and when the end of the match
        // lowers it.
        point->transform().SetPosition({0.f, 10.f, 0.f});
        point->player = player.cart;
        point->enemy = enemy.cart;
        // Called by hand once both carts are assigned, since Init takes the seats from them.
        point->Init();
        return point;
    }

    // Null until Make runs, so a test that uses these calls it first.
    Camera* main = nullptr;
    CameraPoint* point = nullptr;
    TestCart player, enemy;
};

TEST_F(CameraPointTest, DepthMarginByScreenShape) {
    struct Case {
        int width, height;
        float zoom;
    };
    // Width over height is 0.5625, 0.45 and 0.5: only the 0.45 screen gets the larger margin, and
    // exactly 1:2 still counts as the wider kind.
    for (const Case& c : {Case{540, 960, 30.f}, Case{450, 1000, 40.f}, Case{500, 1000, 30.f}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        InputFeed::SetScreenSize(c.width, c.height);
        CameraPoint p;
        p.Init();  // no carts: no seats, the margin still chosen
        EXPECT_EQ(p.zoom, c.zoom);
        EXPECT_FALSE(p.seatPlayer);
    }
}

TEST_F(CameraPointTest, NothingHappensWhileDrawing) {
    Make(540, 960, 10.f);
    Seconds(1.f);
    EXPECT_EQ(point->counter, 0);
    EXPECT_TRUE(main->orthographic);
    EXPECT_EQ(point->transform().position(), Vec3(0.f, 10.f, 0.f));
}

TEST_F(CameraPointTest, SwitchesOnceAndFliesIn) {
    Make(540, 960, 10.f);
    Frames(1);
    SetState(States::play);
    Frames(1);
    // The counter goes from 0 to 2 within the one frame; the pull-in at the end of the match makes
    // it 3.
    EXPECT_EQ(point->counter, 2);
    EXPECT_FALSE(main->orthographic);
    // A 3° lens this far back sees 523.7 × tan 1.5° ≈ 13.7 units above and below its axis at z 0,
    // with nearly parallel rays, so the view starts out looking almost flat.
    EXPECT_EQ(main->fieldOfView, 3.f);
    EXPECT_EQ(main->transform().position(), Vec3(0.21f, 0.f, -523.7f));
    // Following from the same frame: the middle of the seats, backed off by spread + margin.
    EXPECT_NEAR(point->transform().position().x, 3.f, 1e-4f);
    // Spread 10 plus margin 30 gives 40. The height is not part of the follow and keeps its 10.
    EXPECT_NEAR(point->transform().position().z, -40.f, 1e-4f);
    EXPECT_EQ(point->transform().position().y, 10.f);

    Seconds(0.05f);  // still in the delay
    EXPECT_EQ(main->fieldOfView, 3.f);
    Seconds(0.6f);
    const Vec3 p = main->transform().position();
    EXPECT_NEAR(p.x, 7.25f, 1e-3f);
    EXPECT_NEAR(p.y, 13.94f, 1e-3f);
    EXPECT_NEAR(p.z, -50.f, 1e-3f);
    EXPECT_NEAR(main->fieldOfView, 60.f, 1e-3f);
    EXPECT_NEAR(main->transform().eulerAngles().x, 15.f, 1e-2f);
    // Another second in play must not start the switch again, so its log line still counts one.
    Seconds(1.f);
    EXPECT_EQ(logs.Count("camera swap init"), 1);
}

TEST_F(CameraPointTest, TallScreenBacksOffFurther) {
    Make(450, 1000, 10.f);
    SetState(States::play);
    Frames(1);
    // Spread 10 plus the tall screen's margin of 40.
    EXPECT_NEAR(point->transform().position().z, -50.f, 1e-4f);
}

TEST_F(CameraPointTest, PullsInOnceAtTheEndOfTheMatch) {
    Make(540, 960, 10.f);
    SetState(States::play);
    // Long enough for the delay and the flight to finish before the match ends.
    Seconds(1.f);
    SetState(States::win);
    Frames(1);
    EXPECT_EQ(point->counter, 3);
    Seconds(1.2f);
    // The margin halves from 30 to 15, so the depth becomes 10 + 15 = 25 while the height drops
    // from 10 to 2.
    EXPECT_NEAR(point->zoom, 15.f, 1e-3f);
    EXPECT_NEAR(point->transform().position().z, -25.f, 1e-3f);
    EXPECT_NEAR(point->transform().position().y, 2.f, 1e-3f);
    EXPECT_EQ(logs.Count("gameover zoom"), 1);
    // Still following the seats.
    enemy.root()->transform().Translate({4.f, 0.f, 0.f});
    Frames(1);
    // The enemy's seat moved from 8 to 12: the middle is now 5, and spread 14 plus the reduced
    // margin 15 gives 29.
    EXPECT_NEAR(point->transform().position().x, 5.f, 1e-3f);
    EXPECT_NEAR(point->transform().position().z, -29.f, 1e-3f);
}

// Puts the camera, blender and switcher on one object. The blend needs no match controller, only
// frames to advance it.
class BlendTest : public FightFixture {
protected:
    void SetUp() override {
        GameObject* g = engine.CreateGameObject("DrawingCamera");
        cam = g->AddComponent<Camera>();
        blender = g->AddComponent<MatrixBlender>();
        switcher = g->AddComponent<PerspectiveSwitcher>();
        // Set before the first frame, so the flat view the tests measure is 13.7 units high on
        // each side of its axis.
        switcher->orthographicSize = 13.7f;
        Frames(1);
    }
    // Compares column by column. A tolerance of 0 demands equality, used where a blend must have
    // landed on its target or stood still.
    static void ExpectMatrix(const Mat4& a, const Mat4& b, float tol = 1e-4f) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], tol) << c << "," << r;
    }

    Camera* cam = nullptr;
    MatrixBlender* blender = nullptr;
    PerspectiveSwitcher* switcher = nullptr;
};

// Where a point in the camera's eye space (looking down -z) lands, -1..1 both ways.
Vec3 Ndc(const Mat4& projection, Vec3 eye) {
    // Clip w is 1 for the flat matrix, so the division changes nothing; in perspective it is the
    // distance, which makes far points shrink toward the centre.
    const Vec4 clip = projection * Vec4(eye, 1.f);
    return Vec3(clip) / clip.w;
}

TEST_F(BlendTest, StartsFlatAndTargetsASixtyDegreeView) {
    const float a = 540.f / 960.f;
    EXPECT_FLOAT_EQ(switcher->aspect, a);
    EXPECT_TRUE(switcher->orthoOn);
    const float tan30 = std::tan(30.f * kDeg2Rad);
    // Several depths are needed to tell the views apart: the flat corner stays put while the
    // perspective one moves outward with distance.
    for (float d : {1.f, 50.f, 500.f}) {
        SCOPED_TRACE(d);
        // Flat: the top right corner is 13.7 up and 13.7 × aspect across at every distance.
        const Vec3 flat = Ndc(cam->projectionMatrix(), {13.7f * a, 13.7f, -d});
        EXPECT_NEAR(flat.x, 1.f, 1e-4f);
        EXPECT_NEAR(flat.y, 1.f, 1e-4f);
        // Perspective: the corner opens at 30° above and 30° × aspect beside the view axis.
        const Vec3 deep = Ndc(switcher->perspective, {d * tan30 * a, d * tan30, -d});
        EXPECT_NEAR(deep.x, 1.f, 1e-4f);
        EXPECT_NEAR(deep.y, 1.f, 1e-4f);
    }
    // Both matrices share the clip planes: 0.3 in front of the camera maps to depth -1 and 1000 to
    // depth 1, so blending keeps the same depth range at both ends.
    for (const Mat4& m : {cam->projectionMatrix(), switcher->perspective}) {
        EXPECT_NEAR(Ndc(m, {0.f, 0.f, -0.3f}).z, -1.f, 1e-3f);
        EXPECT_NEAR(Ndc(m, {0.f, 0.f, -1000.f}).z, 1.f, 1e-3f);
    }
}

TEST_F(BlendTest, HalfwayIsTheMeanOfTheTwoMatricesAfterOneAndAHalfGameSeconds) {
    const float a = 540.f / 960.f;
    // The flag flips at once, while the matrix takes 3 s to follow.
    switcher->EnableSwitch();
    EXPECT_FALSE(switcher->orthoOn);
    Seconds(1.5f);
    const Mat4 m = cam->projectionMatrix();
    // Horizontal scale: 1 / (13.7 a) flat, 1 / (a tan 30°) in perspective.
    EXPECT_NEAR(m[0][0], 0.5f * (1.f / (13.7f * a) + 1.f / (a * std::tan(30.f * kDeg2Rad))), 0.05f);
    // w: 1 flat, the distance in perspective.
    EXPECT_NEAR(m[3][3], 0.5f, 0.02f);
    // This element runs from 0 to -1. A frame moves it by 1/180, so the tolerance allows about
    // three frames of timing slack.
    EXPECT_NEAR(m[2][3], -0.5f, 0.02f);
    Seconds(1.6f);
    ExpectMatrix(cam->projectionMatrix(), switcher->perspective, 0.f);
}

// The blend back has to start from the matrix reached so far. Starting from the full perspective
// matrix would make the picture jump.
TEST_F(BlendTest, ASecondSwitchReversesFromWhereItIs) {
    switcher->EnableSwitch();
    Seconds(1.f);
    const Mat4 reached = cam->projectionMatrix();
    switcher->EnableSwitch();
    EXPECT_TRUE(switcher->orthoOn);
    Frames(1);
    ExpectMatrix(cam->projectionMatrix(), reached, 2e-2f);
    // That is 169 frames since the second switch, short of the 180 a blend takes, even though only
    // a third of the way has to be undone. The next 18 frames pass the end.
    Seconds(2.8f);  // not yet: the reverse takes a full 3 s
    EXPECT_NE(cam->projectionMatrix(), switcher->ortho);
    Seconds(0.3f);
    ExpectMatrix(cam->projectionMatrix(), switcher->ortho, 0.f);
}

TEST_F(BlendTest, StandsStillAtTimeScaleZero) {
    switcher->EnableSwitch();
    Seconds(0.5f);
    Time::SetTimeScale(0.f);
    const Mat4 held = cam->projectionMatrix();
    Seconds(5.f);
    ExpectMatrix(cam->projectionMatrix(), held, 0.f);
    // The scale has to return to 1 for the blend to resume; the 3 s that follow cover the 2.5 s it
    // has left.
    Time::SetTimeScale(1.f);
    Seconds(3.f);
    ExpectMatrix(cam->projectionMatrix(), switcher->perspective, 0.f);
}

TEST_F(BlendTest, ZeroDurationLandsAtOnce) {
    const Mat4 target = switcher->perspective;
    // No frame runs before the check, so the matrix must be set inside the call itself.
    blender->BlendToMatrix(target, 0.f);
    ExpectMatrix(cam->projectionMatrix(), target, 0.f);
}

TEST(MatrixLerp, ClampsItsFraction) {
    // Diagonal matrices of 1 and 3 with zeros elsewhere: a quarter of the way is 1 + 0.25 × 2 =
    // 1.5 on the diagonal, and the zeros stay zero.
    const Mat4 a(1.f), b(3.f);
    EXPECT_EQ(MatrixBlender::MatrixLerp(a, b, -1.f), a);
    EXPECT_EQ(MatrixBlender::MatrixLerp(a, b, 2.f), b);
    const Mat4 q = MatrixBlender::MatrixLerp(a, b, 0.25f);
    EXPECT_FLOAT_EQ(q[0][0], 1.5f);
    EXPECT_FLOAT_EQ(q[1][0], 0.f);
}

}  // namespace
}  // namespace mv::test
