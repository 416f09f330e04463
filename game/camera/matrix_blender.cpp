/*
 * Moves the camera's projection to a target matrix through a routine that writes one interpolated
 * matrix per frame and finishes on the exact target.
 */
#include "game/camera/matrix_blender.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"

namespace mv {

RoutineId MatrixBlender::BlendToMatrix(const Mat4& targetMatrix, float duration) {
    // Two blends running together would overwrite each other's matrix every frame.
    StopAllRoutines();
    const Camera* cam = GetComponent<Camera>();
    // Without a camera both ends are the target, so the routine still runs its time and ends
    // normally.
    const Mat4 from = cam ? cam->projectionMatrix() : targetMatrix;
    return StartRoutine(LerpFromTo(from, targetMatrix, duration));
}

Mat4 MatrixBlender::MatrixLerp(const Mat4& from, const Mat4& to, float time) {
    const float t = Clamp01(time);
    Mat4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out[c][r] = from[c][r] + (to[c][r] - from[c][r]) * t;
    return out;
}

Routine MatrixBlender::LerpFromTo(Mat4 src, Mat4 dest, float duration) {
    // Game time, so the blend follows the time scale.
    const double start = engine().time().time;
    for (;;) {
        const double elapsed = engine().time().time - start;
        // A duration of zero or less leaves here at once, before the division below.
        if (!(elapsed < duration)) break;
        if (Camera* cam = GetComponent<Camera>())
            cam->SetProjectionMatrix(MatrixLerp(src, dest, static_cast<float>(elapsed / duration)));
        co_await NextFrame();
    }
    if (Camera* cam = GetComponent<Camera>()) cam->SetProjectionMatrix(dest);
}

}  // namespace mv
