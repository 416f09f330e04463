/*
 * Ties each collider component to a record in the engine's physics world: enabling asks for the
 * record, disabling gives it back, and in between a setter merely marks it for the next step. The
 * shape-key writers flatten a collider's values into floats behind a kind number, so that an edit
 * shows as a changed key.
 */
#include "engine/physics/collider2d.h"

#include "engine/physics/detail/world.h"
#include "engine/physics/physics_system.h"

namespace mv {

void Collider2D::Edited() {
    // Setters may run before enabling or after disabling; then there is no record to mark.
    if (rec_) system_->world().MarkCollider(*rec_);
}

void Collider2D::OnEnable() {
    system_ = &PhysicsSystem::Of(engine());
    rec_ = system_->world().AddCollider(this);
}

void Collider2D::OnDisable() {
    if (!rec_) return;
    system_->world().RemoveCollider(rec_);
    rec_ = nullptr;
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    return rec_ && rec_->attached ? rec_->attached->rb : nullptr;
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    return rec_ && system_->world().ColliderOverlapPoint(*rec_, b2Vec2(worldPoint.x, worldPoint.y));
}

namespace {

void Common(const Collider2D& c, int kind, std::vector<float>& out) {
    const Vec2 offset = c.offset();
    out.insert(out.end(), {static_cast<float>(kind), offset.x, offset.y, c.isTrigger() ? 1.f : 0.f,
                           c.friction(), c.bounciness()});
}

}  // namespace

void BoxCollider2D::AppendShapeKey(std::vector<float>& out) const {
    Common(*this, 0, out);
    out.insert(out.end(), {size_.x, size_.y});
}

void CircleCollider2D::AppendShapeKey(std::vector<float>& out) const {
    Common(*this, 1, out);
    out.push_back(radius_);
}

void PolygonCollider2D::AppendShapeKey(std::vector<float>& out) const {
    Common(*this, 2, out);
    // The count precedes the points: a triangle gives 6 + 1 + 6 = 13 floats.
    out.push_back(static_cast<float>(points_.size()));
    for (const Vec2& p : points_) out.insert(out.end(), {p.x, p.y});
}

void CapsuleCollider2D::AppendShapeKey(std::vector<float>& out) const {
    Common(*this, 3, out);
    out.insert(out.end(), {size_.x, size_.y, static_cast<float>(direction_)});
}

}  // namespace mv
