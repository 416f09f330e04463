// What a new player is shown on the drawing screen: the tracing hand on the first levels, a gentle
// warning for a drawing that holds nothing, strokes that keep off the screen's panels and the
// opponent preview, and no reroll offer where the opponent is fixed.

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "game/drawing/cart.h"
#include "game/drawing/draw.h"
#include "game/drawing/ghost_stroke.h"
#include "game/drawing/piece.h"
#include "game/drawing/stroke_plane.h"
#include "game/effects/pulse.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"
#include "game/flow/save_game.h"
#include "game/ui/ui_manager.h"
#include "tests/support/game_world.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

// The stroke of the level test: along the first blueprint's seat and wheels and back.
const std::vector<Vec2> kCartStroke = {{-3.3f, 0.8f}, {-0.7f, 0.8f}, {-2.f, 1.25f}, {-3.3f, 0.8f}};
// High in the sky, far from every built-in part.
const std::vector<Vec2> kSkyStroke = {{-2.5f, 3.6f}, {0.f, 3.6f}};

class FirstLevels : public ::testing::Test {
protected:
    void Start(int wins, const std::string& cohort = {}) {
        world.reset();  // one engine at a time
        world = std::make_unique<testing::GameWorld>(cohort);
        SaveGame record;
        record.gamesWin = wins;
        record.gamesPlayed = wins;
        StoreSaveRecord(record);
        std::string error;
        ASSERT_TRUE(world->Load("Game", 5, error)) << error;
        gc = GameController::Instance();
        ASSERT_NE(gc, nullptr);
        draw = gc->drawSystem.Get();
        ASSERT_NE(draw, nullptr);
    }
    GameObject* Find(const std::string& path) { return world->engine->Find(path); }
    int TipsShowing(const std::string& text) {
        int n = 0;
        if (GameObject* tips = Find("Canvas/FloatTips"))
            for (Text* t : tips->GetComponentsInChildren<Text>())
                if (t->text == text) ++n;
        return n;
    }
    Vec2 ScreenOf(Vec2 world) { return StrokePlaneToScreen(*Camera::main(), world); }

    std::unique_ptr<testing::GameWorld> world;
    GameController* gc = nullptr;
    Draw* draw = nullptr;
};

TEST_F(FirstLevels, TheHandTracesOnlyOnTheFirstLevelsAndStopsOnceThePlayerDraws) {
    for (const auto& [wins, shown] :
         std::vector<std::pair<int, bool>>{{0, true}, {1, true}, {2, false}, {7, false}}) {
        SCOPED_TRACE(wins);
        Start(wins);
        auto* ghost = world->engine->FindObjectOfType<GhostStroke>();
        ASSERT_NE(ghost, nullptr);
        world->Frames(20);
        EXPECT_EQ(ghost->shown(), shown);
        EXPECT_EQ(ghost->hand->activeSelf(), shown);
        if (!shown) continue;
        const Vec3 a = ghost->hand->transform().position();
        world->Frames(20);
        EXPECT_NE(ghost->hand->transform().position(), a) << "the hand moves along the stroke";
        ASSERT_GE(ghost->Path().size(), 2u) << "from the seat to the wheels";
        EXPECT_NEAR(ghost->Path().front().x,
                    gc->levelManager->player->seat->transform().position().x, 1e-4f);

        TraceStroke(*draw, kCartStroke);
        world->Frames(2);
        EXPECT_FALSE(ghost->shown()) << "drawing hides the lesson with the tutorial";
    }
}

TEST_F(FirstLevels, ADrawingThatHoldsNothingGetsAWarningAndAStillFightButton) {
    Start(0);
    UIManager* ui = UIManager::instance.Get();
    ASSERT_NE(ui, nullptr);
    TraceStroke(*draw, kSkyStroke);
    world->Seconds(0.3f);
    ASSERT_TRUE(ui->draw_fightBtn->activeSelf()) << "the fight is still offered";
    EXPECT_FALSE(draw->HoldsSeatOrWheel());
    EXPECT_EQ(TipsShowing(Draw::kUnconnectedTip), 1);
    Pulse* pulse = ui->draw_fightBtn->GetComponent<Pulse>();
    ASSERT_NE(pulse, nullptr);
    world->Seconds(1.f);
    EXPECT_FALSE(pulse->pulsing());

    // Drawn again, through the seat and the wheels: no new warning, and the button breathes.
    TraceStroke(*draw, kCartStroke);
    world->Seconds(1.2f);
    EXPECT_TRUE(draw->HoldsSeatOrWheel());
    EXPECT_EQ(TipsShowing(Draw::kUnconnectedTip), 1);
    EXPECT_TRUE(pulse->pulsing());
}

TEST_F(FirstLevels, StrokesStopAtThePanelsAndThePreview) {
    Start(0);
    // A press on the coin counter starts nothing.
    GameObject* coins = Find("Canvas/DrawLayer/CoinsPanel");
    ASSERT_NE(coins, nullptr);
    const UiElementLocation at = LocateUiElement(coins);
    ASSERT_TRUE(at.found);
    InputFeed::PointerDown(at.center);
    world->Frames(1);
    EXPECT_FALSE(draw->isNowDrawing);
    InputFeed::PointerUp(at.center);
    world->Frames(2);

    // A stroke from the open sky into the opponent preview ends at the preview, and its release
    // later makes no second set of pieces.
    const Vec3 thumb = gc->levelManager->enemyThumb->transform().position();
    const Vec2 from = ScreenOf(Vec2(-2.f, 3.2f)), into = ScreenOf(Vec2(thumb) + Vec2(0.f, 1.5f));
    ASSERT_FALSE(draw->OverPreview(Vec2(-2.f, 3.2f)));
    ASSERT_TRUE(draw->OverPreview(Vec2(thumb) + Vec2(0.f, 1.5f)));
    InputFeed::PointerDown(from);
    world->Frames(1);
    ASSERT_TRUE(draw->isNowDrawing);
    for (int k = 1; k <= 40; ++k) {
        InputFeed::PointerMove(from + (into - from) * (static_cast<float>(k) / 40.f));
        world->Frames(1);
    }
    EXPECT_FALSE(draw->isNowDrawing) << "the stroke ended at the preview";
    world->Seconds(0.5f);
    const size_t pieces = draw->cart->pieces.size();
    EXPECT_GT(pieces, draw->builtinPieces.size()) << "what was drawn before it stays";
    InputFeed::PointerUp(into);
    world->Seconds(0.5f);
    EXPECT_EQ(draw->cart->pieces.size(), pieces);
}

TEST_F(FirstLevels, TheRerollOfferIsHiddenWhereTheOpponentIsFixed) {
    for (const auto& [wins, shown] :
         std::vector<std::pair<int, bool>>{{0, false}, {4, false}, {6, true}}) {
        SCOPED_TRACE(wins);
        Start(wins, "rewardedVideos");  // the cohort that shows the rewarded offers
        world->Frames(2);
        const UIManager* ui = UIManager::instance.Get();
        ASSERT_TRUE(ui && ui->draw_RVButtons.size() == 2);
        GameObject* reroll = ui->draw_RVButtons[0].Get();
        ASSERT_TRUE(reroll && reroll->name == "RerollBtn");
        EXPECT_EQ(reroll->activeSelf(), shown);
        EXPECT_TRUE(ui->draw_RVButtons[1]->activeSelf()) << "the cannon stays on offer";
    }
}

}  // namespace
}  // namespace mv
