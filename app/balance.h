#pragma once
// The balance player of --balance FILE: each line of FILE names a match — a cart shape, a way of
// driving, the player's win count and a repetition — and the match is played on a fresh load of
// the game scene with a seed of its own, so a line gives the same match whichever process plays
// it. One result line a match goes to stdout; bench/balance runs the matrix and makes the table.

#include "engine/core/engine.h"
#include "engine/core/random.h"

#include <string>
#include <vector>

namespace mv::app {

struct BalanceCase {
    std::string shape;  // frame | bar | scribble | tiny | sky
    std::string drive;  // forward | stopgo | jitter | none | reverse
    int level = 0;      // the win count the record holds
    int rep = 0;
};

// Reads "shape drive level rep" lines; false with the reason for a line that is not one.
bool ReadBalanceCases(const std::string& file, std::vector<BalanceCase>& out, std::string& error);

class Balance : public EngineSystem {
public:
    Balance(Engine& engine, std::vector<BalanceCase> cases, uint64_t seed);
    void BeginFrame() override;
    bool failed() const { return failed_; }

private:
    enum class Phase { Next, WaitLevel, Drawing, Fighting, After };
    void StartCase();
    void PlanShape();
    void Drive(int frame);
    void Finish(const char* result, const char* end);
    int BrokenPieces() const;

    Engine& engine_;
    std::vector<BalanceCase> cases_;
    uint64_t seed_;
    size_t at_ = 0;
    Phase phase_ = Phase::Next;
    int frames_ = 0, sceneLoads_ = -1, loadsBefore_ = 0;
    Rng rng_;
    std::vector<std::vector<Vec2>> strokes_;
    int brokenAtStart_ = 0, brokenInPlay_ = 0;
    float matchSeconds_ = 0.f;
    std::string result_, end_;
    bool failed_ = false;
};

}  // namespace mv::app
