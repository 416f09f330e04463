// The physics components in the type registry: their fields load them from scenes and templates,
// save them and clone them.
#include "engine/core/type_registry.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody2d.h"

namespace mv {

namespace {

template <class T>
TypeBuilder<T> RegisterCollider(const std::string& name) {
    auto b = TypeRegistry::Register<T>(name);
    // Spelled out: the members are the base's, the table is the derived type's.
    b.template Field<Vec2>("offset", &T::offset)
        .template Field<bool>("isTrigger", &T::isTrigger)
        .template Field<float>("friction", &T::friction)
        .template Field<float>("bounciness", &T::bounciness);
    return b;
}

}  // namespace

void RegisterPhysicsTypes() {
    TypeRegistry::Register<Rigidbody2D>("Rigidbody2D")
        .Field("bodyType", &Rigidbody2D::bodyType)
        .Field("mass", &Rigidbody2D::mass)
        .Field("drag", &Rigidbody2D::drag)
        .Field("angularDrag", &Rigidbody2D::angularDrag)
        .Field("gravityScale", &Rigidbody2D::gravityScale)
        .Field("simulated", &Rigidbody2D::simulated);
    RegisterCollider<BoxCollider2D>("BoxCollider2D").Field("size", &BoxCollider2D::size);
    RegisterCollider<CircleCollider2D>("CircleCollider2D")
        .Field("radius", &CircleCollider2D::radius);
    RegisterCollider<PolygonCollider2D>("PolygonCollider2D")
        .Field("points", &PolygonCollider2D::points);
    RegisterCollider<CapsuleCollider2D>("CapsuleCollider2D")
        .Field("size", &CapsuleCollider2D::size)
        .Field("direction", &CapsuleCollider2D::direction);
    TypeRegistry::Register<FixedJoint2D>("FixedJoint2D")
        .Field("connectedBody", &FixedJoint2D::connectedBody);
}

}  // namespace mv
