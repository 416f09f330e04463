/*
 * Builds both projection matrices once at the start, shows the orthographic one, and hands each
 * toggle to the blender on the same object.
 */
#include "game/camera/perspective_switcher.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/camera/matrix_blender.h"

#include <algorithm>

namespace mv {

void PerspectiveSwitcher::Start() {
    aspect =
        static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, Screen::height()));
    // A 1080 by 1920 screen has aspect 0.5625, so a size of 50 gives a half width of 28.125.
    const float halfWidth = orthographicSize * aspect;
    ortho = glm::ortho(-halfWidth, halfWidth, -orthographicSize, orthographicSize, near, far);
    perspective = glm::perspective(fov * kDeg2Rad, aspect, near, far);
    if (Camera* cam = GetComponent<Camera>()) cam->SetProjectionMatrix(ortho);
    orthoOn = true;
    blender = GetComponent<MatrixBlender>();
}

void PerspectiveSwitcher::EnableSwitch() {
    // The flag names the blend's goal, so a call during a blend turns it round.
    const bool wasOrtho = orthoOn;
    orthoOn = !orthoOn;
    if (!blender) return;
    blender->BlendToMatrix(wasOrtho ? perspective : ortho, kBlendSeconds);
}

}  // namespace mv
