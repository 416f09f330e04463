#include "app/autoplay.h"

#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"
#include "game/drawing/cart.h"
#include "game/drawing/piece.h"
#include "game/economy/offline_earnings_view.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"
#include "game/ui/ui_manager.h"

#include <cstdio>

namespace mv::app {
namespace {

constexpr float kStrokeDepth = -2.f;
constexpr float kStrokeStep = 0.2f;      // world units fed per frame while drawing
constexpr double kGiveUpSeconds = 60.0;  // a fight this long is restarted
constexpr int kDrawAttempts = 3;

std::optional<Vec2> ToScreen(Vec2 world) {
    const Camera* camera = Camera::main();
    if (!camera) return std::nullopt;
    const Vec3 p = camera->WorldToScreenPoint({world.x, world.y, kStrokeDepth});
    return Vec2(p.x, p.y);
}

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

void Autoplay::StartLevel() {
    ++level_;
    phase_ = Phase::Drawing;
    attempts_ = 0;
    levelStart_ = engine_.time().unscaledTime;
    outcome_.clear();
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

void Autoplay::EndLevel(const char* outcome) {
    ++finished_;
    const std::string what = outcome;
    if (what == "won")
        ++won_;
    else if (what == "lost")
        ++lost_;
    else
        ++unfinished_;
    // A match lasts from the fight button to its result; an unfinished one until it was given up.
    const double end = what == "unfinished" ? engine_.time().unscaledTime : fightEnd_;
    const double match = end - fightStart_;
    if (what != "unfinished") matchSeconds_.push_back(match);
    std::printf("level %d: %s after %.1f s of fight against %s (%s)\n", level_, outcome, match,
                enemyName_.c_str(), kind_.c_str());
    std::fflush(stdout);
    if (done()) engine_.RequestQuit();
}

void Autoplay::BeginFrame() {
    if (releaseNext_) {
        InputFeed::PointerUp(releaseAt_);
        releaseNext_ = false;
        return;
    }
    if (done()) return;
    ++framesInPhase_;
    GameController* gc = GameController::Instance();
    if (!gc || gc->isDestroying()) return;
    // A new scene load means the level before it is over. (Not the controller's address: a
    // new controller may well be allocated where the old one was.)
    if (engine_.sceneLoadCount() != sceneLoads_) {
        if (sceneLoads_ >= 0 && phase_ != Phase::WaitLevel)
            EndLevel(outcome_.empty() ? "unfinished" : outcome_.c_str());
        if (done()) return;
        sceneLoads_ = engine_.sceneLoadCount();
        phase_ = Phase::WaitLevel;
        framesInPhase_ = 0;
    }
    UIManager* ui = gc->uiManager.Get();
    using S = GameController::States;
    switch (phase_) {
        case Phase::WaitLevel:
            // After a long time away the offline earnings dialog covers the screen: take them.
            if (OfflineEarningsView* offline = OfflineEarningsView::inst.Get();
                offline && Shown(offline->view)) {
                if (framesInPhase_ > 10)
                    if (Transform* claim = offline->view->transform().Find("Panel/ClaimBtn"))
                        if (Click(claim->gameObject())) framesInPhase_ = 0;
                break;
            }
            if (gc->State == S::draw && framesInPhase_ > 10) {
                StartLevel();
                framesInPhase_ = 0;
            }
            break;
        case Phase::Drawing: {
            if (stroke_.empty()) {
                phase_ = Phase::WaitFight;
                break;
            }
            auto at = ToScreen(stroke_[std::min(strokeAt_, stroke_.size() - 1)]);
            if (!at) break;
            if (strokeAt_ == 0)
                InputFeed::PointerDown(*at);
            else if (strokeAt_ < stroke_.size())
                InputFeed::PointerMove(*at);
            else {
                InputFeed::PointerUp(*at);
                phase_ = Phase::WaitFight;
                framesInPhase_ = 0;
            }
            ++strokeAt_;
            break;
        }
        case Phase::WaitFight:
            if (ui && Shown(ui->draw_fightBtn) && framesInPhase_ > 5 &&
                Click(ui->draw_fightBtn.Get())) {
                phase_ = Phase::Fighting;
                framesInPhase_ = 0;
                fightStart_ = engine_.time().unscaledTime;
            } else if (framesInPhase_ > 240) {
                // No usable cart from this stroke: draw another shape beside it.
                ++attempts_;
                if (attempts_ >= kDrawAttempts) {
                    outcome_ = "unfinished";
                    engine_.ReloadScene();
                } else {
                    PlanStroke();
                    phase_ = Phase::Drawing;
                    framesInPhase_ = 0;
                }
            }
            break;
        case Phase::Fighting: {
            const Vec2 centre(Screen::width() * 0.5f, Screen::height() * 0.35f);
            if (gc->State == S::win || gc->State == S::gameover) {
                InputFeed::PointerUp(dragFrom_);
                outcome_ = gc->State == S::win ? "won" : "lost";
                fightEnd_ = engine_.time().unscaledTime;
                phase_ = Phase::Result;
                framesInPhase_ = 0;
                break;
            }
            if (gc->State != S::play) break;
            // Like a person: press, drag forward to full throttle and hold; every few seconds
            // pull back a little (a turn the opponent answers) and start again.
            const int f = framesInPhase_ - 20;
            if (f >= 0) {
                const int cycle = f % 180;
                const Vec2 start(Screen::width() * 0.2f, centre.y);
                if (cycle == 0) {
                    dragFrom_ = start;
                    InputFeed::PointerDown(start);
                } else if (cycle <= 20) {
                    InputFeed::PointerMove(start + Vec2(15.f * cycle, 0.f));
                } else if (cycle > 150 && cycle <= 160) {
                    InputFeed::PointerMove(start + Vec2(300.f - 8.f * (cycle - 150), 0.f));
                } else if (cycle == 170) {
                    InputFeed::PointerUp(start + Vec2(220.f, 0.f));
                }
            }
            if (engine_.time().unscaledTime - fightStart_ > kGiveUpSeconds && ui &&
                Shown(ui->play_restartBtn)) {
                InputFeed::PointerUp(dragFrom_);
                outcome_ = "unfinished";
                Click(ui->play_restartBtn.Get());
                phase_ = Phase::Result;
            }
            break;
        }
        case Phase::Result:
            if (!ui || framesInPhase_ < 30) break;
            if (outcome_ == "won") {
                if (GameObject* w = ui->WinLayer.Get())
                    if (Transform* t = w->transform().Find("RvButtons/NoThanksBtn"))
                        if (t->gameObject()->activeInHierarchy() && Click(t->gameObject())) break;
                if (Shown(ui->win_NextButton)) Click(ui->win_NextButton.Get());
            } else if (outcome_ == "lost") {
                if (Shown(ui->over_restartBtn)) Click(ui->over_restartBtn.Get());
            }
            break;
    }
}

}  // namespace mv::app
