#pragma once
// Blends the projection matrix of the camera on its object, element by element, toward a
// target over a number of game seconds (the blend stands still at time scale 0).

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace mv {

class MatrixBlender : public Component {
public:
    // Replaces a running blend, starting from the matrix the camera has now.
    RoutineId BlendToMatrix(const Mat4& targetMatrix, float duration);
    // Each of the 16 elements from + (to - from) × t, t clamped to [0, 1].
    static Mat4 MatrixLerp(const Mat4& from, const Mat4& to, float time);
    Routine LerpFromTo(Mat4 src, Mat4 dest, float duration);
};

}  // namespace mv
