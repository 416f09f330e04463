/*
 * Reads the cohort flag in Start because ABTestManager fills its flags in Awake, then applies it
 * to the camera.
 */
#include "game/flow/ab_test_dynamic_camera.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "game/flow/ab_test_manager.h"

namespace mv {

void ABTESTDynamicCamera::Start() {
    if (!ABTestManager::On(&ABTestManager::dynamicResolutionCamera)) return;
    if (Camera* camera = GetComponent<Camera>()) camera->allowDynamicResolution = true;
}

}  // namespace mv
