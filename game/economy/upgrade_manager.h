#pragma once
// The four upgrades: their levels and price tables, a purchase when a panel button is pressed,
// and the buttons kept showing level, price and affordability. Every operation walks the rows of
// kUpgradeSlots (upgrade_slots.h); the named members below are what the rows point at.

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "game/economy/upgrade_slots.h"

#include <vector>

namespace mv {

class ParticleSystem;

class UpgradeManager : public Component {
public:
    static constexpr float kRefreshSeconds = 10.f;      // real time between refreshes
    static constexpr float kPanelBlinkSeconds = 1.f;    // btnSpeed's parent hidden this long
    static constexpr float kTipSeconds = 1.f;           // "金币不足"
    static constexpr float kWheelFeedbackStep = 0.25f;  // wheel i punches after (i + 1) × this
    static constexpr float kSeatFeedbackDelay = 0.25f;  // real time
    static constexpr float kInkFillSeconds = 1.f;

    Ref<UpgradeButton> btnInk, btnSpeed, btnHealth, btnOffline;
    Ref<ParticleSystem> upgradePS;
    int lvlInk = 1, lvlSpeed = 1, lvlHealth = 1, lvlOffline = 1;
    // Entry i is the price of going from level i + 1 to level i + 2.
    std::vector<int> pricesInk, pricesSpeed, pricesHealth, pricesOffline;
    int hpMultiplicator = 25;                // % opponent hit points gained per 5 wins
    int playerHpMultiplicator = 5;           // % player hit points gained per health level
    int hpReductionMultiplicator = 10;       // % opponent hit points lost per speed level
    int playerHpReductionMultiplicator = 5;  // % player hit points lost per 5 wins

    UpgradeManager();

    // Prices, the levels of the loaded record, a refresh, and a refresh every 10 s of real time
    // from now on (each Init adds one such refresh).
    void Init();
    void UpdateData();

    // A press of the kind's panel button (registered as UpgradeInk, UpgradeSpeed, ...).
    void Purchase(UpgradeKind kind);

    // The buttons stay non-interactive from the start of a purchase to its end.
    void BeforeUpgrade();
    void AfterUpgrade(bool dontPlayAnim);

    // The price of the next level of a kind, its level clamped into the table; 0 for None.
    int Price(UpgradeKind kind) const;
    // The levels a save stores.
    UpgradeLevels Levels() const;

    // A purchase's feedback of each kind.
    void InkFeedback();
    void SpeedFeedback();
    void HealthFeedback();

    int initCount() const { return initCount_; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetInteractable(bool on);
    void SubscribeDataLoaded();
    Routine Refresh();

    int initCount_ = 0;         // refresh routines asked for by Init
    int runningRefreshes_ = 0;  // of those, the ones alive now (hiding the object ends them)
    bool subscribed_ = false;
    bool lateStart_ = false;  // woke after the controller had loaded the record
};

}  // namespace mv
