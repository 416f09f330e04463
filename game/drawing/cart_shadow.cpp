/*
 * Keeps one flat shadow sprite per cart beneath its seat. Attach adds the component to the seat's
 * parent, and LateUpdate then finds the ground once, finds or creates the sprite, and places and
 * fades it each frame. Without a seat or a ground box it does nothing and tries again next frame.
 */
#include "game/drawing/cart_shadow.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/drawing/cart.h"
#include "game/drawing/piece.h"

#include <algorithm>

namespace mv {

void CartShadow::Attach(Piece& seat) {
    Transform* cart = seat.transform().parent();
    if (!cart || cart->gameObject()->GetComponent<CartShadow>()) return;
    CartShadow* s = cart->gameObject()->AddComponent<CartShadow>();
    s->seat_ = &seat;
}

bool CartShadow::FindGround() {
    // The widest ground box: the arena floor, not a ramp or a prop on it.
    float widest = 0.f;
    for (GameObject* g : engine().FindGameObjectsWithTag("Ground")) {
        const auto* box = g->GetComponent<BoxCollider2D>();
        if (!box) continue;
        const Vec3 p = g->transform().position();
        const Vec3 s = g->transform().lossyScale();
        const float w = box->size().x * std::abs(s.x);
        if (w <= widest) continue;
        widest = w;
        // With x 3, scale 2, box width 10 and offset 1, w is 20 and the centre 5, so the ground
        // spans -5 to 15.
        const float cx = p.x + box->offset().x * s.x;
        groundTop_ = p.y + (box->offset().y + 0.5f * box->size().y) * std::abs(s.y);
        groundMinX_ = cx - 0.5f * w;
        groundMaxX_ = cx + 0.5f * w;
    }
    hasGround_ = widest > 0.f;
    return hasGround_;
}

void CartShadow::LateUpdate() {
    // A cart saved with its shadow comes back without the seat it followed.
    if (!seat_)
        if (const Cart* cart = GetComponent<Cart>()) seat_ = cart->seat;
    const Piece* seat = seat_.Get();
    if (!seat) return;
    // The ground is measured once and kept, so a floor that moves later is not followed.
    if (!hasGround_ && !FindGround()) return;
    // A shadow saved with the cart is picked up by name, or a second one would be made.
    if (!shadow_)
        if (Transform* kept = transform().Find("Shadow")) shadow_ = kept->gameObject();
    if (!shadow_) {
        GameObject* g = engine().CreateGameObject("Shadow", &transform());
        // Flat on the ground's top, facing up.
        g->transform().SetEulerAngles(Vec3(90.f, 0.f, 0.f));
        auto* sprite = g->AddComponent<SpriteRenderer>();
        sprite->sprite = "Shadow";
        sprite->size = Vec2(kWidth, kDepth);
        sprite->sortingOrder = -1;
        shadow_ = g;
    }
    const Vec3 at = seat->transform().position();
    const float height = at.y - groundTop_;
    const bool over = at.x > groundMinX_ && at.x < groundMaxX_ && height > -0.5f;
    // At height 3 of 6 fade is 0.5, giving scale 0.8 and opacity 0.275; the clamp holds a seat
    // below the ground top at full strength.
    const float fade = std::clamp(1.f - height / kFadeHeight, 0.f, 1.f);
    shadow_->transform().SetPosition(Vec3(at.x, groundTop_ + 0.02f, at.z));
    shadow_->transform().SetLocalScale(Vec3(0.6f + 0.4f * fade));
    if (auto* sprite = shadow_->GetComponent<SpriteRenderer>())
        sprite->color = Color(1.f, 1.f, 1.f, over ? kOpacity * fade : 0.f);
}

}  // namespace mv
