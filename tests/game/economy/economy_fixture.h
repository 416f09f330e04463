/*
 * Prepares an in-memory preference store, recording analytics and an engine, then lets each test
 * add the economy parts it needs. The order matters: write the record and build the views and
 * buttons first, then call StartController, whose single frame loads the record and works with
 * what is already there. Results are read back from the components, the stored record, the
 * analytics events or the captured log. The pointers stay null until their Make or Start method
 * has run, and the engine owns what they point to.
 */
#pragma once
// A headless engine with a match controller started on a record the test writes, and the
// economy's components built in code: the upgrade manager with its four buttons, the offline
// view with its dialog, a tip manager whose tips can be counted.

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/platform/device_clock.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/economy/economy_types.h"
#include "game/economy/offline_earnings_view.h"
#include "game/economy/upgrade_button.h"
#include "game/economy/upgrade_manager.h"
#include "game/flow/ab_test_manager.h"
#include "game/flow/game_controller.h"
#include "game/flow/save_game.h"
#include "game/game_setup.h"
#include "game/ui/float_tip_manager.h"
#include "game/ui/ui_types.h"
#include "services/analytics/recording_analytics.h"

#include <gtest/gtest.h>

#include <string>

namespace mv::test {

// Plain pointers to the parts of one button, so a test can read its captions and backgrounds
// without searching the hierarchy.
struct TestButton {
    UpgradeButton* button = nullptr;
    Button* control = nullptr;
    Text* level = nullptr;
    Text* price = nullptr;
    Image* inactive = nullptr;
    Image* rewarded = nullptr;
    // Reads the background's own switch, so the answer does not depend on whether the panel above
    // it is active.
    bool InactiveShown() const { return inactive->gameObject()->activeSelf(); }
};

class EconomyFixture : public ::testing::Test {
protected:
    EconomyFixture() {
        // A new store for each test, so no record or stored moment is left over from the one
        // before.
        PlayerPrefs::Install(MakeMemoryPreferences());
        analytics = &InstallRecordingAnalytics();
        AddGameSystems(engine);
        RegisterGameUiTypes();
        RegisterEconomyTypes();
    }
    // The test clock is shared by the whole process. Without the reset, a moment set by one test
    // would still hold in the next.
    ~EconomyFixture() override { DeviceClock::Reset(); }

    void StoreRecord(const SaveGame& record) {
        PlayerPrefs::SetString(kSaveKey, record.ToJsonText());
    }
    SaveGame StoredRecord() const {
        // A missing or unreadable record comes back as a default SaveGame, so a test cannot tell
        // these cases from a record of default values.
        return SaveGame::FromJsonText(PlayerPrefs::GetString(kSaveKey)).value_or(SaveGame{});
    }

    // The tip manager counts tips as children of its object.
    void MakeTips() {
        GameObject* g = engine.CreateGameObject("FloatTipManager");
        tips = g->AddComponent<FloatTipManager>();
        GameObject* prefab = engine.CreateGameObject("Tip", &g->transform());
        prefab->AddComponent<Text>();
        // The prefab is itself a child of the manager, so it is kept inactive here and TipCount
        // takes one off for it. TipCount needs MakeTips to have run.
        prefab->SetActive(false);
        tips->prefabTip = prefab;
    }
    int TipCount() const {
        return static_cast<int>(tips->transform().children().size()) - 1;  // minus the prefab
    }

    TestButton MakeButton(GameObject* row, const std::string& name, UpgradeButton::Types type) {
        TestButton t;
        GameObject* g = engine.CreateGameObject(name, &row->transform());
        g->AddComponent<Image>();
        t.control = g->AddComponent<Button>();
        auto child = [&](const std::string& n) {
            return engine.CreateGameObject(n, &g->transform());
        };
        t.level = child("Level")->AddComponent<Text>();
        t.price = child("Price")->AddComponent<Text>();
        t.inactive = child("Inactive")->AddComponent<Image>();
        t.rewarded = child("Rewarded")->AddComponent<Image>();
        // The type is a scene field: set before Awake, as a loaded template would.
        GameObject* holder = g;
        holder->SetActive(false);
        // The component is added while its object is off, and the captions, backgrounds and type
        // are filled in before it is switched on again.
        t.button = holder->AddComponent<UpgradeButton>();
        t.button->levelCaption = t.level;
        t.button->priceCaption = t.price;
        t.button->inactiveBG = t.inactive;
        t.button->rewardedBG = t.rewarded;
        t.button->theType = type;
        holder->SetActive(true);
        return t;
    }

    // The manager on the panel's root, the buttons in a row below it.
    UpgradeManager* MakeUpgrades() {
        GameObject* panel = engine.CreateGameObject("UpgradePanel");
        row = engine.CreateGameObject("Buttons", &panel->transform());
        ink = MakeButton(row, "Ink", UpgradeButton::Types::Ink);
        speed = MakeButton(row, "Speed", UpgradeButton::Types::Speed);
        health = MakeButton(row, "Health", UpgradeButton::Types::Health);
        offline = MakeButton(row, "Offline", UpgradeButton::Types::Offline);
        // The four fields are filled after the manager is added to an active panel, so they are
        // ready for Init in the controller's frame but not at the moment of adding.
        upgrades = panel->AddComponent<UpgradeManager>();
        upgrades->btnInk = ink.button;
        upgrades->btnSpeed = speed.button;
        upgrades->btnHealth = health.button;
        upgrades->btnOffline = offline.button;
        return upgrades;
    }

    OfflineEarningsView* MakeOffline(int hourly = 10) {
        GameObject* layer = engine.CreateGameObject("OfflineEarnLayer");
        // The layer stays off until the dialog, text, effects and hourly rate are all set, so the
        // view first wakes with complete fields.
        layer->SetActive(false);
        auto* v = layer->AddComponent<OfflineEarningsView>();
        GameObject* dialog = engine.CreateGameObject("View", &layer->transform());
        v->view = dialog;
        v->coinsText = engine.CreateGameObject("Coins", &dialog->transform())->AddComponent<Text>();
        v->coinsParticles = engine.CreateGameObject("CoinsFx", &layer->transform());
        v->bigCoinsParticles = engine.CreateGameObject("BigCoinsFx", &layer->transform());
        // Both effects start switched off, so a claim can be checked by which one it turned on.
        v->coinsParticles->SetActive(false);
        v->bigCoinsParticles->SetActive(false);
        v->hourlyCoinsPerLevel = hourly;
        layer->SetActive(true);
        offlineView = v;
        return v;
    }

    // The controller starts in the next frame: loads the record, runs the offline check and,
    // with a win, the upgrades' Init.
    GameController* StartController() {
        // Created before the controller, so the flags are already there when the controller starts
        // in the frame below.
        engine.CreateGameObject("ABTestManager")->AddComponent<ABTestManager>();
        gc = engine.CreateGameObject("GameController")->AddComponent<GameController>();
        engine.Frame();
        return gc;
    }

    void Frames(int n) { engine.RunFrames(n); }
    // Converts to frames at 60 per second, rounding to the nearest: 0.9 s gives 54 and 0.2 s gives
    // 12. Without the added half, a product just under a whole number would lose a frame.
    void Seconds(float s) { engine.RunFrames(static_cast<int64_t>(s * 60.f + 0.5f)); }
    double Now() const { return engine.time().unscaledTime; }

    Engine engine;
    RecordingAnalytics* analytics = nullptr;
    GameController* gc = nullptr;
    FloatTipManager* tips = nullptr;
    UpgradeManager* upgrades = nullptr;
    OfflineEarningsView* offlineView = nullptr;
    GameObject* row = nullptr;
    TestButton ink, speed, health, offline;
    log::Capture logs;
};

}  // namespace mv::test
