#pragma once
// The small rules under the hit feedback, kept free of the engine so they can be tested alone.

#include "engine/core/math.h"

namespace mv {

// A freeze of a few real frames on a strong hit: the game's time scale drops and then comes back
// to what it was. A pause (or anything else) that sets the time scale meanwhile takes over: the
// freeze then lets go without touching it.
struct HitStop {
    static constexpr float kScale = 0.05f;  // game seconds per real second while frozen

    bool active = false;
    float left = 0.f;  // real seconds still frozen
    float restoreTo = 1.f;

    // Starts a freeze, or lengthens the one running. A stopped game (scale at or below kScale)
    // is not frozen.
    void Start(float& timeScale, float seconds);
    // Counts real time down; restores the time scale when the freeze ends.
    void Tick(float& timeScale, float realDt);
    // Ends a running freeze at once (the scene goes away).
    void Release(float& timeScale);
};

// Camera shake from "trauma": each hit adds some, it drains over time, and the offset grows with
// its square so small knocks barely move the view while big hits jolt it.
struct CameraShake {
    static constexpr float kDrainPerSecond = 2.5f;
    static constexpr float kFrequency = 23.f;  // jolts a second

    float trauma = 0.f;  // 0..1
    float phase = 0.f;

    void Add(float amount);
    // Advances by dt real seconds; the offset for this frame, up to `maxOffset` per axis.
    Vec3 Step(float realDt, float maxOffset);
};

// How big the sparks of a hit of strength s (0..1) are, as a factor of the effect's own size.
float SparkScale(float strength);
// How many sparks a hit of strength s throws.
int SparkCount(float strength);

}  // namespace mv
