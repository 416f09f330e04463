#include "app/autoplay.h"

#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/ui/ui_system.h"
#include "game/drawing/cart.h"
#include "game/drawing/piece.h"
#include "game/drawing/stroke_plane.h"
#include "game/economy/offline_earnings_view.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"
#include "game/ui/ui_manager.h"

#include <cstdio>

namespace mv::app {
namespace {

constexpr float kStrokeStep = 0.2f;      // world units fed per frame while drawing
constexpr double kGiveUpSeconds = 60.0;  // a fight this long is restarted
constexpr int kDrawAttempts = 3;

// Frames, at the virtual clock's 60 a second.
constexpr int kSettleFrames = 10;      // a screen is up this long before the player acts on it
constexpr int kFightPressFrames = 5;   // after the stroke, before pressing the fight button
constexpr int kCartWaitFrames = 240;   // no fight button this long: the stroke made no cart
constexpr int kResultFrames = 30;      // the result screen shows this long before its button
constexpr int kSteerDelayFrames = 20;  // into the fight before the first drag
// One drag of the steering cycle: press, drag forward to full throttle and hold; pull back a
// little (a turn the opponent answers), release, and start again.
constexpr int kSteerCycleFrames = 180;
constexpr int kDragForwardFrames = 20;
constexpr int kPullBackFrom = 150, kPullBackTo = 160;
constexpr int kReleaseAt = 170;
// Pixels along the drag.
constexpr float kDragForwardStep = 15.f;
constexpr float kFullDrag = 300.f;
constexpr float kPullBackStep = 8.f;
constexpr float kReleaseDrag = 220.f;

Vec2 At(const Ref<Piece>& p) {
    const Vec3 v = p->transform().position();
    return {v.x, v.y};
}

bool Shown(const Ref<GameObject>& g) {
    return g && g->activeInHierarchy();
}

}  // namespace

Autoplay::Autoplay(Engine& engine, int levels, uint64_t seed)
    : engine_(engine), levels_(levels), rng_(seed ^ 0x5eedf00dULL) {}

const char* Autoplay::Name(Outcome o) {
    switch (o) {
        case Outcome::Won:
            return "won";
        case Outcome::Lost:
            return "lost";
        case Outcome::Unfinished:
        case Outcome::None:
            break;
    }
    return "unfinished";
}

std::string Autoplay::Summary() const {
    return std::to_string(finished_) + " levels: " + std::to_string(won_) + " won, " +
           std::to_string(lost_) + " lost, " + std::to_string(unfinished_) + " unfinished";
}

bool Autoplay::Click(GameObject* button) {
    const UiElementLocation where = LocateUiElement(button);
    if (!where.clickable) return false;
    InputFeed::PointerDown(where.center);
    releaseNext_ = true;
    releaseAt_ = where.center;
    return true;
}

void Autoplay::Enter(Phase phase) {
    phase_ = phase;
    framesInPhase_ = 0;
}

void Autoplay::StartLevel() {
    ++level_;
    Enter(Phase::Drawing);
    attempts_ = 0;
    levelStart_ = engine_.time().unscaledTime;
    outcome_ = Outcome::None;
    GameController* gc = GameController::Instance();
    enemyName_ = gc ? gc->currEnemy.enemyName : std::string("?");
    kind_ = gc && gc->levelManager ? LevelKindName(gc->levelManager->kind) : "?";
    PlanStroke();
}
// A stroke through the cart's seat and wheels, ending in a wall before the rider; its shape
// changes from level to level.
void Autoplay::PlanStroke() {
    stroke_.clear();
    strokeAt_ = 0;
    GameController* gc = GameController::Instance();
    Cart* cart = gc && gc->levelManager ? gc->levelManager->player.Get() : nullptr;
    if (!cart || !cart->seat || cart->wheels.size() < 2 || !cart->wheels[0] || !cart->wheels[1])
        return;
    Vec2 seat = At(cart->seat), a = At(cart->wheels[0]), b = At(cart->wheels[1]);
    if (a.x > b.x) std::swap(a, b);
    const float lift = rng_.Range(0.1f, 0.5f);
    std::vector<Vec2> corners;
    switch ((level_ + attempts_) % 3) {
        case 0:  // a V from wheel to seat to wheel
            corners = {a + Vec2(0, lift), seat, b + Vec2(0, lift)};
            break;
        case 1:  // a triangle closing on the back wheel
            corners = {a + Vec2(0, lift), b + Vec2(0, lift), seat, a + Vec2(0, lift)};
            break;
        default:  // a bar between the wheels with a post up to the seat
            corners = {a + Vec2(0, lift), (a + b) * 0.5f + Vec2(0, lift), seat,
                       (a + b) * 0.5f + Vec2(0, lift), b + Vec2(0, lift)};
            break;
    }
    // Then up before the rider to above its head: a wall that takes the opponent's lance.
    corners.push_back({seat.x + 0.85f, seat.y - 0.2f});
    corners.push_back({seat.x + 0.85f, seat.y + 2.3f});
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        const Vec2 from = corners[i], to = corners[i + 1];
        const int steps = std::max(1, static_cast<int>(glm::length(to - from) / kStrokeStep));
        for (int s = 0; s < steps; ++s) stroke_.push_back(glm::mix(from, to, float(s) / steps));
    }
    stroke_.push_back(corners.back());
}

void Autoplay::EndLevel(Outcome outcome) {
    ++finished_;
    if (outcome == Outcome::Won)
        ++won_;
    else if (outcome == Outcome::Lost)
        ++lost_;
    else
        ++unfinished_;
    // A match lasts from the fight button to its result; an unfinished one until it was given up.
    const bool unfinished = outcome != Outcome::Won && outcome != Outcome::Lost;
    const double end = unfinished ? engine_.time().unscaledTime : fightEnd_;
    const double match = end - fightStart_;
    if (!unfinished) matchSeconds_.push_back(match);
    std::printf("level %d: %s after %.1f s of fight against %s (%s)\n", level_, Name(outcome),
                match, enemyName_.c_str(), kind_.c_str());
    std::fflush(stdout);
    if (done()) engine_.RequestQuit();
}

void Autoplay::BeginFrame() {
    if (ReleaseClick() || done()) return;
    ++framesInPhase_;
    GameController* gc = GameController::Instance();
    if (!gc || gc->isDestroying()) return;
    if (!FollowSceneLoad()) return;
    UIManager* ui = gc->uiManager.Get();
    switch (phase_) {
        case Phase::WaitLevel:
            WaitForLevel(*gc);
            break;
        case Phase::Drawing:
            DrawStroke();
            break;
        case Phase::WaitFight:
            PressFight(ui);
            break;
        case Phase::Fighting:
            Fight(*gc, ui);
            break;
        case Phase::Result:
            TakeResult(ui);
            break;
    }
}

// A click pressed last frame is released now, and nothing else is done in that frame.
bool Autoplay::ReleaseClick() {
    if (!releaseNext_) return false;
    InputFeed::PointerUp(releaseAt_);
    releaseNext_ = false;
    return true;
}

// A new scene load means the level before it is over. (Not the controller's address: a new
// controller may well be allocated where the old one was.) False once every level is played.
bool Autoplay::FollowSceneLoad() {
    if (engine_.sceneLoadCount() == sceneLoads_) return true;
    if (sceneLoads_ >= 0 && phase_ != Phase::WaitLevel) EndLevel(outcome_);
    if (done()) return false;
    sceneLoads_ = engine_.sceneLoadCount();
    Enter(Phase::WaitLevel);
    return true;
}

void Autoplay::WaitForLevel(GameController& gc) {
    // After a long time away the offline earnings dialog covers the screen: take them.
    if (OfflineEarningsView* offline = OfflineEarningsView::inst.Get();
        offline && Shown(offline->view)) {
        if (framesInPhase_ > kSettleFrames)
            if (Transform* claim = offline->view->transform().Find("Panel/ClaimBtn"))
                if (Click(claim->gameObject())) framesInPhase_ = 0;
        return;
    }
    if (gc.State == GameController::States::draw && framesInPhase_ > kSettleFrames) StartLevel();
}

// One point of the stroke a frame, as a finger would move.
void Autoplay::DrawStroke() {
    if (stroke_.empty()) {
        // Nothing to draw: the wait for a fight button runs on from here.
        phase_ = Phase::WaitFight;
        return;
    }
    auto at = StrokePlaneToScreen(stroke_[std::min(strokeAt_, stroke_.size() - 1)]);
    if (!at) return;
    if (strokeAt_ == 0) {
        InputFeed::PointerDown(*at);
    } else if (strokeAt_ < stroke_.size()) {
        InputFeed::PointerMove(*at);
    } else {
        InputFeed::PointerUp(*at);
        Enter(Phase::WaitFight);
    }
    ++strokeAt_;
}

void Autoplay::PressFight(UIManager* ui) {
    if (ui && Shown(ui->draw_fightBtn) && framesInPhase_ > kFightPressFrames &&
        Click(ui->draw_fightBtn.Get())) {
        Enter(Phase::Fighting);
        fightStart_ = engine_.time().unscaledTime;
        return;
    }
    if (framesInPhase_ <= kCartWaitFrames) return;
    // No usable cart from this stroke: draw another shape beside it.
    ++attempts_;
    if (attempts_ >= kDrawAttempts) {
        outcome_ = Outcome::Unfinished;
        engine_.ReloadScene();
    } else {
        PlanStroke();
        Enter(Phase::Drawing);
    }
}

void Autoplay::Fight(GameController& gc, UIManager* ui) {
    using S = GameController::States;
    if (gc.State == S::win || gc.State == S::gameover) {
        InputFeed::PointerUp(dragFrom_);
        outcome_ = gc.State == S::win ? Outcome::Won : Outcome::Lost;
        fightEnd_ = engine_.time().unscaledTime;
        Enter(Phase::Result);
        return;
    }
    if (gc.State != S::play) return;
    Steer();
    if (engine_.time().unscaledTime - fightStart_ > kGiveUpSeconds && ui &&
        Shown(ui->play_restartBtn)) {
        InputFeed::PointerUp(dragFrom_);
        outcome_ = Outcome::Unfinished;
        Click(ui->play_restartBtn.Get());
        phase_ = Phase::Result;  // the restart's scene load ends the level
    }
}

// Like a person: press, drag forward to full throttle and hold; every few seconds pull back a
// little (a turn the opponent answers) and start again.
void Autoplay::Steer() {
    const int f = framesInPhase_ - kSteerDelayFrames;
    if (f < 0) return;
    const int cycle = f % kSteerCycleFrames;
    const Vec2 start(Screen::width() * 0.2f, Screen::height() * 0.35f);
    if (cycle == 0) {
        dragFrom_ = start;
        InputFeed::PointerDown(start);
    } else if (cycle <= kDragForwardFrames) {
        InputFeed::PointerMove(start + Vec2(kDragForwardStep * cycle, 0.f));
    } else if (cycle > kPullBackFrom && cycle <= kPullBackTo) {
        InputFeed::PointerMove(start +
                               Vec2(kFullDrag - kPullBackStep * (cycle - kPullBackFrom), 0.f));
    } else if (cycle == kReleaseAt) {
        InputFeed::PointerUp(start + Vec2(kReleaseDrag, 0.f));
    }
}

// A win takes the plain payout and the next level; a loss the restart.
void Autoplay::TakeResult(UIManager* ui) {
    if (!ui || framesInPhase_ < kResultFrames) return;
    if (outcome_ == Outcome::Won) {
        if (GameObject* w = ui->WinLayer.Get())
            if (Transform* t = w->transform().Find("RvButtons/NoThanksBtn"))
                if (t->gameObject()->activeInHierarchy() && Click(t->gameObject())) return;
        if (Shown(ui->win_NextButton)) Click(ui->win_NextButton.Get());
    } else if (outcome_ == Outcome::Lost) {
        if (Shown(ui->over_restartBtn)) Click(ui->over_restartBtn.Get());
    }
}

}  // namespace mv::app
