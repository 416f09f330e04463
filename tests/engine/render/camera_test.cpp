// Camera maths without a window: screen corners against the frustum, a projection matrix set by
// code, and which camera is the main one.
#include "engine/render/camera.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

namespace mv {
namespace {

void ExpectNear(const Vec3& got, const Vec3& want, float tol, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { InputFeed::SetScreenSize(540, 960); }
    void TearDown() override { InputFeed::SetScreenSize(540, 960); }
    Camera* MakeCamera(Vec3 position, Vec3 euler) {
        GameObject* g = engine.CreateGameObject("Cam");
        g->transform().SetPosition(position);
        g->transform().SetEulerAngles(euler);
        return g->AddComponent<Camera>();
    }
    Engine engine;
};

// The four corners at a distance d lie on the frustum: for a perspective camera at
// d·tan(fov/2) up and that times the aspect across; for an orthographic one at its size.
TEST_F(CameraTest, ScreenCornersLieOnTheFrustum) {
    struct Case {
        const char* name;
        bool ortho;
        Vec3 position, euler;
        float depth;
    };
    const Case cases[] = {
        {"perspective, straight", false, {0, 0, -10}, {0, 0, 0}, 10.f},
        {"perspective, turned down and moved", false, {3, 14, -50}, {15, 0, 0}, 37.f},
        {"perspective, yawed", false, {-2, 1, 5}, {0, -40, 0}, 2.5f},
        {"orthographic, straight", true, {0, 0, -10}, {0, 0, 0}, 10.f},
        {"orthographic, turned", true, {4, -2, -20}, {10, 30, 5}, 7.f},
    };
    const float w = 540.f, h = 960.f, aspect = w / h;
    for (const Case& c : cases) {
        Camera* cam = MakeCamera(c.position, c.euler);
        cam->orthographic = c.ortho;
        cam->orthographicSize = 6.f;
        cam->fieldOfView = 48.f;
        const Quat rot = QuatFromEuler(c.euler);
        const Vec3 right = rot * Vec3(1, 0, 0), up = rot * Vec3(0, 1, 0),
                   forward = rot * Vec3(0, 0, 1);
        const float halfH = c.ortho ? 6.f : c.depth * std::tan(24.f * kDeg2Rad);
        const float halfW = halfH * aspect;
        const Vec3 centre = c.position + forward * c.depth;
        const struct {
            Vec2 pixel;
            float sx, sy;
        } corners[] = {{{0, 0}, -1, -1}, {{w, 0}, 1, -1}, {{w, h}, 1, 1}, {{0, h}, -1, 1}};
        for (const auto& k : corners) {
            const Vec3 want = centre + right * (k.sx * halfW) + up * (k.sy * halfH);
            const Vec3 got = cam->ScreenToWorldPoint({k.pixel.x, k.pixel.y, c.depth});
            ExpectNear(got, want, 1e-3f * (1.f + c.depth), std::string(c.name));
            ExpectNear(cam->WorldToScreenPoint(got), {k.pixel.x, k.pixel.y, c.depth}, 1e-2f,
                       std::string(c.name) + " back to the screen");
        }
        engine.DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraTest, TheCentreOfTheScreenIsStraightAhead) {
    Camera* cam = MakeCamera({1, 2, -3}, {15, 0, 0});
    const Vec3 p = cam->ScreenToWorldPoint({270, 480, 20});
    ExpectNear(p, Vec3(1, 2, -3) + QuatFromEuler({15, 0, 0}) * Vec3(0, 0, 20), 1e-3f, "centre");
    // Turned 15° down, the view goes below the camera's height.
    EXPECT_LT(p.y, 2.f);
}

TEST_F(CameraTest, ASetProjectionMatrixIsUsedAsGivenUntilReset) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    cam->orthographic = false;
    // An off-centre orthographic box the camera's own settings could never give.
    const Mat4 set = glm::ortho(-1.f, 3.f, -2.f, 6.f, 0.5f, 100.f);
    cam->SetProjectionMatrix(set);
    EXPECT_EQ(cam->projectionMatrix(), set);
    ExpectNear(cam->ScreenToWorldPoint({0, 0, 10}), {-1, -2, 0}, 1e-4f, "bottom left");
    ExpectNear(cam->ScreenToWorldPoint({540, 960, 10}), {3, 6, 0}, 1e-4f, "top right");

    // Halfway between an orthographic and a perspective matrix, element by element: still a
    // consistent projection for the conversions.
    const Mat4 persp = glm::perspective(60.f * kDeg2Rad, 540.f / 960.f, 0.3f, 1000.f);
    Mat4 blend;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) blend[c][r] = set[c][r] + (persp[c][r] - set[c][r]) * 0.5f;
    cam->SetProjectionMatrix(blend);
    const Vec3 world = cam->ScreenToWorldPoint({100, 700, 25});
    EXPECT_NEAR(world.z, 15.f, 1e-3f);
    ExpectNear(cam->WorldToScreenPoint(world), {100, 700, 25}, 1e-2f, "blend round trip");

    cam->ResetProjectionMatrix();
    // Element by element within rounding: an optimised build may fold the settings' arithmetic
    // differently from this call.
    const Mat4 own = glm::perspective(60.f * kDeg2Rad, 540.f / 960.f, 0.3f, 1000.f);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(cam->projectionMatrix()[c][r], own[c][r], 1e-5f) << c << "," << r;
}

TEST_F(CameraTest, ProjectionFollowsTheScreenShape) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    InputFeed::SetScreenSize(1080, 1920);
    EXPECT_FLOAT_EQ(cam->aspect(), 0.5625f);
    InputFeed::SetScreenSize(800, 400);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.f);
    cam->orthographic = true;
    cam->orthographicSize = 5.f;
    ExpectNear(cam->ScreenToWorldPoint({800, 400, 1}), {10, 5, 1}, 1e-4f, "landscape corner");
}

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* other = MakeCamera({}, {});
    other->depth = 5.f;
    Camera* tagged = MakeCamera({}, {});
    tagged->depth = -1.f;
    EXPECT_EQ(Camera::main(), nullptr);
    tagged->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), tagged);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{tagged, other}));

    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{other});
    tagged->SetEnabled(true);
    tagged->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace mv
