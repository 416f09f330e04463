// The panel and the dialog as the scene places them: their references and button bindings.
#include "economy_fixture.h"

#include "engine/data/instantiate.h"
#include "engine/data/resources.h"
#include "engine/render/particle_system.h"

namespace mv::test {
namespace {

class Templates : public EconomyFixture {
protected:
    // The resource root is set during construction, so it is in place before a test body asks
    // Place for a template.
    Templates() { Resources::SetRoot(MOSSVALE_SOURCE_ASSETS); }
    // A template that fails to load is reported and comes back as null, because gtest's ASSERT
    // macros cannot be used in a function that returns a value. Callers stop the test themselves
    // with ASSERT_TRUE.
    GameObject* Place(const std::string& path) {
        GameObject* t = Resources::LoadTemplate(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? Instantiate(t) : nullptr;
    }
    // Null has two causes: no object at the path, which is reported here, or an object without a
    // Button, which is left to the caller.
    Button* ButtonAt(GameObject* root, const std::string& path) {
        Transform* t = root->transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->gameObject()->GetComponent<Button>() : nullptr;
    }
};

TEST_F(Templates, ThePanelsButtonsBuyTheirOwnKind) {
    SaveGame r;
    r.Coins = 1000;
    r.gamesWin = 1;
    StoreRecord(r);
    GameObject* panel = Place("UI/UpgradePanel");
    ASSERT_TRUE(panel);
    // The panel must be placed before this call, since the assertion on gc->upgradeManager below
    // expects the controller to have picked it up.
    StartController();
    UpgradeManager* m = panel->GetComponent<UpgradeManager>();
    ASSERT_TRUE(m);
    ASSERT_EQ(gc->upgradeManager.Get(), m);
    // The member pointer lets one loop read a different level from the same manager for each kind.
    const struct {
        const char* path;
        UpgradeButton::Types type;
        const char* adName;
        int UpgradeManager::*level;
    } kinds[] = {
        {"Buttons/Ink", UpgradeButton::Types::Ink, "dj_mfzs", &UpgradeManager::lvlInk},
        {"Buttons/SpeedSlot/Speed", UpgradeButton::Types::Speed, "box_mfzs",
         &UpgradeManager::lvlSpeed},
        {"Buttons/Health", UpgradeButton::Types::Health, "buff_mfzs", &UpgradeManager::lvlHealth},
        {"Buttons/Offline", UpgradeButton::Types::Offline, "gold_mfzs",
         &UpgradeManager::lvlOffline},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.path);
        Button* b = ButtonAt(panel, k.path);
        ASSERT_TRUE(b);
        const UpgradeButton* ub = b->GetComponent<UpgradeButton>();
        ASSERT_TRUE(ub);
        EXPECT_EQ(ub->theType, k.type);
        EXPECT_EQ(ub->adName, k.adName);
        ASSERT_TRUE(ub->levelCaption && ub->priceCaption && ub->inactiveBG && ub->rewardedBG);
        EXPECT_EQ(ub->priceCaption->text, "$20");
        // Pressing goes through the template's own binding, so a button wired to another kind
        // would raise the wrong level and fail the next check.
        b->Press();
        EXPECT_EQ(m->*k.level, 2);
        ASSERT_TRUE(m->upgradePS);
        EXPECT_TRUE(m->upgradePS->isPlaying()) << "every purchase shows the upgrade burst";
        EXPECT_EQ(ub->levelCaption->text, "等级 2");
        // The blink after a purchase takes the speed button's own slot, never the whole row.
        EXPECT_FALSE(panel->transform().Find("Buttons/SpeedSlot")->gameObject()->activeSelf());
        for (const char* other : {"Buttons/Ink", "Buttons/Health", "Buttons/Offline"})
            EXPECT_TRUE(panel->transform().Find(other)->gameObject()->activeInHierarchy()) << other;
        // This outlasts the one-second blink. Without it, the Speed pass would press a button
        // whose slot the Ink purchase had just hidden.
        Seconds(1.1f);  // the speed button is back
    }
    // Four purchases at the level 1 price: 1000 - 4 * 20 = 920.
    EXPECT_EQ(gc->Coins(), 920);
}

TEST_F(Templates, TheDialogStartsHiddenAndItsButtonsReachTheView) {
    GameObject* layer = Place("UI/OfflineEarnLayer");
    ASSERT_TRUE(layer);
    OfflineEarningsView* v = layer->GetComponent<OfflineEarningsView>();
    ASSERT_TRUE(v);
    // The instance is registered although the view is still hidden, so the dialog can be reached
    // before it is shown.
    EXPECT_EQ(OfflineEarningsView::inst.Get(), v);
    ASSERT_TRUE(v->view && v->coinsText && v->coinsParticles && v->bigCoinsParticles);
    EXPECT_FALSE(v->view->activeSelf());
    EXPECT_FALSE(v->coinsParticles->activeSelf());
    // at(0) throws when the button has no binding, which fails the test instead of reading past an
    // empty list.
    const UiCall& claim = ButtonAt(v->view.Get(), "Panel/ClaimBtn")->onClick.calls.at(0);
    EXPECT_EQ(claim.target.Get(), static_cast<Object*>(v));
    EXPECT_EQ(claim.operation, "ClaimBtn");
    const UiCall& triple = ButtonAt(v->view.Get(), "Panel/TripleBtn")->onClick.calls.at(0);
    EXPECT_EQ(triple.target.Get(), static_cast<Object*>(v));
    EXPECT_EQ(triple.operation, "TripleCoinRV");
    // The dialog takes every press while it is up.
    const Image* cover = v->view->GetComponent<Image>();
    ASSERT_TRUE(cover);
    EXPECT_TRUE(cover->raycastTarget);
}

}  // namespace
}  // namespace mv::test
