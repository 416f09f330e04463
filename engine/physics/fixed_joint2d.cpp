/*
 * Enters the joint in the engine's physics world on enable and withdraws it on disable, keeping
 * the world's record in between.
 */
#include "engine/physics/fixed_joint2d.h"

#include "engine/core/game_object.h"
#include "engine/physics/detail/world.h"
#include "engine/physics/physics_system.h"

namespace mv {

void FixedJoint2D::SetConnectedBody(Rigidbody2D* body) {
    connectedBody_ = body;
    // With no record there is nothing to mark; OnEnable later hands over the joint with this body
    // already set.
    if (rec_) system_->world().MarkJoints();
}

void FixedJoint2D::OnEnable() {
    system_ = &PhysicsSystem::Of(engine());
    rec_ = system_->world().AddJoint(this);
}

void FixedJoint2D::OnDisable() {
    if (!rec_) return;
    system_->world().RemoveJoint(rec_);
    rec_ = nullptr;
}

Rigidbody2D* FixedJoint2D::attachedRigidbody() const {
    return gameObject()->GetComponent<Rigidbody2D>();
}

bool FixedJoint2D::isHolding() const {
    return rec_ && rec_->active;
}

}  // namespace mv
