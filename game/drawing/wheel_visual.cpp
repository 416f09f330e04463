/*
 * Spins a wheel and picks its tire and rim variants from the current speed level.
 */
#include "game/drawing/wheel_visual.h"

#include "engine/core/game_object.h"
#include "game/drawing/piece_hp.h"

namespace mv {

void WheelVisual::RotateWheels(float speed) {
    if (rim) rim->transform().Rotate(Vec3(0.f, 0.f, -speed));
    if (tire) tire->transform().Rotate(Vec3(0.f, 0.f, -speed));
}

void WheelVisual::UpdateVisuals() {
    // If either list has fewer than two variants, both are left as they are.
    if (tireVisuals.size() < 2 || rimVisuals.size() < 2) return;
    for (auto* list : {&tireVisuals, &rimVisuals})
        for (auto& v : *list)
            if (v && v->activeSelf()) v->SetActive(false);
    const int lvlSpeed = CurrentHpInputs().lvlSpeed;
    const int tires = static_cast<int>(tireVisuals.size());
    const int rims = static_cast<int>(rimVisuals.size());
    // Past the last tire variant the last one stays.
    int tireIndex = lvlSpeed / (2 * tires);
    if (tireIndex >= tires) tireIndex = tires - 1;
    if (tireIndex < 0) tireIndex = 0;
    int rimIndex = (lvlSpeed / 2) % rims;
    if (rimIndex < 0) rimIndex = 0;
    if (tireVisuals[tireIndex]) tireVisuals[tireIndex]->SetActive(true);
    // Cleared first, so that a rim without a turning part does not leave the previous rim's part
    // here.
    rotateRimPiece = nullptr;
    if (GameObject* r = rimVisuals[rimIndex].Get()) {
        r->SetActive(true);
        if (r->CompareTag("rotatingRim") && r->transform().childCount() > 0)
            rotateRimPiece = r->transform().GetChild(0)->gameObject();
    }
}

}  // namespace mv
