#pragma once
// Two small companions of the fight camera.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace mv {

// Once at start: widens the main camera's field of view on screens narrower than 9:16, so a
// 9:16 screen keeps the authored value.
class CameraFitter : public Component {
public:
    static constexpr float kReferenceAspect = 0.5625f;
    void Start() override;
};

// Keeps its object at a fixed offset from the main camera.
class VictoryScreenCameraFollow : public Component {
public:
    Vec3 offset{0.f};
    void Update() override;
};

}  // namespace mv
