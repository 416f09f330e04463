#pragma once
// The built-in player of --autoplay N: draws a cart that joins the seat and the wheels (a
// different shape from level to level), presses fight, drags toward the opponent and takes the
// next level or the restart — only through the input a person would give. One line a level and
// a summary line go to stdout.

#include "engine/core/engine.h"
#include "engine/core/random.h"

#include <string>
#include <vector>

namespace mv {
class GameController;
class UIManager;
}  // namespace mv

namespace mv::app {

class Autoplay : public EngineSystem {
public:
    Autoplay(Engine& engine, int levels, uint64_t seed);
    void BeginFrame() override;
    bool done() const { return finished_ >= levels_; }
    // "N levels: W won, L lost, U unfinished".
    std::string Summary() const;
    const std::vector<double>& matchSeconds() const { return matchSeconds_; }

private:
    enum class Phase { WaitLevel, Drawing, WaitFight, Fighting, Result };
    // How a level ended; None while it is being played.
    enum class Outcome { None, Won, Lost, Unfinished };
    static const char* Name(Outcome o);

    // The steps of a frame.
    bool ReleaseClick();
    bool FollowSceneLoad();
    void WaitForLevel(GameController& gc);
    void DrawStroke();
    void PressFight(UIManager* ui);
    void Fight(GameController& gc, UIManager* ui);
    void Steer();
    void TakeResult(UIManager* ui);

    void Enter(Phase phase);
    void StartLevel();
    void PlanStroke();
    bool Click(GameObject* button);
    void EndLevel(Outcome outcome);

    Engine& engine_;
    int levels_;
    Rng rng_;
    Phase phase_ = Phase::WaitLevel;
    int sceneLoads_ = -1;  // the engine's scene load count when this level began
    int level_ = 0, finished_ = 0, won_ = 0, lost_ = 0, unfinished_ = 0;
    int framesInPhase_ = 0, attempts_ = 0;
    double fightStart_ = 0.0, fightEnd_ = 0.0, levelStart_ = 0.0;
    std::vector<Vec2> stroke_;  // world points of the stroke being drawn
    size_t strokeAt_ = 0;
    bool releaseNext_ = false;
    Vec2 releaseAt_{0.f};
    Vec2 dragFrom_{0.f};
    Outcome outcome_ = Outcome::None;
    std::string enemyName_, kind_;
    std::vector<double> matchSeconds_;
};

}  // namespace mv::app
