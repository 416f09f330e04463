#include "app/balance.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "game/drawing/cart.h"
#include "game/drawing/coin.h"
#include "game/drawing/draw.h"
#include "game/drawing/piece.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_choice.h"
#include "game/flow/level_manager.h"
#include "game/flow/save_game.h"
#include "game/ui/ui_manager.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace mv::app {
namespace {

constexpr int kFps = 60;
constexpr float kGiveUpSeconds = 30.f;  // a fight still on after this is unfinished
constexpr float kCoinSeconds = 3.f;     // coins of the last breaks are spawned and caught by then
constexpr int kRampFrames = 20;         // frames of the forward drag to full throttle
constexpr float kRampPixels = 15.f;     // per frame: 300 px, three times full throttle

Vec2 At(const Ref<Piece>& p) {
    return Vec2(p->transform().position());
}

uint64_t Mix(uint64_t h, const std::string& s) {
    for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ULL;
    return (h ^ 0xff) * 0x100000001b3ULL;
}

std::vector<Piece*> PiecesOf(const Ref<Cart>& cart) {
    if (!cart) return {};
    return cart->gameObject()->GetComponentsInChildren<Piece>(true);
}

}  // namespace

bool ReadBalanceCases(const std::string& file, std::vector<BalanceCase>& out, std::string& error) {
    std::ifstream in(file);
    if (!in) return error = "cannot read " + file, false;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.empty()) continue;
        std::istringstream words(line);
        BalanceCase c;
        if (!(words >> c.shape >> c.drive >> c.level >> c.rep) || c.level < 0)
            return error = file + ":" + std::to_string(n) + ": expected 'shape drive level rep'",
                   false;
        out.push_back(c);
    }
    return true;
}

Balance::Balance(Engine& engine, std::vector<BalanceCase> cases, uint64_t seed)
    : engine_(engine), cases_(std::move(cases)), seed_(seed) {}

void Balance::StartCase() {
    const BalanceCase& c = cases_[at_];
    SaveGame record;
    record.gamesWin = record.gamesPlayed = c.level;
    StoreSaveRecord(record);
    const uint64_t h = Mix(Mix(Mix(seed_ * 0x9e3779b97f4a7c15ULL, c.shape), c.drive),
                           std::to_string(c.level) + "/" + std::to_string(c.rep));
    engine_.random().Seed(h);
    rng_.Seed(h ^ 0x5eedULL);
    InputFeed::Reset();
    // The load happens at the end of the frame.
    loadsBefore_ = engine_.sceneLoadCount();
    sceneLoads_ = -1;
    engine_.ReloadScene();
    phase_ = Phase::WaitLevel;
    frames_ = 0;
    result_.clear();
    end_.clear();
}

// The player's drawing, by shape, around the cart's own seat and wheels; drawn a stroke a frame.
void Balance::PlanShape() {
    GameController* gc = GameController::Instance();
    Cart* cart = gc->levelManager->player.Get();
    Vec2 a = At(cart->wheels[0]), b = At(cart->wheels[1]);
    if (a.x > b.x) std::swap(a, b);
    const Vec2 s = At(cart->seat), lift(0.f, 0.3f);
    const std::string& shape = cases_[at_].shape;
    std::vector<std::vector<Vec2>> strokes;
    if (shape == "frame") {
        // A bar between the wheels, a post up to the seat, and a wall before the rider that
        // stands above its head.
        const Vec2 wall(s.x + 0.85f, 0.f);
        strokes = {{a + lift, b + lift},
                   {(a + b) * 0.5f + lift, s},
                   {b + lift, Vec2(wall.x, s.y - 0.2f), Vec2(wall.x, s.y + 2.3f)}};
    } else if (shape == "bar") {
        strokes = {{a + lift, b + lift}};
    } else if (shape == "scribble") {
        // Back and forth over the cart's box until the ink is gone.
        std::vector<Vec2> line{a + lift};
        for (int i = 0; i < 60; ++i)
            line.push_back({rng_.Range(a.x - 0.8f, b.x + 0.8f), rng_.Range(a.y, s.y + 1.5f)});
        strokes = {line};
    } else if (shape == "tiny") {
        strokes = {{s + Vec2(-0.8f, -0.4f), s + Vec2(0.8f, -0.4f)}};
    } else if (shape == "sky") {
        strokes = {{Vec2(a.x, s.y + 5.f), Vec2(b.x, s.y + 5.f)}};
    }
    strokes_ = std::move(strokes);
}

// One frame of the finger, by way of driving; `frame` counts from the fight's start.
void Balance::Drive(int frame) {
    const float w = static_cast<float>(Screen::width());
    const float y = Screen::height() * 0.5f;
    const std::string& drive = cases_[at_].drive;
    if (drive == "none") return;
    const bool back = drive == "reverse";
    const float x0 = back ? w * 0.8f : w * 0.2f, dir = back ? -1.f : 1.f;
    int f = frame;
    if (drive == "stopgo") {
        // 1.5 s on, 1 s off.
        f = frame % 150;
        if (f == 90) InputFeed::PointerUp({x0 + dir * kRampFrames * kRampPixels, y});
        if (f >= 90) return;
    }
    if (f == 0)
        InputFeed::PointerDown({x0, y});
    else if (f <= kRampFrames)
        InputFeed::PointerMove({x0 + dir * kRampPixels * f, y});
    else if (drive == "jitter")
        InputFeed::PointerMove(
            {x0 + dir * kRampPixels * kRampFrames + static_cast<float>(rng_.Range(-3, 4)), y});
}

int Balance::BrokenPieces() const {
    GameController* gc = GameController::Instance();
    if (!gc || !gc->levelManager) return 0;
    int n = 0;
    for (const Ref<Cart>* cart : {&gc->levelManager->player, &gc->levelManager->enemy})
        for (const Piece* p : PiecesOf(*cart)) n += p->hp <= 0.f;
    return n;
}

void Balance::Finish(const char* result, const char* end) {
    result_ = result;
    end_ = end;
    // Counted in frames: seconds read off a clock that has run for hours lose a frame here and
    // there to rounding, and a match would end a frame earlier or later by what came before it.
    matchSeconds_ = phase_ == Phase::Fighting ? static_cast<float>(frames_) / kFps : 0.f;
    InputFeed::Reset();
    phase_ = Phase::After;
    frames_ = 0;
}

void Balance::BeginFrame() {
    ++frames_;
    if (phase_ == Phase::Next) {
        if (at_ >= cases_.size()) return engine_.RequestQuit();
        // The first scene is the loading scene: wait for the game's.
        if (!GameController::Instance() || frames_ < 5) return;
        return StartCase();
    }
    if (sceneLoads_ < 0) {
        if (engine_.sceneLoadCount() == loadsBefore_) return;
        sceneLoads_ = engine_.sceneLoadCount();
        frames_ = 0;
    }
    GameController* gc = GameController::Instance();
    if (!gc || gc->isDestroying() || engine_.sceneLoadCount() != sceneLoads_) return;
    LevelManager* lm = gc->levelManager.Get();
    using S = GameController::States;
    switch (phase_) {
        case Phase::Next:
            break;
        case Phase::WaitLevel:
            if (gc->State != S::draw || frames_ < 3) break;
            if (!lm || !lm->player || !lm->player->seat || lm->player->wheels.size() < 2) {
                std::fprintf(stderr, "balance: the level has no player cart\n");
                failed_ = true;
                return engine_.RequestQuit();
            }
            PlanShape();
            phase_ = Phase::Drawing;
            frames_ = 0;
            break;
        case Phase::Drawing:
            if (!strokes_.empty()) {
                Draw& draw = *gc->drawSystem;
                if (draw.Ink() > Draw::kMinInkToStart) TraceStroke(draw, strokes_.front());
                strokes_.erase(strokes_.begin());
                frames_ = 0;
                break;
            }
            // The pieces show one by one; then the fight button is there or not.
            if (frames_ < 40) break;
            if (!gc->uiManager || !gc->uiManager->draw_fightBtn ||
                !gc->uiManager->draw_fightBtn->activeInHierarchy()) {
                Finish("lost", "nofight");
                break;
            }
            gc->StartFight();
            brokenAtStart_ = -1;
            phase_ = Phase::Fighting;
            frames_ = 0;
            break;
        case Phase::Fighting: {
            // Wheels no frame reached break when the carts are activated: not a hit.
            if (brokenAtStart_ < 0 && gc->State == S::play) brokenAtStart_ = BrokenPieces();
            if (gc->State == S::win || gc->State == S::gameover) {
                const bool won = gc->State == S::win;
                const Ref<Cart>& victim = won ? lm->enemy : lm->player;
                const char* end = "lance";
                if (victim && victim->seat) {
                    if (victim->seat->transform().position().y < -5.f)
                        end = "fall";
                    else if (!victim->seat->alive)
                        end = "down";
                }
                Finish(won ? "won" : "lost", end);
                break;
            }
            if (gc->State != S::play) break;
            brokenInPlay_ = BrokenPieces();
            Drive(frames_ - 1);
            if (frames_ > kGiveUpSeconds * kFps) Finish("unfinished", "unfinished");
            break;
        }
        case Phase::After: {
            if (frames_ < static_cast<int>(kCoinSeconds * kFps)) break;
            // A strike breaks the struck side's weapons: those are the rule, not hits.
            const int broken =
                (end_ == "lance" ? brokenInPlay_ : BrokenPieces()) - std::max(brokenAtStart_, 0);
            int coins = 0;
            for (const Coin* c : engine_.FindObjectsOfType<Coin>(true))
                coins += !c->gameObject()->isTemplate();
            const BalanceCase& c = cases_[at_];
            std::printf("match %s %s %d %d %s %s %s %.2f %d %d\n", c.shape.c_str(), c.drive.c_str(),
                        c.level, c.rep, lm ? LevelKindName(lm->kind) : "?", result_.c_str(),
                        end_.c_str(), matchSeconds_, std::max(broken, 0), coins);
            std::fflush(stdout);
            ++at_;
            phase_ = Phase::Next;
            frames_ = 10;
            break;
        }
    }
}

}  // namespace mv::app
