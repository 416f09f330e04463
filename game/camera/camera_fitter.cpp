/*
 * Adjusts the main camera's view once at start and keeps another object moving along with that
 * camera.
 */
#include "game/camera/camera_fitter.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"

namespace mv {

void CameraFitter::Start() {
    Camera* main = Camera::main();
    if (!main) return;
    const float aspect = main->aspect();
    // An aspect of 0.45 gives a factor of 1.25, so 60° becomes 75°; a wider screen narrows the
    // view instead.
    if (aspect > 0.f) main->fieldOfView *= kReferenceAspect / aspect;
}

void VictoryScreenCameraFollow::Update() {
    if (Camera* main = Camera::main())
        transform().SetPosition(main->transform().position() + offset);
}

}  // namespace mv
