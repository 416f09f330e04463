#pragma once
// A visual variant of a piece and how it turns toward a neighbour.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace mv {

enum class RotationAxis { up = 0, forward = 1, right = 2 };

class PieceVisual : public Component {
public:
    RotationAxis rotationAxis = RotationAxis::up;
    bool followLine = false;
    Vec3 rotationOffset{0.f};         // Euler degrees
    Vec3 rotationRandomization{0.f};  // largest random angle per axis, degrees

    // The up hint of the look rotation: world right, forward, or up (any other value).
    Vec3 RotAxis() const;
};

}  // namespace mv
