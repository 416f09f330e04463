#include "game/economy/upgrade_manager.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/platform/log.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "game/drawing/cart.h"
#include "game/drawing/draw.h"
#include "game/drawing/effects.h"
#include "game/drawing/piece.h"
#include "game/economy/offline_earnings_view.h"
#include "game/economy/upgrade_button.h"
#include "game/economy/upgrade_prices.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"
#include "game/ui/float_tip_manager.h"
#include "game/ui/ui_manager.h"
#include "services/analytics/analytics.h"

namespace mv {

namespace {

constexpr const char* kNotEnoughCoins = "金币不足";
constexpr float kInkPotPunch = 0.2f;
constexpr float kInkPotPunchSeconds = 0.4f;
constexpr float kPartPunch = 0.25f;
constexpr float kPartPunchSeconds = 0.5f;
constexpr int kVibrato = 10;
constexpr float kElasticity = 1.f;

void Punch(Transform& t, Vec3 by, float seconds) {
    Tween::PunchScale(t, by, seconds, kVibrato, kElasticity);
}

Cart* PlayerCart(const GameController* gc) {
    if (!gc) return nullptr;
    const LevelManager* levels = gc->levelManager.Get();
    return levels ? levels->player.Get() : nullptr;
}

}  // namespace

UpgradeManager::UpgradeManager() {
    // Real prices from the start: the panel can be on screen before Init has run.
    for (const UpgradeSlot& s : kUpgradeSlots) {
        (this->*s.prices).resize(kPriceTableLength);
        s.fillPrices(this->*s.prices);
    }
}

void UpgradeManager::Awake() {
    SubscribeDataLoaded();
}

void UpgradeManager::Start() {
    // The controller may have been created after us; it has not loaded before its own Start.
    SubscribeDataLoaded();
    // Shown only after the controller's start-up (the panel hidden in the scene): it neither
    // found us nor told us the record was loaded, so we initialise and let its saves see us.
    if (lateStart_ && initCount_ == 0) {
        if (GameController* gc = GameController::inst.Get(); gc && !gc->isDestroying()) {
            if (!gc->upgradeManager) gc->upgradeManager = this;
            Init();
        }
    }
}

// Before the first win the controller does not initialise the upgrades, yet clearing a drawing
// shows the panel; and a save before Init would store levels of 1 over the record's. So every
// level initialises: the controller does it for players with a win, we do it for the others.
void UpgradeManager::SubscribeDataLoaded() {
    if (subscribed_) return;
    GameController* gc = GameController::inst.Get();
    // The scene's controller exists before anything wakes, even when its Awake is still to come.
    if (!gc) gc = engine().FindObjectOfType<GameController>(true);
    if (!gc) return;
    subscribed_ = true;
    // The controller takes the screens' manager first thing in its start-up, before loading.
    if (gc->uiManager) {
        lateStart_ = true;
        return;
    }
    Ref<UpgradeManager> self(this);
    gc->AddDataLoadedListener([self] {
        UpgradeManager* m = self.Get();
        const GameController* controller = GameController::inst.Get();
        if (m && controller && controller->loadedData.gamesWin <= 0) m->Init();
    });
}

void UpgradeManager::Init() {
    for (const UpgradeSlot& s : kUpgradeSlots) s.fillPrices(this->*s.prices);
    if (const GameController* gc = GameController::inst.Get()) {
        const UpgradeLevels record = gc->loadedData.Levels();
        for (const UpgradeSlot& s : kUpgradeSlots)
            this->*s.level = ClampLevel(record.*s.levels, this->*s.prices);
    }
    UpdateData();
    ++initCount_;
    if (isActiveAndEnabled()) StartRoutine(Refresh());
}

Routine UpgradeManager::Refresh() {
    ++runningRefreshes_;
    while (true) {
        co_await WaitRealSeconds(kRefreshSeconds);
        UpdateData();
    }
}

void UpgradeManager::OnEnable() {
    // Hiding our object ended the refreshes; they go on from here.
    while (runningRefreshes_ < initCount_) StartRoutine(Refresh());
}

void UpgradeManager::OnDisable() {
    runningRefreshes_ = 0;
}

int UpgradeManager::Price(UpgradeKind kind) const {
    const UpgradeSlot* s = FindUpgradeSlot(kind);
    return s ? PriceAt(this->*s->prices, this->*s->level) : 0;
}

UpgradeLevels UpgradeManager::Levels() const {
    UpgradeLevels levels;
    for (const UpgradeSlot& s : kUpgradeSlots) levels.*s.levels = this->*s.level;
    return levels;
}

void UpgradeManager::UpdateData() {
    for (const UpgradeSlot& s : kUpgradeSlots)
        if (UpgradeButton* b = (this->*s.button).Get())
            b->UpdateData(this->*s.level, Price(s.kind));
}

void UpgradeManager::Purchase(UpgradeKind kind) {
    GameController* gc = GameController::inst.Get();
    if (!gc) return;
    // The offline dialog covers the panel; a call that reaches us anyway must not buy under it,
    // since claiming the tripled reward reloads the levels from the record.
    if (const OfflineEarningsView* offline = OfflineEarningsView::inst.Get())
        if (offline->IsShown()) return;

    const UpgradeSlot* slot = FindUpgradeSlot(kind);
    if (!slot) return;
    int& level = this->*slot->level;
    const std::vector<int>& table = this->*slot->prices;

    level = ClampLevel(level, table);
    const int price = PriceAt(table, level);
    if (CanAfford(gc->Coins(), price)) {
        BeforeUpgrade();
        gc->Coins(gc->Coins() - price);  // saved with the old level
        ++level;
        if (slot->feedback) (this->*slot->feedback)();
        Analytics::Get().TrackEvent(slot->event);
        AfterUpgrade(false);
    } else if (const UpgradeButton* b = (this->*slot->button).Get(); b && b->isNeedCoin) {
        FloatTipManager::Show(kNotEnoughCoins, kTipSeconds);
        UpdateData();
    }
}

void UpgradeManager::InkFeedback() {
    const GameController* gc = GameController::inst.Get();
    Draw* draw = gc ? gc->drawSystem.Get() : nullptr;
    if (!draw) return;
    Slider* pot = draw->inkPot.Get();
    if (pot) {
        Punch(pot->transform(), Vec3(kInkPotPunch, kInkPotPunch, 0.f), kInkPotPunchSeconds);
        pot->maxValue += draw->inkStep;
    }
    // The budget of the drawing in progress grows at once; the gauge catches up over a second.
    draw->Ink(draw->ink + draw->inkStep);
    if (!pot) return;
    pot->SetValue(pot->value() - draw->inkStep);
    Ref<Slider> potRef(pot);
    Tween::To<float>([potRef] { return potRef ? potRef->value() : 0.f; },
                     [potRef](float v) {
                         if (Slider* p = potRef.Get()) p->SetValue(v);
                     },
                     draw->ink, kInkFillSeconds)
        .SetEase(Ease::InQuad)
        .SetTarget(pot);
}

void UpgradeManager::SpeedFeedback() {
    log::Info("speed upgraded to lvl {0}", lvlSpeed);
    Cart* cart = PlayerCart(GameController::inst.Get());
    if (!cart) return;
    for (size_t i = 0; i < cart->wheels.size(); ++i) {
        Piece* wheel = cart->wheels[i].Get();
        if (!wheel) continue;
        Ref<Piece> wheelRef(wheel);
        const float delay = static_cast<float>(i + 1) * kWheelFeedbackStep;
        Tween::DelayedCall(wheel->gameObject(), delay, [wheelRef] {
            Piece* w = wheelRef.Get();
            if (!w) return;
            Punch(w->transform(), Vec3(kPartPunch), kPartPunchSeconds);
            for (ParticleSystem* ps : w->gameObject()->GetComponentsInChildren<ParticleSystem>())
                if (ps->gameObject() != w->gameObject() && ps->name() == "SmokeWheels") ps->Play();
        });
    }
}

void UpgradeManager::HealthFeedback() {
    Cart* cart = PlayerCart(GameController::inst.Get());
    Piece* seat = cart ? cart->seat.Get() : nullptr;
    if (!seat) return;
    Ref<Piece> seatRef(seat);
    Tween::DelayedCall(seat->gameObject(), kSeatFeedbackDelay, [seatRef] {
        if (Piece* s = seatRef.Get()) Punch(s->transform(), Vec3(kPartPunch), kPartPunchSeconds);
    });
}

void UpgradeManager::SetInteractable(bool on) {
    for (const UpgradeSlot& s : kUpgradeSlots)
        if (UpgradeButton* b = (this->*s.button).Get())
            if (Button* control = b->GetComponent<Button>()) control->interactable = on;
}

void UpgradeManager::BeforeUpgrade() {
    SetInteractable(false);
}

void UpgradeManager::AfterUpgrade(bool dontPlayAnim) {
    UpdateData();
    if (GameController* gc = GameController::inst.Get()) gc->Save(nullptr);
    if (!dontPlayAnim) {
        if (ParticleSystem* ps = upgradePS.Get()) PlayEffect(*ps);
        if (UpgradeButton* speed = btnSpeed.Get())
            if (Transform* parent = speed->transform().parent()) {
                GameObject* row = parent->gameObject();
                row->SetActive(false);
                Ref<GameObject> rowRef(row);
                Tween::DelayedCall(row, kPanelBlinkSeconds, [rowRef] {
                    if (GameObject* r = rowRef.Get()) r->SetActive(true);
                });
            }
    }
    if (UIManager* ui = UIManager::instance.Get()) ui->HideCannonPromo();
    SetInteractable(true);
}

}  // namespace mv
