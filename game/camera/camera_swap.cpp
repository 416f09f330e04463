/*
 * Development keys that try out camera moves by hand; both methods return at once when the aids
 * are off.
 */
#include "game/camera/camera_swap.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "game/dev_aids.h"

namespace mv {

void CameraSwap::Start() {
    if (!DevAidsOn()) return;
    // Parks the landscape off to the side at x 150 until Space slides it back to x 0.
    if (landscape) landscape->transform().SetPosition({150.f, -5.f, 26.f});
}

void CameraSwap::Update() {
    if (!DevAidsOn()) return;
    if (Input::GetKeyDown("Space")) {
        Tween::Move(transform(), {0.f, 8.17f, -23.f}, 1.f);
        if (bg) Tween::Move(bg->transform(), {0.f, 30.f, 0.f}, 0.7f);
        if (landscape) Tween::Move(landscape->transform(), {0.f, -5.f, 26.f}, 0.5f);
        Tween::Rotate(transform(), {15.f, 0.f, 0.f}, 1.f);
        if (Camera* main = Camera::main()) {
            // Held as a Ref because the tween runs for a second and the camera may be gone before
            // it ends.
            Ref<Camera> cam(main);
            Tween::To<float>([cam] { return cam ? cam->fieldOfView : 0.f; },
                             [cam](float v) {
                                 if (cam) cam->fieldOfView = v;
                             },
                             70.f, 1.f)
                .SetTarget(main);
        }
    }
    // The target is read once at the key press, so later movement of winCam is not followed.
    if (Input::GetKeyDown("Up") && winCam)
        Tween::Move(transform(), winCam->transform().position(), 1.f);
}

}  // namespace mv
