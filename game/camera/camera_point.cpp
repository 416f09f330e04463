/*
 * Starts the camera's flight into the fight view and keeps this object between the two seats. The
 * counter drives it: Update triggers the swap once at 0, follows at 2 and 3, and moves to 3 when
 * the match ends. Init must run after the carts have their seats, as it copies them.
 */
#include "game/camera/camera_point.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "game/camera/multiple_target_camera.h"
#include "game/drawing/cart.h"
#include "game/drawing/piece.h"
#include "game/flow/game_controller.h"

#include <cmath>

namespace mv {

namespace {

// Falls back to the screen's own ratio while there is no main camera; the max avoids dividing by
// zero.
float MainAspect() {
    if (Camera* main = Camera::main()) return main->aspect();
    return static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, Screen::height()));
}

}  // namespace

void CameraPoint::Init() {
    seatPlayer = player ? player->seat : nullptr;
    seatEnemy = enemy ? enemy->seat : nullptr;
    zoom = IsTallAspect(MainAspect()) ? zoomX : zoom6;
}

void CameraPoint::Update() {
    GameController* gc = GameController::Instance();
    if (!gc) return;
    using S = GameController::States;
    const S state = gc->State;
    // The swap leaves the counter at 2 before it returns, so following begins in this same call,
    // while the camera is still flying in.
    if (state == S::play && counter == 0) CameraSwap();
    const bool fighting = state == S::play || state == S::gameover || state == S::win;
    if (!fighting || (counter != 2 && counter != 3)) return;
    if (seatPlayer && seatEnemy) {
        const float px = seatPlayer->transform().position().x;
        const float ex = seatEnemy->transform().position().x;
        const Vec3 here = transform().position();
        // Seats at x -10 and 20 with zoom 30 put this object at x 5 and z -60.
        transform().SetPosition({(px + ex) * 0.5f, here.y, -(std::fabs(px - ex) + zoom)});
    }
    if ((state == S::gameover || state == S::win) && counter == 2) {
        // Set first so the pull-in starts once; 3 still passes the test above, so the changing
        // zoom is applied each frame.
        counter = 3;
        Tween::To<float>([this] { return zoom; }, [this](float z) { zoom = z; }, kPullInZoom,
                         kPullInSeconds)
            .SetTarget(this);
        // The follow step rewrites x and z but keeps y, which leaves this sink in place.
        Tween::BlendableMove(transform(), {0.f, kPullInSink, 0.f}, kPullInSeconds);
        log::Info("gameover zoom");
    }
}

void CameraPoint::CameraSwap() {
    log::Info("camera swap init");
    if (Camera* main = Camera::main()) {
        main->orthographic = false;
        main->fieldOfView = kFarFieldOfView;
        main->transform().SetPosition(kFarPosition);
    }
    counter = 1;
    CameraSwapSmooth();
}

void CameraPoint::CameraSwapSmooth() {
    if (Camera* main = Camera::main()) {
        Tween::Move(main->transform(), kFightPosition, kFlyInSeconds).SetDelay(kFlyInDelay);
        Ref<Camera> cam(main);
        // The Ref lets both callbacks cope with a camera destroyed during the flight.
        Tween::To<float>([cam] { return cam ? cam->fieldOfView : 0.f; },
                         [cam](float v) {
                             if (cam) cam->fieldOfView = v;
                         },
                         kFightFieldOfView, kFlyInSeconds)
            .SetDelay(kFlyInDelay)
            .SetTarget(main);
        Tween::Rotate(main->transform(), kFightAngles, kFlyInSeconds).SetDelay(kFlyInDelay);
    }
    counter = 2;
}

}  // namespace mv
