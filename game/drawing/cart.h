#pragma once
// A cart: the root of a small tree of pieces held by fixed joints. Lists the built-in parts
// (seat, wheels, weapons) and every ordinary piece; makes everything physical when the fight
// starts and breaks wheels that have left their seat.

#include "engine/core/component.h"

#include <vector>

namespace mv {

class Piece;

class Cart : public Component {
public:
    static constexpr float kWheelLossDistance = 10.f;      // from the seat, world units
    static constexpr float kBossWheelLossDistance = 60.f;  // on boss carts

    float thrust = 15.f;                      // base drive force per wheel
    std::vector<Ref<Piece>> pieceReferences;  // templates; entry 0 is every drawn piece
    std::vector<Ref<Piece>> wheels;
    std::vector<Ref<Piece>> weapons;  // entry 0 sits on the seat; entries may be empty
    Ref<Piece> seat;
    std::vector<Ref<Piece>> pieces;
    bool complete = false;
    Ref<Piece> frontWheel;  // greatest world x at activation
    Ref<Piece> backWheel;   // smallest
    bool isBoss = false;

    // Every body dynamic, front and back wheel chosen, wheels without a fixed joint broken, the
    // cart shown.
    void Activate();
    // A drawn piece: listed and kinematic until the fight.
    void AddPiece(Piece* p);

    void Update() override;
};

}  // namespace mv
