/*
 * Eases its object toward the camera point's position, leaving rotation alone, once that point's
 * counter has reached 2; until then it does nothing.
 */
#include "game/camera/point_follower.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/camera/camera_point.h"

namespace mv {

void PointFollower::LateUpdate() {
    const CameraPoint* p = point.Get();
    if (!p || p->counter < 2) return;
    transform().SetPosition(SmoothDamp(transform().position(), p->transform().position(), velocity,
                                       smoothTime, Time::deltaTime()));
}

}  // namespace mv
