#pragma once
// A visual variant of a piece and how it turns toward a neighbour.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace mv {

class Piece;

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

// Turns a drawn piece's body into the stretch of solid stroke from the piece before it (`from`,
// a world point) to this one, so that a stroke's pieces read as the line made solid. The first
// piece of a stroke keeps its round body as the stroke's start.
void LayAlongStroke(Piece& piece, const Vec3& from);

}  // namespace mv
