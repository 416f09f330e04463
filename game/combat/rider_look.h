#pragma once
// The rider's face and arms, made at run time on any seat with a rider, so stored carts get them
// too. The face is calm, strains while the cart drives and goes dizzy when the seat is hit or
// the rider is out; the arms hold the weapon on the seat and hang once it is gone. The
// opponent's riders wear a helmet and a moustache so they never read as the player's.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace mv {

class Piece;
class SpriteRenderer;

enum class RiderMood { calm, strain, dizzy };

class RiderLook : public Component {
public:
    static constexpr float kDizzySeconds = 1.2f;  // after a hit on the seat
    static constexpr float kReach = 1.6f;         // a weapon further from the shoulder is let go

    // Adds the look to a seat (and, when it starts, a shadow to its cart), or dresses the look
    // it has again for whose rider it now is: a cart made as the player's and stored as an
    // opponent changes its cap for a helmet.
    static void Dress(GameObject& seat, bool foe);

    bool foe = false;

    RiderMood mood() const { return mood_; }

    void Start() override;
    void LateUpdate() override;

private:
    void Build();
    bool Pushing() const;
    void PlaceArm(int i, Vec3 hand);

    Ref<Piece> seat_;
    Ref<SpriteRenderer> face_;
    Ref<GameObject> arms_[2];
    // Where each arm was last put, and its transform's version just after.
    bool placed_[2] = {false, false};
    Vec3 placedHand_[2];
    uint32_t placedVersion_[2] = {0, 0};
    RiderMood mood_ = RiderMood::calm;
    float lastHp_ = 0.f;
    float dizzy_ = 0.f;
};

// The mood for what is happening to the rider: pure, for the tests.
RiderMood MoodFor(bool out, float dizzySecondsLeft, bool pushing);

}  // namespace mv
