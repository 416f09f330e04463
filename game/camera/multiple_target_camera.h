#pragma once
// The fight camera: glides to the middle of the two seats, widens its view as they move apart
// and narrows it as they meet; at the end of a match it frames one rider for the closing shot.
//
// The framing point is (centre.x, 0, centre.y) + offset: the seats' height goes into the
// camera's depth, its height is offset.y alone.

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <vector>

namespace mv {

class Camera;

class MultipleTargetCamera : public Component {
public:
    static constexpr float kGlideSeconds = 0.8f;  // real seconds before the tight follow
    static constexpr float kTightSmoothTime = 0.1f;
    static constexpr float kSlowSmoothTime = 0.4f;
    static constexpr float kTiltSeconds = 0.3f;
    inline static const Vec3 kTilt{15.f, 0.f, 0.f};
    inline static const Vec3 kVictoryAngles{15.f, -40.f, 0.f};

    std::vector<Ref<GameObject>> targets;  // 0: the player's seat, 1: the opponent's
    Vec3 offset{0.f};
    float smoothTime = 0.4f;
    float minZoom = 65.f;  // field of view at zoomLimiter apart or more
    float XZoom = 75.f;    // minZoom on tall screens
    float maxZoom = 50.f;  // field of view with the targets together
    float zoomLimiter = 40.f;
    float victoryZoom = 25.f;
    // The part of the x-y plane a framed seat is held in (over the floor, with a cart hanging off
    // either end, and above it), so a cart that falls off takes the camera no further.
    Vec2 framedMin{-1e9f, -1e9f};
    Vec2 framedMax{1e9f, 1e9f};
    Vec3 velocity{0.f};
    Ref<Camera> cam;
    int rotationState = 1;  // 0: the tilt is still to start

    void Init();
    void VictoryZoom();
    void VictoryFallZoom();
    void LossFallZoom();

    void RotateCam();
    void Move();
    void Zoom();
    float GetGreatestDistance() const;  // 0 without live targets
    Vec3 GetCenterPoint() const;        // the origin without live targets

    void Start() override;
    void LateUpdate() override;

private:
    // Positions of the targets that still exist; a destroyed seat keeps its index (the
    // closing shots remove by index) but is left out of the framing.
    bool LiveBounds(Vec3& min, Vec3& max) const;
};

// Screens between 9:20 and 9:18 (both excluded) count as tall.
bool IsTallAspect(float aspect);

}  // namespace mv
