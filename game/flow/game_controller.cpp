/*
 * Runs one level from scene load to reload. Start loads the record, then has the level manager
 * build the level from it; StartFight hands over from drawing to fighting, and Win or Lose closes
 * the match. Results are first counted in loadedData in memory and reach the store only through
 * Save, which Coins and several of the restart methods call. Since a reload discards this object,
 * whatever must survive has to be saved before ReloadScene.
 */
#include "game/flow/game_controller.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "game/camera/multiple_target_camera.h"
#include "game/camera/perspective_switcher.h"
#include "game/drawing/cart.h"
#include "game/drawing/draw.h"
#include "game/economy/offline_earnings_view.h"
#include "game/economy/upgrade_manager.h"
#include "game/flow/ab_test_manager.h"
#include "game/flow/level_manager.h"
#include "game/flow/match_report.h"
#include "game/flow/payout.h"
#include "game/ui/ui_manager.h"
#include "services/analytics/analytics.h"

namespace mv {

// Points at the live controller from Awake until that same object is destroyed; other components
// reach it through Instance().
Ref<GameController> GameController::inst;

const char* StateName(GameController::States state) {
    switch (state) {
        case GameController::States::start:
            return "start";
        case GameController::States::play:
            return "play";
        case GameController::States::gameover:
            return "gameover";
        case GameController::States::win:
            return "win";
        case GameController::States::draw:
            return "draw";
        case GameController::States::settings:
            return "settings";
    }
    // Reached only by a value outside the enum, for example one cast from an integer.
    return "?";
}

// The first controller keeps the place and a later duplicate destroys its own object. An instance
// already being destroyed does not count, so during a reload the new scene's controller can take
// over while the old one is still going away.
void GameController::Awake() {
    if (inst && inst.Get() != this && !inst->isDestroying()) {
        engine().Destroy(gameObject());
        return;
    }
    inst = this;
    State = States::draw;
}

void GameController::OnDestroy() {
    // After a reload inst may already name the new controller; without this check the old one
    // would clear its successor's handle.
    if (inst.Get() == this) inst.Reset();
}

void GameController::Start() {
    uiManager = UIManager::instance;
    // Must come before levelManager->Init(), which picks the level from loadedData.gamesWin and
    // the stored pairing.
    Load();
    // Shown while the record holds 0 or 1 wins, hidden from the second win on.
    if (GameObject* t = tutorialObject.Get()) t->SetActive(loadedData.gamesWin < 2);

    drawSystem = engine().FindObjectOfType<Draw>();
    levelManager = engine().FindObjectOfType<LevelManager>();
    if (levelManager) levelManager->Init();

    // The panel may start hidden; its manager still holds the levels every cart reads.
    upgradeManager = engine().FindObjectOfType<UpgradeManager>(true);
    // Upgrades open after the first win: with gamesWin 0 the panel is hidden and its manager is
    // not initialised from here.
    const bool veteran = loadedData.gamesWin > 0;
    if (veteran && upgradeManager) upgradeManager->Init();
    if (uiManager)
        if (GameObject* panel = uiManager->upgradePanel.Get()) panel->SetActive(veteran);

    multiCamera = engine().FindObjectOfType<MultipleTargetCamera>();
    perspectiveSwitcher = engine().FindObjectOfType<PerspectiveSwitcher>();
    if (uiManager) uiManager->UpdatePlayerNickWidget(loadedData.gamesWin);
    State = States::draw;
    Analytics::Get().GameStarted();
}

void GameController::Update() {
    if (State == States::start && Input::GetMouseButtonDown(0)) {
        StartGame();
        log::Info("first tap");
    }
}

// The member is set before Save runs, because Save builds the record from coins and would
// otherwise store the old balance.
void GameController::Coins(int value) {
    if (uiManager) uiManager->UpdateCoinsVisual(value);
    coins = value;
    log::Info("coins: {0}", coins);
    Save(nullptr);
}

void GameController::SetCoins(int value) {
    if (uiManager) uiManager->UpdateCoinsVisual(value);
    coins = value;
}

void GameController::SetScore(int value) {
    score = value;
    if (uiManager) uiManager->UpdateScoreVisual(value);
}

// Uses SetCoins rather than Coins, so loading does not write the record back. The balance is in
// place before the listeners and the offline earnings check run, so both can rely on it. With no
// record, a default SaveGame and INIT_COINS take its place.
void GameController::Load() {
    if (auto record = LoadSaveRecord()) {
        loadedData = *record;
        SetCoins(loadedData.Coins);
    } else {
        loadedData = SaveGame{};
        SetCoins(INIT_COINS);
    }
    // Listeners may add listeners; only those present now are told.
    const auto listeners = onDataLoaded_;
    for (const auto& listener : listeners) listener();
    if (OfflineEarningsView* offline = OfflineEarningsView::inst.Get()) offline->CheckGetEarn();
}

// The argument only tells whether to keep the opponent: the pairing stored is currEnemy, and null
// stores none. If there is no upgrade manager, the levels from the loaded record are written back,
// so a save does not lose them.
void GameController::Save(const PairPlayerEnemy* enemyData) {
    const UpgradeManager* u = upgradeManager.Get();
    const UpgradeLevels levels = u ? u->Levels() : loadedData.Levels();
    // The only caller that passes a pairing passes the level's own.
    StoreSaveRecord(MakeSaveRecord(coins, loadedData, levels, enemyData ? &currEnemy : nullptr));
}

namespace {

std::string PlayerCartName(const LevelManager* levels) {
    if (!levels) return {};
    const Cart* player = levels->player.Get();
    return player ? player->gameObject()->name : std::string();
}

void ShowEmoji(const Ref<GameObject>& emoji) {
    if (GameObject* e = emoji.Get()) e->SetActive(ABTestManager::On(&ABTestManager::emojiBubble));
}

}  // namespace

// The state check makes a repeated call do nothing, so one win is counted and reported once.
// Counting comes before reporting, so the report sees the updated record. Nothing is saved here;
// the count waits in loadedData for the next Save.
void GameController::Win() {
    if (State == States::win) return;
    State = States::win;
    CountWin(loadedData);
    ShowEmoji(emojiBubble);
    if (uiManager) uiManager->OnWin();
    ReportWin(loadedData, PlayerCartName(levelManager.Get()));
}

// Guarded against a repeat like Win. The loss is counted only in memory, and RestartAfterLose
// writes it to the store.
void GameController::Lose() {
    if (State == States::gameover) return;
    State = States::gameover;
    if (uiManager)
        if (GameObject* g = uiManager->GameplayLayer.Get()) g->SetActive(false);
    CountLoss(loadedData);
    const std::string cart = PlayerCartName(levelManager.Get());
    log::Info("playerlose_{0}", cart);
    if (uiManager) uiManager->OnLose();
    ReportLose(loadedData, cart);
    ShowEmoji(emojiBubble);
}

// The payout has two amounts: pay.shown goes to the caption and pay.added to the balance. A
// missing layer or caption skips only the text; the coins are still paid. The closing Coins call
// also saves the record, which takes the counted win with it.
void GameController::SetExtraCoins(int multiplier) {
    const WinPayout pay = ComputeWinPayout(loadedData.gamesWin,
                                           ABTestManager::On(&ABTestManager::oldMoney), multiplier);
    if (uiManager)
        if (GameObject* win = uiManager->WinLayer.Get())
            if (Transform* caption = win->transform().Find("CoinsPanel/CoinsCaption"))
                if (auto* text = caption->gameObject()->GetComponent<Text>())
                    text->SetText(PayoutCaption(pay.shown));
    Coins(AddCoins(coins, pay.added));
}

void GameController::AllowFight() {
    if (uiManager) uiManager->AllowFight();
    if (GameObject* t = tutorialObject.Get()) t->SetActive(false);
}

void GameController::HideDrawTutor() {
    if (GameObject* t = tutorialObject.Get()) t->SetActive(false);
}

// Order of the hand-over: the perspective switch begins, drawing is activated for the fight, then
// the level manager wakes the carts and sets State to play. The two camera steps wait 0.7 seconds.
void GameController::StartFight() {
    if (perspectiveSwitcher) perspectiveSwitcher->EnableSwitch();
    // Real-time delayed calls: they outlive a reload, so they hold only weak handles.
    Ref<Camera> drawing = drawingCamera;
    // The drawing camera stays on for those 0.7 seconds, so there is still a picture while the
    // perspective changes.
    Tween::DelayedCall(this, 0.7f, [drawing] {
        if (Camera* c = drawing.Get()) c->gameObject()->SetActive(false);
    });
    if (uiManager) uiManager->OnStartFight();
    if (drawSystem) drawSystem->Activate();
    if (levelManager) levelManager->OnStartFight();
    // Copied into a local so that the lambda captures the handle and not this controller.
    Ref<MultipleTargetCamera> fight = multiCamera;
    Tween::DelayedCall(this, 0.7f, [fight] {
        if (MultipleTargetCamera* c = fight.Get()) c->Init();
    });
}

void GameController::StartGame() {
    if (uiManager) uiManager->OnStartGame();
    State = States::play;
}

// Saving without a pairing drops any kept opponent, so the next load chooses its level from the
// win count alone.
void GameController::NextLevel() {
    Save(nullptr);
    engine().ReloadScene();
}

// Saves nothing: the reloaded scene starts from whatever record was stored last, and callers that
// need newer values call Save first.
void GameController::Restart() {
    log::Info("restart");
    engine().ReloadScene();
}

void GameController::RestartWhilePlay() {
    Save(nullptr);
    Restart();
}

// Relies on a save made since Win, such as the one at the end of SetExtraCoins, for the win to
// survive the reload.
void GameController::RestartAfterWin() {
    Restart();
}

void GameController::RestartAfterLose() {
    Save(nullptr);
    Restart();
}

// The one restart that stores the pairing. On the next load ChooseLevel can then bring back the
// same opponent, name and flag instead of drawing new ones.
void GameController::RewardedRestart() {
    log::Info("rewarded restart: keeping the opponent {0}", currEnemy.enemyName);
    Save(&currEnemy);
    engine().ReloadScene();
}

void GameController::ShowInterstitial() {
    log::Info("Show interstitial");
}

void GameController::ShowCohorts() {
    Analytics::Get().ShowCohortDebugMenu();
}

bool GameController::isUIClicked() const {
    if (!Input::GetMouseButtonDown(0) && !Input::GetMouseButtonUp(0)) return false;
    // With no touch on the screen the UI is asked about pointer -1; otherwise the id of the first
    // touch replaces it.
    int pointer = -1;
    if (Input::touchCount() > 0) {
        const Touch touch = Input::GetTouch(0);
        pointer = touch.fingerId;
        if (touch.phase != TouchPhase::Began) return false;
    }
    return EventSystem::IsPointerOverGameObject(pointer);
}

}  // namespace mv
