#pragma once
// A 2D rigid body on a game object. The object's colliders (and those of children without a
// body of their own) give it its shape. The body is in the world while its object is active and
// it is enabled and simulated; after each step it writes its object's world pose, and code that
// moves the object teleports the body.
//
// Bodies held together by fixed joints form one rigid group that Box2D sees as a single body;
// each member still answers for itself: forces act at its own centre of mass, its velocity is
// the group's velocity at that point, its contacts are its own.
//
// Structural changes (type, mass, activation, joints, colliders) take effect at the next step.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace mv {

class PhysicsSystem;
namespace detail {
struct BodyRec;
class World;
}  // namespace detail

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1 };
enum class ForceMode2D { Force = 0, Impulse = 1 };

class Rigidbody2D : public Component {
public:
    // A kinematic body is moved only by its velocity and by code; a rigid group with a kinematic
    // member is kinematic as a whole. Switching to kinematic stops the body.
    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
    void SetIsKinematic(bool kinematic) {
        SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
    }
    // Through setters, so that the world hears of an edit instead of looking every step.
    float mass() const { return mass_; }  // spread over the solid colliders by area
    void SetMass(float mass);
    float drag() const { return drag_; }  // linear damping, 1/s
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }  // angular damping, 1/s
    void SetAngularDrag(float angularDrag);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    bool simulated() const {
        return simulated_;
    }  // false: out of the world, like a deactivated object
    void SetSimulated(bool simulated);

    // The object's world position (x, y) and rotation about z in degrees; setting them moves
    // the object, which teleports the body at the next step.
    Vec2 position() const;
    void SetPosition(Vec2 p);
    float rotation() const;
    void SetRotation(float degrees);

    // Velocity of this body's centre of mass, units / s; angular velocity in degrees / s.
    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    Vec2 worldCenterOfMass() const;

    // Force: applied during the next step (accumulates until then). Impulse: changes the
    // velocity at once. Ignored by kinematic bodies.
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    // In the world since the last step.
    bool inWorld() const;
    // How many bodies share this body's rigid group (1 when alone, 0 when out of the world).
    int groupSize() const;
    bool IsAwake() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    friend class detail::World;
    friend void RegisterPhysicsTypes();
    void Edited();
    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    float gravityScale_ = 1.f;
    bool simulated_ = true;
    PhysicsSystem* system_ = nullptr;
    detail::BodyRec* rec_ = nullptr;
    Vec2 savedVelocity_{0.f};  // while out of the world
    float savedAngularVelocity_ = 0.f;
};

}  // namespace mv
