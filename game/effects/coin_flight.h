#pragma once
// Coins that fly into the coin counter: a coin caught in the fight flies from the cart, a payout
// from its panel, to whichever counter is on screen, which gives a little bump (and, for a payout,
// a chime) as each lands.

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <vector>

namespace mv {

class CoinFlight : public Component {
public:
    static Ref<CoinFlight> inst;

    // Set in the scene.
    Ref<GameObject> coin;                  // one flying coin, a hidden canvas element to copy
    std::vector<Ref<GameObject>> targets;  // counters; the first one shown is flown to
    float flightSeconds = 0.55f;           // real seconds
    float spacing = 0.07f;                 // real seconds between the coins of one payout

    // From a world point (seen through the main camera) or from a canvas element; nothing
    // without a live CoinFlight or with no counter on screen.
    static void FromWorld(Vec3 world, int count = 1);
    static void FromUi(GameObject& element, int count);

    int inFlight() const;

    void Awake() override;

private:
    void Launch(Vec2 fromScreen, int count, bool chime);
};

}  // namespace mv
