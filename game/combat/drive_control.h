#pragma once
// Keyboard driving for development scenes: the arrow keys push two bodies along the object's
// right axis, the up arrow shows the confetti.

#include "engine/core/component.h"

namespace mv {

class Rigidbody2D;

class DriveControl : public Component {
public:
    Ref<Rigidbody2D> rbRight;
    Ref<Rigidbody2D> rbLeft;
    Ref<Rigidbody2D> seat;  // not read
    Ref<GameObject> confetti;
    float thrust = 15.f;
    bool defeated = false;  // not read

    void Update() override;
};

}  // namespace mv
