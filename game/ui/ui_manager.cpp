/*
 * Turns match events, button clicks and the back key into layers, buttons and captions being
 * switched on or off. Awake claims the shared instance and subscribes to the controller's
 * data-loaded notification, Start sets the opening layers, and later calls move between screens.
 * Win and lose run as routines that wait before showing anything, while rewarded videos report
 * back through callbacks. Delayed callbacks hold a Ref and test it when they fire, because a level
 * load can replace these objects in the meantime.
 */
#include "game/ui/ui_manager.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/animator.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"
#include "game/flow/ab_test_manager.h"
#include "game/flow/game_controller.h"
#include "game/flow/game_data.h"
#include "game/ui/audio_manager.h"
#include "game/ui/pause_menu.h"
#include "game/ui/rank.h"
#include "game/ui/rewarded.h"
#include "game/ui/settings_menu.h"
#include "game/ui/switch_btn.h"
#include "services/analytics/analytics.h"

#include <algorithm>
#include <cstdint>

namespace mv {

namespace {

// An empty reference is skipped, so a scene may leave out widgets that are switched through here.
void SetShown(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.Get()) o->SetActive(shown);
}

void Write(const Ref<Text>& label, int64_t value) {
    if (Text* t = label.Get()) t->SetText(std::to_string(value));
}

GameObject* Child(const Ref<GameObject>& parent, const std::string& path) {
    GameObject* p = parent.Get();
    if (!p) return nullptr;
    Transform* t = p->transform().Find(path);
    return t ? t->gameObject() : nullptr;
}

Text* ChildText(const Ref<GameObject>& parent, const std::string& path) {
    GameObject* o = Child(parent, path);
    return o ? o->GetComponent<Text>() : nullptr;
}

// Shows the badge "<folder>/<value>" and hides its siblings, so one badge shows at a time.
// False when that badge does not exist.
bool ShowBadge(const Ref<GameObject>& parent, const std::string& folder, int value) {
    GameObject* group = Child(parent, folder);
    if (!group) return false;
    const std::string wanted = std::to_string(value);
    bool found = false;
    // Runs on after a match, because later siblings still need hiding. With children 1, 2 and 3,
    // value 2 leaves only 2 on; value 5 turns all three off and returns false.
    for (Transform* badge : group->transform().children()) {
        const bool match = badge->gameObject()->name == wanted;
        found = found || match;
        badge->gameObject()->SetActive(match);
    }
    return found;
}

void TrackRvWatched(const char* type) {
    Analytics::Get().TrackEvent("rvWatched", {{"type", std::string(type)}});
}

GameController* Controller() {
    return GameController::inst.Get();
}

}  // namespace

Ref<UIManager> UIManager::instance;

const std::array<UIManager::Layer, 8> UIManager::kLayers = {{
    {"GameoverLayer", &UIManager::GameoverLayer, false},
    {"GameplayLayer", &UIManager::GameplayLayer, false},
    {"WelcomeLayer", &UIManager::WelcomeLayer, false},
    {"WinLayer", &UIManager::WinLayer, false},
    {"DrawLayer", &UIManager::DrawLayer, true},
    {"SettingsLayer", &UIManager::SettingsLayer, false},
    {"OfflineEarnLayer", &UIManager::OfflineEarnLayer, true},
    {"ExitLayer", &UIManager::ExitLayer, false},
}};

void UIManager::Awake() {
    // A second manager destroys its own object and leaves the first in place. One already being
    // destroyed does not count, so a new level's manager can take over from it.
    if (UIManager* live = instance.Get(); live && live != this && !live->isDestroying()) {
        engine().Destroy(gameObject());
        return;
    }
    instance = this;
    // The controller raises its data-loaded notification on its first frame; subscribing on
    // creation puts the listener in place before that, whatever order the first frames run in.
    SubscribeDataLoaded();
}

// Called from both Awake and Start. The flag is set only once a controller is found, so a failed
// try in Awake is repeated in Start and a successful one is not doubled.
void UIManager::SubscribeDataLoaded() {
    if (subscribed_) return;
    GameController* gc = Controller();
    // The scene's controller exists before anything wakes, even when its own Awake is still to
    // come.
    if (!gc) gc = engine().FindObjectOfType<GameController>(true);
    if (!gc) return;
    subscribed_ = true;
    Ref<UIManager> self(this);
    gc->AddDataLoadedListener([self] {
        if (UIManager* ui = self.Get()) ui->OnDataLoaded();
    });
}

void UIManager::Start() {
    SubscribeDataLoaded();
    enterFlag = GameData::ReadAndSetEnterFlag();

    for (const Layer& l : kLayers)
        if (l.shownAtStart) SetShown(this->*l.layer, true);
    for (const Layer& l : kLayers)
        if (!l.shownAtStart) SetShown(this->*l.layer, false);
    SetShown(draw_fightBtn, false);
    SetShown(draw_restartBtn, false);

    if (Analytics::Get().GetPlayerCohort() == "rewardedVideos")
        for (const auto& b : draw_RVButtons) SetShown(b, true);
}

void UIManager::Update() {
    // Real frame time: the pause must open at the same pace during slow motion and while paused.
    delayTimeForBackKey += Time::unscaledDeltaTime();
    // The key test comes first, so CloseTopDialog runs only on a press. Closing a dialog neither
    // waits for the delay nor resets it.
    if (!Input::BackKeyDown() || CloseTopDialog()) return;
    // A press that comes too early is dropped, not queued: with the default delay of 1, a press
    // 0.4 s after the last opening does nothing.
    if (delayTimeForBackKey < DELAY_FOR_BACK_KEY) return;
    delayTimeForBackKey = 0.f;
    // On the desktop the back key pauses; the exit confirmation is one button further. A canvas
    // without the pause overlay opens the confirmation at once, as the phone does.
    if (PauseMenu* pause = PauseMenu::instance.Get())
        pause->Pause();
    else
        SetShown(ExitLayer, true);
}

// Stops at the first dialog it closes, so one press closes one. With settings open over the pause,
// the first press hides the settings and the second resumes.
bool UIManager::CloseTopDialog() {
    auto shown = [](const Ref<GameObject>& g) { return g && g->activeSelf(); };
    if (shown(ExitLayer)) {
        onCancelExitGameBtn();
        return true;
    }
    // Tried before the settings layer, so a press with the credits open leaves the settings up.
    if (SettingsMenu* settings = SettingsMenu::instance.Get(); settings && settings->CloseCredits())
        return true;
    if (shown(SettingsLayer)) {
        HideSettings();
        return true;
    }
    if (PauseMenu* pause = PauseMenu::instance.Get(); pause && pause->paused()) {
        pause->Resume();
        return true;
    }
    return false;
}

void UIManager::OnStartFight() {
    SetShown(DrawLayer, false);
    SetShown(WelcomeLayer, true);
    SetShown(GameplayLayer, true);
    // Hidden now; the delayed call below brings it back if the gameplay layer is still on by then.
    SetShown(play_restartBtn, false);
    // May fire after a reload: every object is checked, none is assumed.
    Ref<GameObject> layer = GameplayLayer, button = play_restartBtn;
    Tween::DelayedCall(kFightRestartDelay, [layer, button] {
        if (layer && layer->activeSelf() && button) button->SetActive(true);
    });
}

void UIManager::OnStartGame() {
    SetShown(WelcomeLayer, false);
    SetShown(GameplayLayer, true);
}

void UIManager::AllowFight() {
    SetShown(draw_fightBtn, true);
    SetShown(draw_restartBtn, true);
    SetShown(upgradePanel, false);
}

void UIManager::DisallowFight() {
    SetShown(draw_fightBtn, false);
    SetShown(draw_restartBtn, false);
    SetShown(upgradePanel, true);
}

void UIManager::OnWin() {
    StartRoutine(WaitAndShowWin());
}

void UIManager::OnLose() {
    StartRoutine(WaintAndShowLose());
}

Routine UIManager::WaitAndShowWin() {
    GameController* gc = Controller();
    // Read before the wait, so the whole screen works from one count. The controller is looked up
    // again afterwards, since this pointer may be stale by then.
    const int wins = gc ? gc->loadedData.gamesWin : 0;
    co_await WaitSeconds(kWinScreenDelay);

    SetShown(WinLayer, true);
    SetShown(GameplayLayer, false);
    if (Slider* s = win_progressBarSlider.Get())
        s->SetValue(static_cast<float>(wins % kWinsPerRank - 1));
    SetShown(win_rankUp, false);

    const int rank = RankValue(wins);
    // True on each win that completes a rank. win_rankUp was hidden just above and appears after
    // kRankUpDelay, by which time its badge and text are filled in.
    if (wins % kWinsPerRank == 0) {
        if (GameObject* bar = progressBar.Get())
            if (auto* animator = bar->GetComponent<Animator>()) animator->SetTrigger("Popup");
        Ref<GameObject> rankUp = win_rankUp;
        Tween::DelayedCall(kRankUpDelay, [rankUp] {
            if (rankUp) rankUp->SetActive(true);
        });
        ShowBadge(win_rankUp, "Icon", BadgeValue(rank));
        if (Text* t = win_rankText.Get()) {
            t->SetText(std::to_string(rank));
            t->color = RankColor(wins);
        }
    }

    if ((gc = Controller())) gc->SetExtraCoins(1);
    DisplayWinRVButtons();
    ShowWinProgress(wins);
}

// The bar runs from the current rank to the one kWinsPerRank higher. Colours are looked up by
// wins, not by rank.
void UIManager::ShowWinProgress(int wins) {
    const int rank = RankValue(wins);
    if (Text* first = ChildText(progressBar, "FirstLevel")) {
        first->SetText(std::to_string(rank));
        first->color = RankColor(wins);
    }
    if (Text* last = ChildText(progressBar, "LastLevel")) {
        last->SetText(std::to_string(rank + kWinsPerRank));
        last->color = RankColor(wins + kWinsPerRank);
    }
    if (!ShowBadge(progressBar, "Ranks/Left", BadgeValue(rank)))
        log::Warn("UIManager: no badge Ranks/Left/{0}", BadgeValue(rank));
    ShowBadge(progressBar, "Ranks/Right", BadgeValue(rank + kWinsPerRank));
}

// Arms the single payout that TripleCoinCallback may make; WaitAndShowNext later turns the next
// button back on.
void UIManager::DisplayWinRVButtons() {
    tripleOffered_ = true;
    SetShown(win_RvButtons, true);
    SetShown(win_NextButton, false);
}

void UIManager::TripleCoinRV() {
    Ref<UIManager> self(this);
    RequestRewarded(RewardedKind::Triple, [self] {
        if (UIManager* ui = self.Get()) ui->TripleCoinCallback();
    });
}

void UIManager::TripleCoinCallback() {
    // The bridge keeps the callback for repeated success messages: paid once per offer.
    if (!tripleOffered_) return;
    // Cleared before anything is paid, so even a call made from within the payout stops at the
    // check above. Only DisplayWinRVButtons sets it again.
    tripleOffered_ = false;
    if (GameController* gc = Controller()) gc->SetExtraCoins(2);
    SetShown(win_tripleCoinParticles, true);
    SetShown(win_RvButtons, false);
    TrackRvWatched("tripleCoinWin");
    StartRoutine(WaitAndShowNext());
}

Routine UIManager::WaitAndShowNext() {
    co_await WaitSeconds(kNextButtonDelay);
    SetShown(win_NextButton, true);
}

// Leaves the plain restart button as the only one of the four shown. Unlike after a win, the
// gameplay layer is not hidden.
Routine UIManager::WaintAndShowLose() {
    co_await WaitSeconds(kLoseScreenDelay);
    SetShown(GameoverLayer, true);
    SetShown(over_restartBtn, true);
    SetShown(over_centeredRestartBtn, false);
    SetShown(over_centeredRewardedRestartBtn, false);
    SetShown(over_rewardedRestartBtn, false);
}

void UIManager::ResetRV() {
    Ref<UIManager> self(this);
    RequestRewarded(RewardedKind::Refresh, [self] {
        // Paid for this level's screen only: a payment arriving after it is gone restarts nothing.
        if (!self) return;
        if (GameController* gc = Controller()) gc->Restart();
        TrackRvWatched("reroll");
    });
}

// The drawing and gameplay captions jump straight to the new amount; only the win caption counts
// up. Coins() gives its starting number, so a call made after the balance changed would see no
// rise.
void UIManager::UpdateCoinsVisual(int amount) {
    Write(draw_moneyCaption, amount);
    Write(play_moneyCaption, amount);
    GameController* gc = Controller();
    const int old = gc ? gc->Coins() : 0;
    if (!WinLayer || !win_moneyCaption) return;
    // Widened to 64 bits so the subtraction cannot overflow. From 100, a balance of 110 is a rise
    // of 10 and leaves the win caption alone, while 111 counts up from 100. A fall stops here too.
    if (static_cast<int64_t>(amount) - old <= kCoinCountThreshold) return;
    Ref<Text> caption = win_moneyCaption;
    // Shared by the getter and the setter and kept alive by their copies, because this function
    // returns long before the tween ends.
    auto counter = std::make_shared<int>(old);
    Tween::To<int>([counter] { return *counter; },
                   [counter, caption](int v) {
                       *counter = v;
                       Write(caption, v);
                   },
                   amount, kCoinCountSeconds)
        .SetTarget(caption.Get());
}

void UIManager::UpdateScoreVisual(int amount) {
    Write(scoreText, amount);
}

void UIManager::UpdatePlayerNickWidget(int gamesWin) {
    const int badge = BadgeValue(RankValue(gamesWin));
    if (!ShowBadge(GameplayLayer, "PlayerNickWidget/Rank", badge))
        log::Warn("UIManager: no badge PlayerNickWidget/Rank/{0}", badge);
    if (Text* t = play_rankText.Get()) {
        t->SetText(std::to_string(gamesWin));
        t->color = RankColor(gamesWin);
    }
}

Color UIManager::RankColor(int wins) const {
    const GameController* gc = Controller();
    // The empty test also protects size() - 1 below, which would wrap to a huge number. With three
    // colours, index 5 becomes 2.
    if (!gc || gc->rankColors.empty()) return Color::White();
    // A scene with fewer than eight colours keeps the last one for the higher tiers.
    const size_t i =
        std::min(static_cast<size_t>(RankColourIndex(wins)), gc->rankColors.size() - 1);
    return gc->rankColors[i];
}

void UIManager::SetEnemyWidget(const std::string& name, int flag) {
    (void)flag;  // stored with the opponent, not shown
    if (Text* t = play_enemyNick.Get()) t->SetText(name);
    for (const auto& f : play_enemyFlags) SetShown(f, false);
}

void UIManager::OnDataLoaded() {
    const GameController* gc = Controller();
    const int wins = gc ? gc->loadedData.gamesWin : 0;
    log::Info("UIManager: data loaded, gamesWin: {0}", wins);
    // True when one more win would complete a rank, which is the test WaitAndShowWin makes after
    // that win.
    if (ABTestManager::On(&ABTestManager::bosses) && (wins + 1) % kWinsPerRank == 0) {
        SetShown(draw_bossBanner, true);
        SetShown(play_bossBanner, true);
    }
    // Shows at 6, 9, 12 wins and so on; 3 is too early, and 7 or 8 hides it.
    const bool promo = wins >= 6 && wins % 3 == 0;
    SetShown(draw_cannonPromo, promo);
    if (promo)
        if (auto* animator = draw_cannonPromo->GetComponent<Animator>())
            animator->SetTrigger("Show");
}

void UIManager::HideCannonPromo() {
    SetShown(draw_cannonPromo, false);
}

void UIManager::ShowSettings() {
    SetShown(SettingsLayer, true);
    // Set again on each opening, so the switch catches up with sound changes made elsewhere.
    if (SwitchBtn* s = btnSwitchSound.Get()) s->isOn(AudioManager::soundEnable());
    if (SettingsMenu* settings = SettingsMenu::instance.Get()) settings->Sync();
}

void UIManager::HideSettings() {
    SetShown(SettingsLayer, false);
}

void UIManager::SetSoundSwitch() {
    SwitchBtn* s = btnSwitchSound.Get();
    if (!s) {
        // Without the switch the flag itself flips, so the setting still works.
        AudioManager::soundEnable(!AudioManager::soundEnable());
        return;
    }
    // The switch flips first and the sound follows what it then reports, so the two agree
    // afterwards.
    s->isOn(!s->isOn());
    AudioManager::soundEnable(s->isOn());
}

void UIManager::OpenPrivacy() {}

void UIManager::onClickExitGameBtn() {}

void UIManager::onCancelExitGameBtn() {
    SetShown(ExitLayer, false);
}

}  // namespace mv
