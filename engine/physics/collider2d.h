#pragma once
// Collision shapes. A collider belongs to the nearest Rigidbody2D on its object or its parents;
// without one it is static. Shapes are built with the object's lossy scale: sizes are taken as
// absolute values and a negative scale mirrors centres and angles (polygons keep a valid
// winding), while the object's right axis stays where its rotation says.
//
// Edits of the fields, of the object's scale or of the layer take effect at the next step.

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <vector>

namespace mv {

class PhysicsSystem;
class Rigidbody2D;
namespace detail {
struct ColliderRec;
class World;
}  // namespace detail

class Collider2D : public Component {
public:
    Vec2 offset{0.f};        // centre in the object's local space (before scale)
    bool isTrigger = false;  // reports overlaps, never pushes
    float friction = 0.4f;
    float bounciness = 0.f;  // 0: no bounce, 1: elastic

    // The body this collider is part of, or null when static (as of the last step).
    Rigidbody2D* attachedRigidbody() const;
    // Whether the point (world) lies inside the shape as the world has it.
    bool OverlapPoint(Vec2 worldPoint) const;

    void OnEnable() override;
    void OnDisable() override;

    enum class Kind { Box, Circle, Polygon, Capsule };
    virtual Kind kind() const = 0;
    // Every value the shape depends on, for noticing edits.
    virtual void AppendShapeKey(std::vector<float>& out) const = 0;

private:
    friend class PhysicsSystem;
    friend class detail::World;
    PhysicsSystem* system_ = nullptr;
    detail::ColliderRec* rec_ = nullptr;
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1.f, 1.f};
    Kind kind() const override { return Kind::Box; }
    void AppendShapeKey(std::vector<float>& out) const override;
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;  // scaled by the larger of |x scale| and |y scale|
    Kind kind() const override { return Kind::Circle; }
    void AppendShapeKey(std::vector<float>& out) const override;
};

// Any simple polygon, convex or not (concave outlines are split into triangles).
class PolygonCollider2D : public Collider2D {
public:
    std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    Kind kind() const override { return Kind::Polygon; }
    void AppendShapeKey(std::vector<float>& out) const override;
};

enum class CapsuleDirection2D { Vertical = 0, Horizontal = 1 };

// A box with round ends: `size` is the whole extent, the ends are half circles across the
// narrow side.
class CapsuleCollider2D : public Collider2D {
public:
    Vec2 size{0.5f, 1.f};
    CapsuleDirection2D direction = CapsuleDirection2D::Vertical;
    Kind kind() const override { return Kind::Capsule; }
    void AppendShapeKey(std::vector<float>& out) const override;
};

}  // namespace mv
