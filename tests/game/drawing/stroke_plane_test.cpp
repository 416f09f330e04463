// The one mapping between the screen and the plane strokes are drawn in: a point goes there and
// back through the flat drawing view and through a perspective view, and without a main camera
// there is nowhere to aim.
#include "game/drawing/stroke_plane.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

TEST(StrokePlane, APointMapsToTheScreenAndBack) {
    struct Case {
        const char* name;
        bool orthographic;
        Vec3 position;
    };
    const Case cameras[] = {
        {"the drawing view", true, {0.21f, 3.f, -50.f}},
        {"a perspective view", false, {2.f, 4.f, -30.f}},
        {"a perspective view close to the plane", false, {0.f, 1.f, -6.f}},
    };
    const Vec2 points[] = {{-3.3f, 0.8f}, {0.f, 0.f}, {2.5f, 1.25f}, {-6.f, 5.f}};
    for (const Case& c : cameras) {
        Engine engine;
        GameObject* g = engine.CreateGameObject("Cam");
        g->transform().SetPosition(c.position);
        Camera* camera = g->AddComponent<Camera>();
        camera->orthographic = c.orthographic;
        camera->orthographicSize = 8.8f;
        camera->fieldOfView = 60.f;
        for (const Vec2 world : points) {
            const Vec2 screen = StrokePlaneToScreen(*camera, world);
            const Vec2 back = ScreenToStrokePlane(*camera, screen);
            EXPECT_NEAR(back.x, world.x, 1e-3f) << c.name;
            EXPECT_NEAR(back.y, world.y, 1e-3f) << c.name;
        }
    }
}

// Through the main camera, the one a player's pointer goes through.
TEST(StrokePlane, TheMainCameraAimsAndNoneLeavesNoPoint) {
    Engine engine;
    EXPECT_FALSE(StrokePlaneToScreen(Vec2(1.f, 2.f)));
    GameObject* g = engine.CreateGameObject("Main Camera");
    g->tag = "MainCamera";
    g->transform().SetPosition({0.f, 0.f, -50.f});
    Camera* camera = g->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 8.8f;
    const auto screen = StrokePlaneToScreen(Vec2(1.f, 2.f));
    ASSERT_TRUE(screen);
    const Vec2 back = ScreenToStrokePlane(*camera, *screen);
    EXPECT_NEAR(back.x, 1.f, 1e-3f);
    EXPECT_NEAR(back.y, 2.f, 1e-3f);
}

}  // namespace
}  // namespace mv
