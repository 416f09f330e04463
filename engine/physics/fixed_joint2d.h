#pragma once
// Fixes the body on this object to `connectedBody` at the relative pose they have when the
// joint first takes effect (the next step). Fixed bodies never collide with each other and
// move as one rigid group; destroying or disabling the joint frees them from the next step on.
// A joint without a connected body, or whose connected body is gone or out of the world, holds
// nothing.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace mv {

class PhysicsSystem;
class Rigidbody2D;
namespace detail {
struct JointRec;
class World;
}  // namespace detail

class FixedJoint2D : public Component {
public:
    Rigidbody2D* connectedBody() const { return connectedBody_.Get(); }
    void SetConnectedBody(Rigidbody2D* body);

    // The body on this joint's own object, or null.
    Rigidbody2D* attachedRigidbody() const;
    // Holding its two bodies together as of the last step.
    bool isHolding() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    friend class detail::World;
    friend void RegisterPhysicsTypes();
    Ref<Rigidbody2D> connectedBody_;
    PhysicsSystem* system_ = nullptr;
    detail::JointRec* rec_ = nullptr;
};

}  // namespace mv
