/*
 * Reads held keys each frame and pushes along the object's own right axis, so the forces turn with
 * it; with both arrows held the two bodies are driven in opposite directions.
 */
#include "game/combat/drive_control.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody2d.h"

namespace mv {

void DriveControl::Update() {
    const Vec3 r3 = transform().right();
    const Vec2 r(r3.x, r3.y);
    if (Input::GetKey("Right") && rbRight) rbRight->AddForce(r * thrust);
    if (Input::GetKey("Left") && rbLeft) rbLeft->AddForce(-r * thrust);
    if (Input::GetKey("Up") && confetti) confetti->SetActive(true);
}

}  // namespace mv
