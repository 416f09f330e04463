#pragma once
// Switches the screens around a match: drawing, fight, win (payout and rank progress), lose,
// settings and the exit confirmation. Keeps every coin counter current, shows the rank badge and
// colour and the opponent's name, and launches the tripled-payout and re-roll videos. A new one
// comes with every level load.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

#include <array>
#include <string>
#include <vector>

namespace mv {

class Slider;
class SwitchBtn;
class Text;

class UIManager : public Component {
public:
    static Ref<UIManager> instance;

    // The screen layers, each shown or hidden as a whole; kLayers lists them.
    Ref<GameObject> GameoverLayer, GameplayLayer, WelcomeLayer, WinLayer, DrawLayer, SettingsLayer,
        OfflineEarnLayer, ExitLayer;
    struct Layer {
        const char* field;
        Ref<GameObject> UIManager::*layer;
        bool shownAtStart;  // the drawing screen and the offline earnings over it
    };
    // Every layer, in the order of the fields; the field table, the first frame and the state
    // dump walk it.
    static const std::array<Layer, 8> kLayers;
    Ref<Text> scoreText;
    // Animator trigger "Popup", labels "FirstLevel"/"LastLevel", badges "Ranks/Left/{0}" and
    // "Ranks/Right/{0}".
    Ref<GameObject> progressBar;
    Ref<GameObject> draw_fightBtn, draw_restartBtn;
    std::vector<Ref<GameObject>> draw_RVButtons;
    Ref<Text> draw_moneyCaption;
    Ref<GameObject> upgradePanel;
    Ref<GameObject> draw_bossBanner;
    Ref<GameObject> draw_cannonPromo;  // animator trigger "Show"
    Ref<GameObject> win_tripleCoinParticles;
    Ref<GameObject> win_NextButton;
    Ref<GameObject> win_RvButtons;
    Ref<Slider> win_progressBarSlider;
    Ref<GameObject> win_rankUp;  // children "Icon/{0}"
    Ref<Text> win_rankText;
    Ref<Text> win_moneyCaption;
    Ref<GameObject> play_restartBtn;
    Ref<Text> play_rankText;
    Ref<Text> play_enemyNick;
    std::vector<Ref<GameObject>> play_enemyFlags;
    Ref<Text> play_moneyCaption;
    Ref<GameObject> play_bossBanner;
    Ref<GameObject> over_rewardedRestartBtn, over_restartBtn, over_centeredRestartBtn,
        over_centeredRewardedRestartBtn;
    Ref<SwitchBtn> btnSwitchSound;

    bool enterFlag = false;           // false on the very first launch only
    float DELAY_FOR_BACK_KEY = 1.f;   // seconds between two openings by the back key
    float delayTimeForBackKey = 0.f;  // seconds since the last opening or the level load

    // Timings of the sequences, seconds.
    static constexpr float kWinScreenDelay = 1.f;
    static constexpr float kLoseScreenDelay = 2.f;
    static constexpr float kRankUpDelay = 0.9f;  // real time
    static constexpr float kNextButtonDelay = 1.5f;
    static constexpr float kFightRestartDelay = 15.f;  // real time
    static constexpr float kCoinCountSeconds = 4.f;
    static constexpr int kCoinCountThreshold = 10;  // rises up to this are not counted up

    // Called by the match controller, the level set-up, the drawing and the upgrades.
    void OnStartFight();
    void OnStartGame();
    void AllowFight();
    void DisallowFight();
    void OnWin();
    void OnLose();
    // `amount` is the coming balance; the controller still holds the old one.
    void UpdateCoinsVisual(int amount);
    void UpdateScoreVisual(int amount);
    void UpdatePlayerNickWidget(int gamesWin);
    Color RankColor(int wins) const;
    void SetEnemyWidget(const std::string& name, int flag);
    void OnDataLoaded();
    void HideCannonPromo();

    // Bound to the screens' buttons.
    void ShowSettings();
    void HideSettings();
    void SetSoundSwitch();
    void OpenPrivacy();
    void ResetRV();
    void TripleCoinRV();
    void onClickExitGameBtn();
    void onCancelExitGameBtn();

    void DisplayWinRVButtons();
    void TripleCoinCallback();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Routine WaitAndShowWin();
    Routine WaintAndShowLose();
    Routine WaitAndShowNext();
    void SubscribeDataLoaded();
    // The back key closes the topmost open dialog first; false when none is open.
    bool CloseTopDialog();
    void ShowWinProgress(int wins);

    bool subscribed_ = false;
    bool tripleOffered_ = false;  // the win screen offers the triple and has not paid it yet
};

}  // namespace mv
