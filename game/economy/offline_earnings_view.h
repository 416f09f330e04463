#pragma once
// Coins earned while the game was closed: the moment of the last run is stored once a second,
// the time away is paid at level load through a dialog, plainly or tripled by a video.

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "game/economy/last_time_opened.h"

namespace mv {

class Text;

class OfflineEarningsView : public Component {
public:
    static constexpr const char* kLastTimeOpenedKey = "lastTimeOpened";
    static constexpr float kSaveSeconds = 1.f;  // game time between stores
    static constexpr int kMinHalfHours = 1;     // less time away pays nothing

    // The latest view created.
    static Ref<OfflineEarningsView> inst;

    Ref<Text> coinsText;
    Ref<GameObject> view;  // the dialog; covers the screen
    Ref<GameObject> coinsParticles;
    Ref<GameObject> bigCoinsParticles;
    int rewardCoins = 0;
    int earningsLvl = 0;
    int hourlyCoinsPerLevel = 10;
    int maxDailyCoins = 10000;  // overwritten by every check with 48 × the hourly rate
    LocalTicks lastTimeOpened = kMinDate;

    // At the end of loading the record: the check, then the store once a second.
    void CheckGetEarn();
    void ClaimBtn();
    void TripleCoinRV();
    void TripleCoinCallback();
    void SaveLastTimeOpened();

    // The dialog is up: nothing else on the screen may be pressed.
    bool IsShown() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Check();
    Routine SaveLoop();

    bool offered_ = false;      // a reward is on offer and not yet paid
    bool saving_ = false;       // CheckGetEarn has launched the saving routine
    bool loopRunning_ = false;  // and it is alive now (hiding the object ends it)
};

}  // namespace mv
