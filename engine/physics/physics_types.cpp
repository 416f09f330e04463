// The physics components in the type registry: their fields load them from scenes and templates,
// save them and clone them.
#include "engine/core/type_registry.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody2d.h"

namespace mv {

void RegisterPhysicsTypes() {
    TypeRegistry::Register<Rigidbody2D>("Rigidbody2D")
        .Field("bodyType", &Rigidbody2D::bodyType_)
        .Field("mass", &Rigidbody2D::mass_)
        .Field("drag", &Rigidbody2D::drag_)
        .Field("angularDrag", &Rigidbody2D::angularDrag_)
        .Field("gravityScale", &Rigidbody2D::gravityScale_)
        .Field("simulated", &Rigidbody2D::simulated_);
    // Spelled out: the members are the base's, the table is the derived type's. Loading and
    // cloning write the fields before the component is in the world, so no edit goes unheard.
    auto collider = []<class T>(TypeBuilder<T> b) {
        b.template Field<Vec2>("offset", &Collider2D::offset_)
            .template Field<bool>("isTrigger", &Collider2D::isTrigger_)
            .template Field<float>("friction", &Collider2D::friction_)
            .template Field<float>("bounciness", &Collider2D::bounciness_);
        return b;
    };
    collider(TypeRegistry::Register<BoxCollider2D>("BoxCollider2D"))
        .Field("size", &BoxCollider2D::size_);
    collider(TypeRegistry::Register<CircleCollider2D>("CircleCollider2D"))
        .Field("radius", &CircleCollider2D::radius_);
    collider(TypeRegistry::Register<PolygonCollider2D>("PolygonCollider2D"))
        .Field("points", &PolygonCollider2D::points_);
    collider(TypeRegistry::Register<CapsuleCollider2D>("CapsuleCollider2D"))
        .Field("size", &CapsuleCollider2D::size_)
        .Field("direction", &CapsuleCollider2D::direction_);
    TypeRegistry::Register<FixedJoint2D>("FixedJoint2D")
        .Field("connectedBody", &FixedJoint2D::connectedBody_);
}

}  // namespace mv
