#include "game/drawing/piece_visual.h"

namespace mv {

Vec3 PieceVisual::RotAxis() const {
    switch (rotationAxis) {
        case RotationAxis::right:
            return Vec3(1, 0, 0);
        case RotationAxis::forward:
            return Vec3(0, 0, 1);
        default:
            return Vec3(0, 1, 0);
    }
}

}  // namespace mv
