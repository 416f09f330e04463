#pragma once
// A soft shadow on the ground under a cart's seat, so carts sit on the arena instead of
// floating in front of it. It lies on the top of the ground under the seat, fades as the seat
// rises and is gone where there is no ground below.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace mv {

class Piece;

class CartShadow : public Component {
public:
    static constexpr float kWidth = 3.4f;      // world units along x
    static constexpr float kDepth = 1.4f;      // along z, on the ground's top
    static constexpr float kFadeHeight = 6.f;  // seat height above ground where it is gone
    static constexpr float kOpacity = 0.55f;

    // Gives the cart that holds `seat` a shadow once.
    static void Attach(Piece& seat);

    void LateUpdate() override;

private:
    bool FindGround();

    Ref<Piece> seat_;
    Ref<GameObject> shadow_;
    float groundTop_ = 0.f, groundMinX_ = 0.f, groundMaxX_ = 0.f;
    bool hasGround_ = false;
};

}  // namespace mv
