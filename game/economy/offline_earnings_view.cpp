/*
 * Turns the time since the stored moment into a coin reward and pays each offer at most once.
 * CheckGetEarn runs the check before it starts the saving routine, because the first save
 * overwrites the moment that the check reads. Both ways of claiming test and clear offered_, add
 * to the controller's balance, store a new moment and hide the dialog. The saving routine ends
 * when the object is hidden, and OnEnable restarts it once CheckGetEarn has launched it.
 */
#include "game/economy/offline_earnings_view.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/ui/graphic.h"
#include "game/economy/upgrade_manager.h"
#include "game/flow/game_controller.h"
#include "game/flow/payout.h"
#include "game/host/android_tool.h"
#include "services/analytics/analytics.h"

#include <string>

namespace mv {

Ref<OfflineEarningsView> OfflineEarningsView::inst;

namespace {

constexpr std::chrono::minutes kMinAway{30};
constexpr int kTripleFactor = 3;

LocalTicks NowLocalTicks() {
    return std::chrono::floor<Ticks>(DeviceClock::NowLocal());
}

void SetShown(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.Get()) o->SetActive(shown);
}

}  // namespace

void OfflineEarningsView::Awake() {
    inst = this;
    SetShown(view, false);
}

void OfflineEarningsView::OnDestroy() {
    // A newer view may have taken inst over in its Awake; the test keeps this one's end from
    // clearing that reference.
    if (inst.Get() == this) inst.Reset();
}

bool OfflineEarningsView::IsShown() const {
    const GameObject* v = view.Get();
    return v && v->activeInHierarchy();
}

void OfflineEarningsView::CheckGetEarn() {
    log::Info("offline earnings: checking");
    Check();
    log::Info("offline earnings: checked, reward {0}", rewardCoins);
    if (saving_) return;  // one saving routine per level
    saving_ = true;
    StartRoutine(SaveLoop());
}

Routine OfflineEarningsView::SaveLoop() {
    loopRunning_ = true;
    while (true) {
        SaveLastTimeOpened();
        co_await WaitSeconds(kSaveSeconds);
    }
}

void OfflineEarningsView::OnEnable() {
    // Hiding our object ended the saving routine; it goes on from here.
    if (saving_ && !loopRunning_) StartRoutine(SaveLoop());
}

void OfflineEarningsView::OnDisable() {
    // Without this reset OnEnable would take the ended routine for a live one, and saving would
    // not resume.
    loopRunning_ = false;
}

void OfflineEarningsView::Check() {
    const GameController* gc = GameController::inst.Get();
    earningsLvl = gc ? gc->loadedData.lvlOffline : 0;
    log::Info("earningsLvl: {0}", earningsLvl);
    // Also the way out without a controller, which counts as level 0, so gc is not null below.
    if (earningsLvl < 1) return;
    earningsLvl = gc->loadedData.Levels().lvlOffline;

    const std::string stored = PlayerPrefs::GetString(kLastTimeOpenedKey, "");
    if (!stored.empty()) {
        if (auto moment = DecodeLastTimeOpened(stored))
            lastTimeOpened = *moment;
        else
            log::Warn("lastTimeOpened unreadable, taken as none: {0}", stored);
    }
    // With no stored moment the time away is 0, which fails the test against kMinAway. A clock set
    // back gives a negative time and fails it too.
    const Ticks away = lastTimeOpened == kMinDate ? Ticks(0) : NowLocalTicks() - lastTimeOpened;
    log::Info("time away: {0} s", std::chrono::duration_cast<std::chrono::seconds>(away).count());
    if (away < kMinAway) return;

    // Level 3 at 10 coins makes 30 an hour and a cap of 1440; 100 minutes away hold 3 whole half
    // hours, so 3 × 15 = 45 coins.
    const OfflineReward reward = ComputeOfflineReward(away, earningsLvl, hourlyCoinsPerLevel);
    maxDailyCoins = reward.cap;
    rewardCoins = reward.coins;
    if (Text* t = coinsText.Get()) t->SetText(std::to_string(rewardCoins));
    offered_ = true;
    SetShown(view, true);
}

void OfflineEarningsView::SaveLastTimeOpened() {
    PlayerPrefs::SetString(kLastTimeOpenedKey, EncodeLastTimeOpened(DeviceClock::Now()));
    // On disk within the second, or a crash would count the time played as time away; the
    // store writes on its own thread, so this costs the frame nothing.
    PlayerPrefs::SaveSoon();
}

void OfflineEarningsView::ClaimBtn() {
    if (!offered_) return;  // paid once per offer, whatever presses or messages come after
    offered_ = false;
    if (GameController* gc = GameController::inst.Get())
        gc->Coins(AddCoins(gc->Coins(), rewardCoins));
    SaveLastTimeOpened();
    SetShown(coinsParticles, true);
    SetShown(view, false);
}

void OfflineEarningsView::TripleCoinRV() {
    Ref<OfflineEarningsView> self(this);
    // offered_ stays set until the callback runs: if ClaimBtn pays first, the callback finds it
    // cleared and pays nothing. The Ref lets it skip a view destroyed in the meantime.
    AndroidTool::Instance().CallAdEvent(AndroidToolEnum::Offline, [self] {
        if (OfflineEarningsView* v = self.Get()) v->TripleCoinCallback();
    });
}

void OfflineEarningsView::TripleCoinCallback() {
    if (!offered_) return;
    offered_ = false;
    GameController* gc = GameController::inst.Get();
    // Multiplied in 64 bits, since a saturated reward tripled does not fit an int.
    if (gc) gc->Coins(AddCoins(gc->Coins(), int64_t{kTripleFactor} * rewardCoins));
    SaveLastTimeOpened();
    Analytics::Get().TrackEvent("rvWatched", {{"type", std::string("tripleCoinEarnings")}});
    SetShown(bigCoinsParticles, true);
    SetShown(view, false);
    UpgradeManager* upgrades = gc ? gc->upgradeManager.Get() : nullptr;
    if (!upgrades) upgrades = engine().FindObjectOfType<UpgradeManager>(true);
    if (upgrades) upgrades->Init();
}

}  // namespace mv
