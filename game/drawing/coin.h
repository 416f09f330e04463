#pragma once
// The coin a broken opponent piece turns into: on touching the player's bodies (layers 9 and
// 18), or when its timed pick-up comes, it flies to the player's seat and pays one coin.

#include "engine/core/component.h"
#include "engine/physics/contacts.h"

namespace mv {

class Coin : public Component, public ContactHandler {
public:
    static constexpr int kCollectLayerA = 9;
    static constexpr int kCollectLayerB = 18;
    static constexpr float kFlightSeconds = 0.5f;

    // Once per coin, whichever caller comes first; later calls do nothing.
    void PickUp();
    bool pickedUp() const { return pickedUp_; }

    void OnCollisionEnter2D(const Collision2D& collision) override;

private:
    bool pickedUp_ = false;
};

}  // namespace mv
