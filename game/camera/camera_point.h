#pragma once
// The switch from the flat drawing view to the fight view: on the first frame in play the main
// camera becomes a perspective camera with a 3° view from far away and flies in while its view
// widens to 60° (a dolly zoom). During the fight this object follows the middle of the two
// seats, backed off by their spread plus `zoom`, and pulls in at the end of the match.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace mv {

class Cart;
class Piece;

class CameraPoint : public Component {
public:
    inline static const Vec3 kFarPosition{0.21f, 0.f, -523.7f};
    static constexpr float kFarFieldOfView = 3.f;
    inline static const Vec3 kFightPosition{7.25f, 13.94f, -50.f};
    static constexpr float kFightFieldOfView = 60.f;
    inline static const Vec3 kFightAngles{15.f, 0.f, 0.f};
    static constexpr float kFlyInDelay = 0.1f;
    static constexpr float kFlyInSeconds = 0.5f;
    static constexpr float kPullInZoom = 15.f;
    static constexpr float kPullInSeconds = 1.f;
    static constexpr float kPullInSink = -8.f;

    Ref<Cart> player;
    Ref<Cart> enemy;
    Ref<Piece> seatPlayer;
    Ref<Piece> seatEnemy;
    float zoom = 30.f;
    int counter = 0;  // 0 flat, 1 switching, 2 following, 3 pulling in
    float zoomX = 40.f;
    float zoom6 = 30.f;

    void Init();
    void CameraSwap();
    void CameraSwapSmooth();

    void Update() override;
};

}  // namespace mv
