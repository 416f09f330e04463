/*
 * Steers the fight camera after the other updates of a frame. Init puts the two seats in the
 * target list, and each LateUpdate then derives position and field of view from the box around the
 * live ones. The closing shots work through the same path: they drop one target and change the
 * goals, and the usual smoothing carries the camera there.
 */
#include "game/camera/multiple_target_camera.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "game/drawing/cart.h"
#include "game/drawing/piece.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"

#include <algorithm>

namespace mv {

bool IsTallAspect(float aspect) {
    return aspect > 0.4f && aspect < 0.5f;
}

namespace {

Ref<GameObject> SeatObject(const Ref<Cart>& cart) {
    if (!cart || !cart->seat) return nullptr;
    return Ref<GameObject>(cart->seat->gameObject());
}

}  // namespace

void MultipleTargetCamera::Start() {
    cam = GetComponent<Camera>();
    // The aspect comes from the main camera, which need not be the one on this object.
    if (Camera* main = Camera::main(); main && IsTallAspect(main->aspect())) minZoom = XZoom;
}

void MultipleTargetCamera::Init() {
    LevelManager* lm = nullptr;
    if (GameController* gc = GameController::Instance()) lm = gc->levelManager.Get();
    if (!lm) lm = engine().FindObjectOfType<LevelManager>();
    // Indices matter to the closing shots, so a missing seat still takes its slot.
    targets.push_back(lm ? SeatObject(lm->player) : nullptr);
    targets.push_back(lm ? SeatObject(lm->enemy) : nullptr);
    // The first glide runs at the current smoothTime, then the follow tightens.
    Tween::DelayedCall(this, kGlideSeconds, [this] { smoothTime = kTightSmoothTime; });
    rotationState = 0;
}

void MultipleTargetCamera::LateUpdate() {
    if (targets.empty()) return;
    if (rotationState == 0) RotateCam();
    Move();
    Zoom();
}

void MultipleTargetCamera::RotateCam() {
    Tween::Rotate(transform(), kTilt, kTiltSeconds);
    rotationState = 1;
}

// With no live target the camera holds its place instead of gliding to the origin.
void MultipleTargetCamera::Move() {
    Vec3 min, max;
    if (!LiveBounds(min, max)) return;
    const Vec3 c = GetCenterPoint();
    // A centre of (10, 4) with an offset of (0, 20, -30) gives the goal (10, 20, -26).
    const Vec3 goal = Vec3(c.x, 0.f, c.y) + offset;
    transform().SetPosition(
        SmoothDamp(transform().position(), goal, velocity, smoothTime, Time::deltaTime()));
}

void MultipleTargetCamera::Zoom() {
    if (!cam) return;
    Vec3 min, max;
    if (!LiveBounds(min, max)) return;
    // With the default values, seats 20 apart give 20 / 40 = 0.5, halfway from 50 to 65, so 57.5
    // degrees.
    const float goal = Lerp(maxZoom, minZoom, GetGreatestDistance() / zoomLimiter);
    // The frame time serves as the fraction of the gap to close: at 1/60 s, going from 50 toward
    // 56 adds 0.1 degrees.
    cam->fieldOfView = Lerp(cam->fieldOfView, goal, Time::deltaTime());
}

bool MultipleTargetCamera::LiveBounds(Vec3& min, Vec3& max) const {
    bool any = false;
    for (const auto& t : targets) {
        if (!t) continue;
        Vec3 p = t->transform().position();
        p.x = std::clamp(p.x, framedMin.x, framedMax.x);
        p.y = std::clamp(p.y, framedMin.y, framedMax.y);
        if (!any) {
            min = max = p;
            any = true;
        } else {
            min = glm::min(min, p);
            max = glm::max(max, p);
        }
    }
    return any;
}

// Only the x spread counts, so a seat that rises or drops does not widen the view.
float MultipleTargetCamera::GetGreatestDistance() const {
    Vec3 min, max;
    return LiveBounds(min, max) ? max.x - min.x : 0.f;
}

Vec3 MultipleTargetCamera::GetCenterPoint() const {
    Vec3 min, max;
    return LiveBounds(min, max) ? (min + max) * 0.5f : Vec3(0.f);
}

void MultipleTargetCamera::VictoryZoom() {
    log::Info("VictoryZoom");
    smoothTime = kSlowSmoothTime;
    if (targets.size() > 1) targets.erase(targets.begin() + 1);
    // One target has no spread, so Zoom's goal becomes maxZoom itself; this is what brings the
    // closing view in.
    maxZoom = victoryZoom;
    offset.y = 16.f;
    Tween::Rotate(transform(), kVictoryAngles, 1.f);
    offset.x = 57.f;
}

// Keeps the current tilt and offset, unlike VictoryZoom.
void MultipleTargetCamera::VictoryFallZoom() {
    log::Info("VictoryFallZoom");
    smoothTime = kSlowSmoothTime;
    if (targets.size() > 1) targets.erase(targets.begin() + 1);
    maxZoom = victoryZoom;
}

// Removes index 0, so the opponent's seat stays framed.
void MultipleTargetCamera::LossFallZoom() {
    log::Info("LossFallZoom");
    smoothTime = kSlowSmoothTime;
    if (!targets.empty()) targets.erase(targets.begin());
    maxZoom = victoryZoom;
}

}  // namespace mv
