/*
 * Makes the camera components known to the type registry under string names, together with the
 * data members and methods that can be reached through those names. Each chain opens with one
 * component type and hangs its fields and operations on it. Some working state, such as the follow
 * velocity and the built projection matrices, is left out of the chains.
 */
#include "game/camera/camera_types.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/rigidbody2d.h"
#include "game/camera/camera_fitter.h"
#include "game/camera/camera_point.h"
#include "game/camera/camera_swap.h"
#include "game/camera/matrix_blender.h"
#include "game/camera/multiple_target_camera.h"
#include "game/camera/perspective_switcher.h"
#include "game/camera/point_follower.h"

namespace mv {

// The strings are independent of the C++ identifiers: renaming a member leaves its string as it
// was, and a lookup by the old string depends on that.
void RegisterCameraTypes() {
    // rotationState is working state, yet it is exposed: at 0 the next LateUpdate that has targets
    // starts the tilt.
    TypeRegistry::Register<MultipleTargetCamera>("MultipleTargetCamera")
        .Field("targets", &MultipleTargetCamera::targets)
        .Field("offset", &MultipleTargetCamera::offset)
        .Field("smoothTime", &MultipleTargetCamera::smoothTime)
        .Field("minZoom", &MultipleTargetCamera::minZoom)
        .Field("XZoom", &MultipleTargetCamera::XZoom)
        .Field("maxZoom", &MultipleTargetCamera::maxZoom)
        .Field("zoomLimiter", &MultipleTargetCamera::zoomLimiter)
        .Field("victoryZoom", &MultipleTargetCamera::victoryZoom)
        .Field("framedMin", &MultipleTargetCamera::framedMin)
        .Field("framedMax", &MultipleTargetCamera::framedMax)
        .Field("rotationState", &MultipleTargetCamera::rotationState)
        .Operation("Init", &MultipleTargetCamera::Init)
        .Operation("VictoryZoom", &MultipleTargetCamera::VictoryZoom)
        .Operation("VictoryFallZoom", &MultipleTargetCamera::VictoryFallZoom)
        .Operation("LossFallZoom", &MultipleTargetCamera::LossFallZoom)
        .Operation("RotateCam", &MultipleTargetCamera::RotateCam)
        .Operation("Move", &MultipleTargetCamera::Move)
        .Operation("Zoom", &MultipleTargetCamera::Zoom);
    TypeRegistry::Register<CameraFitter>("CameraFitter");
    TypeRegistry::Register<VictoryScreenCameraFollow>("VictoryScreenCameraFollow")
        .Field("offset", &VictoryScreenCameraFollow::offset);
    // The operation CameraSwap is a method of CameraPoint, distinct from the component type of the
    // same name registered below.
    TypeRegistry::Register<CameraPoint>("CameraPoint")
        .Field("zoom", &CameraPoint::zoom)
        .Field("counter", &CameraPoint::counter)
        .Field("zoomX", &CameraPoint::zoomX)
        .Field("zoom6", &CameraPoint::zoom6)
        .Operation("Init", &CameraPoint::Init)
        .Operation("CameraSwap", &CameraPoint::CameraSwap)
        .Operation("CameraSwapSmooth", &CameraPoint::CameraSwapSmooth);
    // These four values feed the matrices built in Start, so changing them later does not alter
    // the projection.
    TypeRegistry::Register<PerspectiveSwitcher>("PerspectiveSwitcher")
        .Field("fov", &PerspectiveSwitcher::fov)
        .Field("near", &PerspectiveSwitcher::near)
        .Field("far", &PerspectiveSwitcher::far)
        .Field("orthographicSize", &PerspectiveSwitcher::orthographicSize)
        .Operation("EnableSwitch", &PerspectiveSwitcher::EnableSwitch);
    // There is nothing to configure, since target and duration arrive with each BlendToMatrix
    // call.
    TypeRegistry::Register<MatrixBlender>("MatrixBlender");
    TypeRegistry::Register<PointFollower>("PointFollower")
        .Field("point", &PointFollower::point)
        .Field("smoothTime", &PointFollower::smoothTime);
    TypeRegistry::Register<CameraSwap>("CameraSwap")
        .Field("bg", &CameraSwap::bg)
        .Field("landscape", &CameraSwap::landscape)
        .Field("winCam", &CameraSwap::winCam)
        .Field("rb", &CameraSwap::rb);
}

}  // namespace mv
