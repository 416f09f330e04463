#pragma once
// Rides the drawing camera onto the camera point once the fight starts: from the flat drawing
// view it glides to where the point frames the two seats, while its projection turns into
// perspective. Before the switch it stays where the scene put it.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace mv {

class CameraPoint;

class PointFollower : public Component {
public:
    Ref<CameraPoint> point;
    float smoothTime = 0.15f;  // seconds
    Vec3 velocity{0.f};

    void LateUpdate() override;
};

}  // namespace mv
