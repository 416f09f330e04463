// The scene's cameras as authored: the fight view keeps both seats on screen on 9:16 and taller
// screens and frames meeting carts close over the floor, and the closing shot keeps the
// player's seat on screen.

#include "engine/data/instantiate.h"
#include "engine/data/resources.h"
#include "game/camera/multiple_target_camera.h"
#include "tests/game/combat/fight_fixture.h"

namespace mv::test {
namespace {

struct Screen916 {
    int width, height;
};

class FramingTest : public FightFixture, public testing::WithParamInterface<Screen916> {
protected:
    void SetUp() override {
        Resources::SetRoot(MOSSVALE_SOURCE_ASSETS);
        InputFeed::SetScreenSize(GetParam().width, GetParam().height);
        GameObject* cameras = Resources::LoadTemplate("Scene/Cameras");
        ASSERT_NE(cameras, nullptr);
        root = Instantiate(cameras);
        main = Camera::main();
        ASSERT_NE(main, nullptr);
        mtc = main->GetComponent<MultipleTargetCamera>();
        ASSERT_NE(mtc, nullptr);
        for (GameObject*& s : seats) s = engine.CreateGameObject("Seat");
        Frames(1);
        main->orthographic = false;  // as the switch leaves it
        main->fieldOfView = 60.f;
        main->transform().SetEulerAngles({15.f, 0.f, 0.f});
        mtc->targets = {Ref<GameObject>(seats[0]), Ref<GameObject>(seats[1])};
    }

    // The seat's place on screen, 0..1 both ways.
    Vec3 OnScreen(const GameObject* seat) const {
        return main->WorldToViewportPoint(seat->transform().position());
    }

    GameObject* root = nullptr;
    Camera* main = nullptr;
    MultipleTargetCamera* mtc = nullptr;
    GameObject* seats[2] = {};
};

TEST_P(FramingTest, BothSeatsStayInViewWhateverTheirSpread) {
    // The carts start 19 apart; the opponent turns back at 20 and the floor ends at -12.5, so
    // seats drive at most about 32 apart.
    for (float spread : {0.f, 5.f, 19.f, 26.f, 32.f}) {
        SCOPED_TRACE(testing::Message() << "spread " << spread);
        seats[0]->transform().SetPosition({-2.f, 1.25f, 0.f});
        seats[1]->transform().SetPosition({-2.f + spread, 1.25f, 0.f});
        Seconds(10.f);
        for (const GameObject* s : seats) {
            const Vec3 v = OnScreen(s);
            EXPECT_GT(v.z, 0.f);
            // Room for half a cart on either side, the rider clear of the top, and the whole cart
            // down to the ground under its wheels above the bottom edge. Pressed together the
            // carts sit low: the view that keeps the floor in the lower third when they meet
            // narrows onto them afterwards.
            EXPECT_GT(v.x, 0.04f);
            EXPECT_LT(v.x, 0.96f);
            EXPECT_LT(v.y, 0.75f);
            const Vec3 ground = s->transform().position() * Vec3(1.f, 0.f, 1.f);
            EXPECT_GT(main->WorldToViewportPoint(ground).y, 0.04f);
        }
    }
}

// Carts that meet fill about half the width, with the floor in the lower third of the screen
// and the land below it in view.
TEST_P(FramingTest, MeetingCartsFillHalfTheWidthOverTheFloor) {
    seats[0]->transform().SetPosition({4.f, 1.25f, 0.f});
    seats[1]->transform().SetPosition({8.5f, 1.25f, 0.f});
    Seconds(10.f);
    // Both carts reach about 2 units behind their seats.
    const float left = main->WorldToViewportPoint({2.f, 1.25f, 0.f}).x;
    const float right = main->WorldToViewportPoint({10.5f, 1.25f, 0.f}).x;
    EXPECT_GT(right - left, 0.45f);
    EXPECT_LT(right - left, 0.7f);
    const float floor = main->WorldToViewportPoint({6.25f, 0.f, 0.f}).y;
    EXPECT_GT(floor, 0.1f);
    EXPECT_LT(floor, 1.f / 3.f);
}

TEST_P(FramingTest, TheVictoryShotKeepsThePlayersSeatInView) {
    seats[0]->transform().SetPosition({-2.f, 1.25f, 0.f});
    seats[1]->transform().SetPosition({3.f, 1.25f, 0.f});
    Seconds(3.f);
    mtc->VictoryZoom();
    Seconds(10.f);
    const Vec3 v = OnScreen(seats[0]);
    EXPECT_GT(v.x, 0.15f);
    EXPECT_LT(v.x, 0.85f);
    EXPECT_GT(v.y, 0.2f);
    EXPECT_LT(v.y, 0.85f);
}

TEST_P(FramingTest, AWinnerThatCoastsOffTheEdgeLeavesTheCameraOverTheArena) {
    seats[0]->transform().SetPosition({-2.f, 1.25f, 0.f});
    seats[1]->transform().SetPosition({3.f, 1.25f, 0.f});
    Seconds(3.f);
    mtc->VictoryFallZoom();
    // Off the right end of the floor (x 27.5) and falling.
    seats[0]->transform().SetPosition({45.f, -40.f, 0.f});
    Seconds(10.f);
    const Vec3 edge = main->WorldToViewportPoint({27.5f, 0.f, 0.f});
    EXPECT_GT(edge.z, 0.f);
    EXPECT_GT(edge.x, 0.2f);
    EXPECT_LT(edge.x, 0.8f);
    EXPECT_GT(edge.y, 0.2f);
    EXPECT_LT(edge.y, 0.8f);
}

INSTANTIATE_TEST_SUITE_P(Screens, FramingTest,
                         testing::Values(Screen916{1080, 1920}, Screen916{1080, 2160},
                                         Screen916{1080, 2340}, Screen916{1080, 2400},
                                         Screen916{1080, 2520}));

}  // namespace
}  // namespace mv::test
