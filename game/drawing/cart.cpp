/*
 * Takes a cart from being built to fighting and then watches its wheels. AddPiece keeps drawn
 * pieces kinematic until Activate frees every listed body and shows the cart; after that Update
 * breaks wheels that stray too far from the seat.
 */
#include "game/drawing/cart.h"

#include "engine/core/game_object.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/physics/rigidbody2d.h"
#include "game/drawing/piece.h"

namespace mv {

namespace {

void SetKinematic(Piece* p, bool kinematic) {
    if (!p) return;
    if (Rigidbody2D* body = p->rb ? p->rb.Get() : p->GetComponent<Rigidbody2D>())
        body->SetIsKinematic(kinematic);
}

// A joint already marked for destruction no longer holds anything, so it does not count.
bool HasFixedJoint(const Piece& p) {
    for (const FixedJoint2D* j : p.gameObject()->GetComponents<FixedJoint2D>())
        if (!j->isDestroying()) return true;
    return false;
}

}  // namespace

void Cart::Activate() {
    for (auto& p : pieces) SetKinematic(p.Get(), false);
    if (!wheels.empty()) {
        // Both start at the first wheel and the loop moves them outwards: wheels at x 1, 3 and 2
        // end with back at 1 and front at 3.
        frontWheel = wheels.front();
        backWheel = wheels.front();
    }
    for (auto& ref : wheels) {
        Piece* w = ref.Get();
        if (!w) continue;
        SetKinematic(w, false);
        if (!HasFixedJoint(*w)) w->Hit(w->hp + 1.f);
        const float x = w->transform().position().x;
        if (backWheel && x < backWheel->transform().position().x) backWheel = w;
        if (frontWheel && x > frontWheel->transform().position().x) frontWheel = w;
    }
    for (auto& w : weapons) SetKinematic(w.Get(), false);
    SetKinematic(seat.Get(), false);
    gameObject()->SetActive(true);
}

void Cart::AddPiece(Piece* p) {
    if (!p) return;
    pieces.emplace_back(p);
    SetKinematic(p, true);
}

void Cart::Update() {
    const Piece* s = seat.Get();
    if (!s) return;
    const float limit = isBoss ? kBossWheelLossDistance : kWheelLossDistance;
    const Vec3 seatPos = s->transform().position();
    for (auto& ref : wheels) {
        Piece* w = ref.Get();
        if (w && glm::distance(w->transform().position(), seatPos) > limit) w->Hit(w->hp + 1.f);
    }
}

}  // namespace mv
