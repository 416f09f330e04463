#pragma once
// Contact and trigger events. A component that wants them also derives from ContactHandler;
// after each physics step the world delivers that step's events, in the order the contacts
// began, to every enabled component on the objects of both colliders (and on the body's object
// when a collider sits on a child of it), one event per side.
//
//   class Piece : public Component, public ContactHandler {
//       void OnCollisionEnter2D(const Collision2D& c) override { ... c.relativeVelocity ... }
//   };
//
// Everything in an event is a weak handle: a handler that destroys or deactivates an object
// stops every later event of that step that involves it.

#include "engine/core/math.h"
#include "engine/core/ref.h"

#include <array>

namespace mv {

class Collider2D;
class Rigidbody2D;
class GameObject;

struct ContactPoint2D {
    Vec2 point{0.f};         // world position
    Vec2 normal{0.f};        // unit, from the other collider towards this one
    float separation = 0.f;  // negative while overlapping
};

struct Collision2D {
    Ref<Collider2D> collider;         // the other side's collider, the one that was touched
    Ref<Collider2D> otherCollider;    // this side's own collider
    Ref<Rigidbody2D> rigidbody;       // the other side's body; null for a static collider
    Ref<Rigidbody2D> otherRigidbody;  // this side's own body
    Ref<GameObject> gameObject;       // the other side's body's object (its collider's when static)
    // The other side's velocity minus this side's, at the contact, as the contact began (Enter)
    // or after this step (Stay). Units / s. The two sides see opposite vectors.
    Vec2 relativeVelocity{0.f};
    int contactCount = 0;
    std::array<ContactPoint2D, 2> contacts{};

    const ContactPoint2D& GetContact(int i) const { return contacts[i]; }
};

class ContactHandler {
public:
    virtual ~ContactHandler() = default;
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionStay2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    // `other` is the other side's collider.
    virtual void OnTriggerEnter2D(const Collider2D& other) { (void)other; }
    virtual void OnTriggerStay2D(const Collider2D& other) { (void)other; }
    virtual void OnTriggerExit2D(const Collider2D& other) { (void)other; }
};

}  // namespace mv
