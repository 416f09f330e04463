// Floating tips, the two-state switch and the end-of-match emoji.
#include "screens_fixture.h"

#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/render/sprite_renderer.h"
#include "game/drawing/cart.h"
#include "game/drawing/piece.h"
#include "game/ui/emoji_bubble.h"
#include "game/ui/float_tip_manager.h"
#include "game/ui/save_problem_tip.h"
#include "game/ui/switch_btn.h"

#include <algorithm>
#include <memory>
#include <string>

namespace mv::test {
namespace {

class WidgetsTest : public ScreensTest {};

TEST_F(WidgetsTest, TipHoldsStillRisesAHundredThenGoes) {
    StartLevel(0);
    GameObject* tips = At("FloatTips");
    ASSERT_NE(tips, nullptr);
    FloatTipManager::Show("金币不足", 1.f);
    // A tip is a child of the FloatTips object, so the child count tells how many are showing.
    ASSERT_EQ(tips->transform().childCount(), 1);
    GameObject* tip = tips->transform().GetChild(0)->gameObject();
    EXPECT_EQ(tip->GetComponentInChildren<Text>()->text, "金币不足");
    const float y0 = tip->transform().position().y;
    Seconds(0.5);
    FloatTipManager::Show("第二条", 1.f);
    ASSERT_EQ(tips->transform().childCount(), 2);
    GameObject* second = tips->transform().GetChild(1)->gameObject();
    // These references turn false once their object is destroyed, which is how the end of a tip is
    // checked below. The raw pointers must not be used after that.
    Ref<GameObject> first(tip), later(second);

    // Times in the notes count from the first tip. The second was shown 0.5 s later, so at 0.95 s
    // it is only 0.45 s old.
    Seconds(0.45);  // 0.95 s: still
    EXPECT_FLOAT_EQ(first->transform().position().y, y0);
    // The first tip is halfway between the end of its hold at about 1 s and its end at about 2 s,
    // so it must be strictly between start and full height.
    Seconds(0.55);  // 1.5 s: the first rises, the second has only just started
    const float risen = first->transform().position().y - y0;
    EXPECT_GT(risen, 10.f);
    EXPECT_LT(risen, 100.f);
    EXPECT_NEAR(later->transform().position().y, y0, 1.f);
    Seconds(0.45);  // 1.95 s
    EXPECT_NEAR(first->transform().position().y - y0, 100.f, 1.f);
    // At 2.05 s the first tip is gone, while the second, aged 1.55 s, is still rising.
    Seconds(0.1);
    EXPECT_FALSE(first);
    EXPECT_TRUE(later);
    // Brings the second tip to 2.05 s, the same age at which the first was found gone.
    Seconds(0.5);
    EXPECT_FALSE(later);
}

TEST_F(WidgetsTest, AManagerOnItsWayOutTakesNoTip) {
    StartLevel(0);
    GameObject* tips = At("FloatTips");
    ASSERT_NE(tips, nullptr);
    engine.Destroy(tips);  // as at a reload: gone at the end of the frame
    // The manager object still exists at this point, so Show has to notice by itself that it is
    // being destroyed. A tip added now would vanish with it.
    FloatTipManager::Show("金币不足", 1.f);
    EXPECT_EQ(tips->transform().childCount(), 0);
    engine.Frame();
    EXPECT_FALSE(FloatTipManager::inst);
    // With no manager left there is no parent to count children on, so the total number of objects
    // shows that Show creates nothing.
    const size_t objects = engine.objectCount();
    FloatTipManager::Show("金币不足", 1.f);
    EXPECT_EQ(engine.objectCount(), objects);
}

// A store whose writes fail, as on a full disk, until told otherwise.
class FailingStore final : public PreferencesStore {
public:
    // Public so that the test can end and renew the failure while the store is installed. An empty
    // text means that saving works.
    std::string problem = "database or disk is full";
    int GetInt(const std::string& k, int d) const override { return mem_->GetInt(k, d); }
    float GetFloat(const std::string& k, float d) const override { return mem_->GetFloat(k, d); }
    std::string GetString(const std::string& k, const std::string& d) const override {
        return mem_->GetString(k, d);
    }
    void SetInt(const std::string& k, int v) override { mem_->SetInt(k, v); }
    void SetFloat(const std::string& k, float v) override { mem_->SetFloat(k, v); }
    void SetString(const std::string& k, const std::string& v) override { mem_->SetString(k, v); }
    bool HasKey(const std::string& k) const override { return mem_->HasKey(k); }
    void DeleteKey(const std::string& k) override { mem_->DeleteKey(k); }
    void DeleteAll() override { mem_->DeleteAll(); }
    void Save() override {}
    std::string SaveProblem() const override { return problem; }

private:
    std::unique_ptr<PreferencesStore> mem_ = MakeMemoryPreferences();
};

TEST_F(WidgetsTest, AFailingSaveIsToldOnceAsATip) {
    engine.AddSystem<SaveProblemTip>();  // one of the game's systems; the fixture picks its own
    StartLevel(0);
    GameObject* tips = At("FloatTips");
    ASSERT_NE(tips, nullptr);
    Seconds(0.5);
    ASSERT_EQ(tips->transform().childCount(), 0) << "nothing to tell while saves work";
    auto failing = std::make_unique<FailingStore>();
    // Ownership moves to PlayerPrefs on the next line, so this pointer is valid only while the
    // store stays installed.
    FailingStore* store = failing.get();
    PlayerPrefs::Install(std::move(failing));
    // Started before any frame runs with the failing store, so the count at the end includes the
    // first report.
    log::Capture lines;
    Seconds(0.1);
    ASSERT_EQ(tips->transform().childCount(), 1);
    EXPECT_EQ(tips->transform().GetChild(0)->gameObject()->GetComponentInChildren<Text>()->text,
              SaveProblemTip::kText);
    Seconds(10);  // the tip is gone; the saves still fail
    EXPECT_EQ(tips->transform().childCount(), 0) << "told once, not again and again";
    // A recovery followed by a new failure must not bring the tip back either. The second in
    // between gives the system time to see the working state.
    store->problem.clear();
    Seconds(1);
    store->problem = "database or disk is full";
    Seconds(1);
    EXPECT_EQ(tips->transform().childCount(), 0);
    EXPECT_EQ(lines.Count("telling the player that saving fails"), 1);
}

TEST_F(WidgetsTest, SwitchShowsOneOfItsTwoObjects) {
    GameObject* root = engine.CreateGameObject("Switch");
    // Both children are in place before the component is added, because the switch takes up its
    // off state at once.
    GameObject* on = engine.CreateGameObject("bgOn", &root->transform());
    GameObject* off = engine.CreateGameObject("markOff", &root->transform());
    auto* s = root->AddComponent<SwitchBtn>();
    EXPECT_FALSE(s->isOn());  // off on creation
    EXPECT_TRUE(off->activeSelf());
    s->isOn(true);
    EXPECT_TRUE(s->isOn());
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());
    s->isOn(false);
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());

    GameObject* lone = engine.CreateGameObject("Lone");
    engine.CreateGameObject("bgOn", &lone->transform());
    auto* broken = lone->AddComponent<SwitchBtn>();
    // This object has no markOff child. With one half missing the switch stays off, even when told
    // to turn on.
    broken->isOn(true);
    EXPECT_FALSE(broken->isOn());
}

TEST_F(WidgetsTest, EmojiSitsUprightOnTheOpponentSeatAfterWinAndLoss) {
    struct Case {
        GameController::States state;
        const char* faces;
    };
    // Each round builds its own level, opponent and bubble, and removes them at the end.
    for (const Case& c : {Case{GameController::States::win, "Emoji_Win_"},
                          Case{GameController::States::gameover, "Emoji_Lose_"}}) {
        StartLevel(1);
        GameObject* enemy = engine.CreateGameObject("EnemyCart");
        auto* cart = enemy->AddComponent<Cart>();
        GameObject* seatObject = engine.CreateGameObject("Seat", &enemy->transform());
        // Moves the seat away from the cart's origin, so a bubble placed on the cart itself would
        // be noticed.
        seatObject->transform().SetLocalPosition(Vec3(3, 1, 0));
        cart->seat = seatObject->AddComponent<Piece>();
        // The opponent and the match state must be set before the bubble is enabled, since that is
        // when it picks its seat and its face.
        gc->currEnemy.enemy = cart;
        gc->State = c.state;

        // The game scene's own bubble, enabled as the controller does at the end of a match.
        GameObject* bubbleTemplate = Resources::LoadTemplate("UI/EmojiBubble");
        ASSERT_NE(bubbleTemplate, nullptr);
        GameObject* bubble = Instantiate(bubbleTemplate);
        // Switched off first so that SetActive(true) below is a real change and runs the enabling
        // step with everything prepared.
        bubble->SetActive(false);
        auto* emoji = bubble->GetComponent<EmojiBubble>();
        ASSERT_NE(emoji, nullptr);
        ASSERT_NE(emoji->emoji.Get(), nullptr);
        bubble->SetActive(true);

        EXPECT_EQ(bubble->transform().parent(), &seatObject->transform()) << c.faces;
        EXPECT_EQ(bubble->transform().localPosition(), Vec3(0.f));
        const std::string face = emoji->emoji->sprite;
        // A search from position 0 that returns 0 means that the name starts with the prefix; the
        // particular face is left open.
        EXPECT_EQ(face.rfind(c.faces, 0), 0u) << face;

        // The seat leans by 50 degrees and the bubble is its child, so it would lean too unless it
        // corrects its rotation during the frame.
        seatObject->transform().SetLocalEulerAngles(Vec3(0, 0, 50));
        engine.Frame();
        const Vec3 e = bubble->transform().eulerAngles();
        // An upright angle may be reported just below a full turn: 359.995 counts as 0.005 away
        // from zero.
        EXPECT_NEAR(std::min(std::abs(e.z), std::abs(360.f - e.z)), 0.f, 0.01f);
        // The face floats straight above the seat, not off to the side it leans to.
        const Vec3 seat = seatObject->transform().position();
        const Vec3 shown = emoji->emoji->transform().position();
        EXPECT_NEAR(shown.x, seat.x, 1e-3f);
        EXPECT_GT(shown.y, seat.y);
        engine.Destroy(enemy);
        engine.Destroy(canvas);
        engine.Destroy(gc->gameObject());
        // Destruction takes effect at the end of a frame, so one is run before the next round
        // starts a new level.
        engine.Frame();
    }
}

TEST_F(WidgetsTest, EveryFaceOfTheBubbleHasAPicture) {
    GameObject* bubbleTemplate = Resources::LoadTemplate("UI/EmojiBubble");
    ASSERT_NE(bubbleTemplate, nullptr);
    const auto* emoji = bubbleTemplate->GetComponent<EmojiBubble>();
    ASSERT_NE(emoji, nullptr);
    // An empty list would let the loop below pass without checking anything.
    EXPECT_FALSE(emoji->winEmojis.empty());
    EXPECT_FALSE(emoji->loseEmojis.empty());
    for (const auto* faces : {&emoji->winEmojis, &emoji->loseEmojis})
        for (const std::string& face : *faces)
            EXPECT_TRUE(Resources::FileFor("Sprites/" + face, ".png")) << face;
}

}  // namespace
}  // namespace mv::test
