/*
 * Runs upgrade purchases through the manager, the controller and the save record together. A test
 * stores a record, builds the tips and buttons, and starts the controller, in that order, because
 * the levels and coins come from the stored record. It then calls Purchase or lets engine time
 * run, and compares the levels, the coins, the captions and what was saved. Two derived fixtures
 * extend this setup, one with a cart that reacts to purchases and one with the developer aids
 * switched on.
 */
#include "economy_fixture.h"

#include "engine/render/particle_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "game/dev_aids.h"
#include "game/drawing/cart.h"
#include "game/drawing/draw.h"
#include "game/drawing/piece.h"
#include "game/economy/test_upgrade_button.h"
#include "game/economy/upgrade_prices.h"
#include "game/flow/level_manager.h"
#include "game/ui/ui_manager.h"

#include <climits>

namespace mv::test {
namespace {

class Upgrades : public EconomyFixture {
protected:
    // A player with a win, so the controller runs Init.
    void Start(int coins, SaveGame record = {}) {
        // The coins argument replaces whatever the record carries, so a test that sets
        // record.Coins itself has to bypass Start.
        record.Coins = coins;
        // Zero wins are raised to one here; a test of a player without a win therefore stores its
        // own record.
        if (record.gamesWin == 0) record.gamesWin = 1;
        StoreRecord(record);
        MakeTips();
        MakeUpgrades();
        StartController();
    }
};

TEST_F(Upgrades, TwentyCoinsBuySpeedTwoAndTheRecordKeepsIt) {
    Start(20);
    ASSERT_EQ(speed.price->text, "$20");
    // Exactly the price is enough: 20 coins against $20.
    EXPECT_FALSE(speed.InactiveShown());
    upgrades->Purchase(UpgradeKind::Speed);
    EXPECT_EQ(gc->Coins(), 0);
    EXPECT_EQ(upgrades->lvlSpeed, 2);
    EXPECT_EQ(speed.level->text, "等级 2");
    EXPECT_EQ(speed.price->text, "$40");
    // Nothing is left against the new price of $40, so the button is already redrawn as
    // unaffordable.
    EXPECT_TRUE(speed.InactiveShown());
    EXPECT_TRUE(speed.button->isNeedCoin);
    EXPECT_FALSE(speed.rewarded->gameObject()->activeSelf());
    EXPECT_EQ(StoredRecord().lvlSpeed, 2);
    EXPECT_EQ(StoredRecord().Coins, 0);
    EXPECT_EQ(TipCount(), 0);
    ASSERT_EQ(analytics->Events().size(), 1u);
    EXPECT_EQ(analytics->Events()[0].name, "upgrade_speed");
}

TEST_F(Upgrades, TooFewCoinsShowTheTipAndChangeNothing) {
    // One coin short of the level 1 price.
    Start(19);
    EXPECT_TRUE(ink.InactiveShown());
    upgrades->Purchase(UpgradeKind::Ink);
    EXPECT_EQ(TipCount(), 1);
    EXPECT_EQ(gc->Coins(), 19);
    EXPECT_EQ(upgrades->lvlInk, 1);
    EXPECT_TRUE(ink.InactiveShown());
    // A refused purchase must not be reported as an upgrade.
    EXPECT_TRUE(analytics->Events().empty());
    EXPECT_EQ(StoredRecord().lvlInk, 1);
}

TEST_F(Upgrades, ASecondInkPressAfterOneHundredCoinsShowsTheTip) {
    Start(100);
    upgrades->Purchase(UpgradeKind::Ink);
    // Ink costs five times more per level: 100 - 20 leaves 80, which no longer covers the next
    // price of 100.
    EXPECT_EQ(gc->Coins(), 80);
    EXPECT_EQ(ink.price->text, "$100");
    EXPECT_TRUE(ink.InactiveShown());
    upgrades->Purchase(UpgradeKind::Ink);
    EXPECT_EQ(TipCount(), 1);
    EXPECT_EQ(gc->Coins(), 80);
    EXPECT_EQ(upgrades->lvlInk, 2);
}

TEST_F(Upgrades, InkThirteenShowsTheLimitAndCannotBeBought) {
    SaveGame r;
    r.lvlInk = 13;
    // The balance equals the displayed price, yet the purchase is refused, because INT_MAX marks a
    // level that is not for sale.
    Start(INT_MAX, r);
    EXPECT_EQ(ink.price->text, "$2147483647");
    EXPECT_EQ(ink.level->text, "等级 13");
    EXPECT_TRUE(ink.InactiveShown());
    upgrades->Purchase(UpgradeKind::Ink);
    EXPECT_EQ(upgrades->lvlInk, 13);
    EXPECT_EQ(gc->Coins(), INT_MAX);
    EXPECT_EQ(TipCount(), 1);
}

// Captures the buttons' state at the moment the purchase reports itself.
class WatchingAnalytics : public RecordingAnalytics {
public:
    std::function<void()> onEvent;
    void TrackEvent(const std::string& name, const AnalyticsProperties& p) override {
        // The event is recorded first, so the hook runs with it already in the list.
        RecordingAnalytics::TrackEvent(name, p);
        if (onEvent) onEvent();
    }
};

TEST_F(Upgrades, ButtonsAreLockedDuringAPurchaseAndTheCoinsSavedBeforeTheLevel) {
    auto watching = std::make_unique<WatchingAnalytics>();
    // The raw pointer is taken before the move, since the unique_ptr is empty afterwards and the
    // hook is still to be set.
    WatchingAnalytics* w = watching.get();
    Analytics::Install(std::move(watching));
    Start(60);
    std::vector<bool> interactable;
    SaveGame atEvent;
    // The hook runs inside Purchase and captures locals by reference, so it sees the state halfway
    // through the purchase.
    w->onEvent = [&] {
        for (const TestButton* b : {&ink, &speed, &health, &offline})
            interactable.push_back(b->control->interactable);
        atEvent = StoredRecord();
    };
    upgrades->Purchase(UpgradeKind::Health);
    // Exactly four entries also prove that a single event was sent; a second one would have added
    // four more.
    EXPECT_EQ(interactable, std::vector<bool>(4, false));
    // 60 - 20 = 40 is already stored at this point, while the level is still the old one.
    EXPECT_EQ(atEvent.Coins, 40);
    EXPECT_EQ(atEvent.lvlHealth, 1);  // the coins were saved with the old level
    EXPECT_EQ(StoredRecord().lvlHealth, 2);
    for (const TestButton* b : {&ink, &speed, &health, &offline})
        EXPECT_TRUE(b->control->interactable);
}

TEST_F(Upgrades, TheSpeedRowBlinksForOneSecond) {
    Start(20);
    upgrades->Purchase(UpgradeKind::Offline);
    EXPECT_EQ(upgrades->lvlOffline, 2);
    // The bought kind is Offline, yet the speed row is what blinks.
    EXPECT_FALSE(row->activeSelf());
    Seconds(0.9f);
    EXPECT_FALSE(row->activeSelf());
    Seconds(0.2f);
    EXPECT_TRUE(row->activeSelf());
}

TEST_F(Upgrades, ButtonsRefreshEveryTenSecondsOfRealTime) {
    Start(0);
    EXPECT_TRUE(speed.InactiveShown());
    gc->SetCoins(1000);  // a change that does not refresh the panel by itself
    // Scaled time stands still from here, so a refresh can come only from a real-time wait.
    engine.time().timeScale = 0.f;
    // 9.8 s stops just short of the ten-second refresh, and the further 0.3 s passes it.
    Seconds(9.8f);
    EXPECT_TRUE(speed.InactiveShown());
    Seconds(0.3f);
    EXPECT_FALSE(speed.InactiveShown());
    // The row's blink ends the routine with the object; it comes back with it.
    gc->SetCoins(0);
    row->SetActive(false);
    // The earlier refresh left the button looking affordable. With the coins back at 0, its return
    // to the inactive look shows that refreshing resumed after the object was switched off and on.
    upgrades->gameObject()->SetActive(false);
    upgrades->gameObject()->SetActive(true);
    row->SetActive(true);
    Seconds(10.1f);
    EXPECT_TRUE(speed.InactiveShown());
}

TEST_F(Upgrades, BeforeTheFirstWinThePanelStillShowsTheRecordsLevelsAndRealPrices) {
    SaveGame r;
    r.Coins = 50;
    r.gamesWin = 0;
    r.lvlSpeed = 3;
    StoreRecord(r);
    MakeUpgrades();
    StartController();
    // One initialisation is expected even though there is no win to make the controller run it.
    EXPECT_EQ(upgrades->initCount(), 1);
    EXPECT_EQ(speed.price->text, "$60");
    // A coin change saves the record's levels, not levels of 1.
    gc->Coins(49);
    EXPECT_EQ(StoredRecord().lvlSpeed, 3);
}

// The scene may hold the panel hidden: the controller then neither finds the manager nor
// initialises it, and the manager wakes only when the panel is first shown.
TEST_F(Upgrades, APanelHiddenAtLoadInitialisesWhenFirstShown) {
    // Both starts must end alike: with a win the controller shows the panel, without one the
    // test's own SetActive does.
    for (int wins : {1, 0}) {
        SCOPED_TRACE(wins);
        SaveGame r;
        r.Coins = 100;
        r.gamesWin = wins;
        r.lvlHealth = 4;
        StoreRecord(r);
        MakeUpgrades();
        GameObject* panel = upgrades->gameObject();
        panel->SetActive(false);
        GameObject* uiObject = engine.CreateGameObject("Canvas");
        // The object stays inactive until upgradePanel is set, so UIManager does not become active
        // without its panel.
        uiObject->SetActive(false);
        UIManager* ui = uiObject->AddComponent<UIManager>();
        ui->upgradePanel = panel;
        uiObject->SetActive(true);
        StartController();
        Frames(1);
        panel->SetActive(true);  // veterans: the controller showed it already
        Frames(1);
        // Being shown by the controller and again by the test must not initialise the manager
        // twice.
        EXPECT_EQ(upgrades->initCount(), 1);
        EXPECT_EQ(gc->upgradeManager.Get(), upgrades);
        EXPECT_EQ(upgrades->lvlHealth, 4);
        EXPECT_EQ(health.price->text, "$80");
        upgrades->Purchase(UpgradeKind::Health);
        EXPECT_EQ(StoredRecord().lvlHealth, 5);
        // Removes this pass's objects and runs a frame, so the next pass does not find the old
        // manager or controller.
        for (GameObject* g : {panel, uiObject, gc->gameObject()}) engine.Destroy(g);
        Frames(1);
    }
}

TEST_F(Upgrades, DamagedLevelsAreHeldInsideTheTable) {
    SaveGame r;
    r.lvlInk = 0;
    r.lvlSpeed = -7;
    r.lvlHealth = 20000;
    Start(0, r);
    EXPECT_EQ(upgrades->lvlInk, 1);
    EXPECT_EQ(upgrades->lvlSpeed, 1);
    // 20000 is held at the last level of the table, whose price is 20 * 10000 = 200000.
    EXPECT_EQ(upgrades->lvlHealth, kPriceTableLength);
    EXPECT_EQ(health.price->text, "$200000");
}

TEST_F(Upgrades, NoPurchaseUnderTheOfflineDialog) {
    SaveGame r;
    r.Coins = 100;
    r.gamesWin = 1;
    StoreRecord(r);
    DeviceClock::SetForTests(UtcTime(std::chrono::hours(24 * 20000)), std::chrono::seconds(0));
    // The last opening lies two hours before the fixed clock, which gives the dialog earnings to
    // show at start.
    PlayerPrefs::SetString(
        OfflineEarningsView::kLastTimeOpenedKey,
        EncodeLastTimeOpened(DeviceTime{UtcTime(std::chrono::hours(24 * 20000 - 2)), {}}));
    MakeOffline();
    MakeUpgrades();
    StartController();
    ASSERT_TRUE(offlineView->IsShown());
    // 100 coins would cover the $20 price, so the refusal comes from the open dialog.
    upgrades->Purchase(UpgradeKind::Speed);
    EXPECT_EQ(upgrades->lvlSpeed, 1);
    EXPECT_EQ(gc->Coins(), 100);
}

class UpgradeFeedback : public Upgrades {
protected:
    Piece* AddPiece(GameObject* root, const std::string& name) {
        GameObject* g = engine.CreateGameObject(name, &root->transform());
        return g->AddComponent<Piece>();
    }
    // A player cart with its seat and `wheels` wheels, each with a "SmokeWheels" effect.
    Cart* MakePlayer(int wheels) {
        GameObject* root = engine.CreateGameObject("Player");
        Cart* cart = root->AddComponent<Cart>();
        cart->seat = AddPiece(root, "Seat");
        for (int i = 0; i < wheels; ++i) {
            Piece* w = AddPiece(root, "Wheel" + std::to_string(i));
            GameObject* smoke = engine.CreateGameObject("SmokeWheels", &w->transform());
            // The effect is inactive while playOnAwake is cleared; otherwise it could start
            // playing on creation and spoil the smoke times.
            smoke->SetActive(false);
            smoke->AddComponent<ParticleSystem>()->playOnAwake = false;
            smoke->SetActive(true);
            cart->wheels.emplace_back(w);
        }
        GameObject* lmObject = engine.CreateGameObject("LevelManager");
        // The cart is reached through gc, so Start has to run before MakePlayer.
        gc->levelManager = lmObject->AddComponent<LevelManager>();
        gc->levelManager->player = cart;
        return cart;
    }
};

TEST_F(UpgradeFeedback, WheelsPunchAndSmokeAQuarterSecondApart) {
    Start(20);
    Cart* cart = MakePlayer(3);
    // At half speed, scaled delays would put the first wheel at 0.5 s instead of 0.25 s.
    engine.time().timeScale = 0.5f;  // the delays count real time
    const double bought = Now();
    upgrades->Purchase(UpgradeKind::Speed);
    // -1 means not seen yet, so the loop keeps just the first moment of each effect.
    std::vector<double> smoked(3, -1.0), punched(3, -1.0);
    for (int f = 0; f < 60; ++f) {
        Frames(1);
        for (size_t i = 0; i < 3; ++i) {
            Piece* w = cart->wheels[i].Get();
            auto* ps = w->gameObject()->GetComponentInChildren<ParticleSystem>();
            if (smoked[i] < 0 && ps->isPlaying()) smoked[i] = Now() - bought;
            if (punched[i] < 0 && w->transform().localScale() != Vec3(1.f))
                punched[i] = Now() - bought;
        }
    }
    // The punch moves the scale from the frame after its call.
    const double frame = 1.0 / 60.0;
    // Wheels are due at 0.25, 0.5 and 0.75 s. The tolerance is one frame, because the state is
    // sampled once per frame.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(smoked[i], 0.25 * (i + 1), frame + 1e-6) << i;
        EXPECT_NEAR(punched[i], 0.25 * (i + 1) + frame, frame + 1e-6) << i;
    }
    EXPECT_TRUE(logs.Contains("speed upgraded to lvl 2"));
}

TEST_F(UpgradeFeedback, TheSeatPunchesAfterAQuarterSecond) {
    Start(20);
    Cart* cart = MakePlayer(0);
    upgrades->Purchase(UpgradeKind::Health);
    // 0.2 s is before the quarter-second delay, 0.35 s falls within the punch, and by 1.35 s the
    // scale is back to 1.
    Seconds(0.2f);
    EXPECT_EQ(cart->seat->transform().localScale(), Vec3(1.f));
    Seconds(0.15f);
    EXPECT_NE(cart->seat->transform().localScale(), Vec3(1.f));
    Seconds(1.f);
    EXPECT_EQ(cart->seat->transform().localScale(), Vec3(1.f));
}

TEST_F(UpgradeFeedback, InkDuringADrawingGrowsThePotAndFillsItOverASecond) {
    Start(20);
    GameObject* potObject = engine.CreateGameObject("InkPot");
    Slider* pot = potObject->AddComponent<Slider>();
    GameObject* drawObject = engine.CreateGameObject("Draw");
    Draw* draw = drawObject->AddComponent<Draw>();
    draw->inkPot = pot;
    pot->maxValue = 20.f;
    draw->Ink(20.f);
    gc->drawSystem = draw;

    upgrades->Purchase(UpgradeKind::Ink);
    // Capacity and available ink rise by 2 at once; just the slider's value lags behind and is
    // animated.
    EXPECT_FLOAT_EQ(pot->maxValue, 22.f);
    EXPECT_FLOAT_EQ(draw->ink, 22.f);
    EXPECT_FLOAT_EQ(pot->value(), 20.f);
    Seconds(0.5f);
    EXPECT_GT(pot->value(), 20.f);
    // A linear fill from 20 to 22 would have reached 21 at half a second.
    EXPECT_LT(pot->value(), 21.f);  // eased in: slow at first
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(pot->value(), 22.f);
    EXPECT_EQ(potObject->transform().localScale(), Vec3(1.f));
}

class DevInput : public Upgrades {
protected:
    void SetUp() override { SetDevAids(true); }
    // The switch outlives the fixture object, so it is turned off again for the tests that follow.
    void TearDown() override { SetDevAids(false); }
};

TEST_F(DevInput, ANonNegativeNumberBecomesTheHealthLevelAndIsSaved) {
    Start(0);
    GameObject* g = engine.CreateGameObject("TESTUpgradeInput");
    InputField* field = g->AddComponent<InputField>();
    g->AddComponent<TESTUpgradeButton>();
    gc->upgradeManager = upgrades;
    // The cases run in order and build on each other: rejected text keeps the previous level, so
    // "abc", "-3" and "4x" stay at 7 and the empty text at 12. "0" is accepted but held at level
    // 1.
    const struct {
        const char* text;
        int level;
    } cases[] = {{"7", 7}, {"abc", 7}, {"-3", 7}, {"4x", 7}, {"0", 1}, {"12", 12}, {"", 12}};
    for (const auto& c : cases) {
        field->SetText(c.text);
        EXPECT_EQ(upgrades->lvlHealth, c.level) << c.text;
        EXPECT_EQ(StoredRecord().lvlHealth, c.level) << c.text;
    }
}

}  // namespace
}  // namespace mv::test
