#pragma once
// The turning look of a wheel: tire and rim spin with the throttle; tire and rim variants
// follow the speed level.

#include "engine/core/component.h"

#include <vector>

namespace mv {

class WheelVisual : public Component {
public:
    std::vector<Ref<GameObject>> tireVisuals;
    std::vector<Ref<GameObject>> rimVisuals;
    Ref<GameObject> defaultWheel;
    Ref<GameObject> tire;
    Ref<GameObject> rim;
    Ref<GameObject> rotateRimPiece;

    // Turns rim and tire by `speed` degrees about their own z axis, backwards; per call.
    void RotateWheels(float speed);
    void UpdateVisuals();
};

}  // namespace mv
