#pragma once
// Collision shapes. A collider belongs to the nearest Rigidbody2D on its object or its parents;
// without one it is static. Shapes are built with the object's lossy scale: sizes are taken as
// absolute values and a negative scale mirrors centres and angles (polygons keep a valid
// winding), while the object's right axis stays where its rotation says.
//
// Edits of the fields, of the object's scale or of the layer take effect at the next step.

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <utility>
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
    // Through setters, so that the world hears of an edit instead of looking every step.
    Vec2 offset() const { return offset_; }  // centre in the object's local space (before scale)
    void SetOffset(Vec2 offset) { Edit(offset_, offset); }
    bool isTrigger() const { return isTrigger_; }  // reports overlaps, never pushes
    void SetIsTrigger(bool trigger) { Edit(isTrigger_, trigger); }
    float friction() const { return friction_; }
    void SetFriction(float friction) { Edit(friction_, friction); }
    float bounciness() const { return bounciness_; }  // 0: no bounce, 1: elastic
    void SetBounciness(float bounciness) { Edit(bounciness_, bounciness); }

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

protected:
    template <class V>
    void Edit(V& field, const V& value) {
        field = value;
        Edited();
    }
    void Edited();

private:
    friend class PhysicsSystem;
    friend class detail::World;
    friend void RegisterPhysicsTypes();
    Vec2 offset_{0.f};
    bool isTrigger_ = false;
    float friction_ = 0.4f;
    float bounciness_ = 0.f;
    PhysicsSystem* system_ = nullptr;
    detail::ColliderRec* rec_ = nullptr;
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 size() const { return size_; }
    void SetSize(Vec2 size) { Edit(size_, size); }
    Kind kind() const override { return Kind::Box; }
    void AppendShapeKey(std::vector<float>& out) const override;

private:
    friend void RegisterPhysicsTypes();
    Vec2 size_{1.f, 1.f};
};

class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }  // scaled by the larger of |x scale| and |y scale|
    void SetRadius(float radius) { Edit(radius_, radius); }
    Kind kind() const override { return Kind::Circle; }
    void AppendShapeKey(std::vector<float>& out) const override;

private:
    friend void RegisterPhysicsTypes();
    float radius_ = 0.5f;
};

// Any simple polygon, convex or not (concave outlines are split into triangles).
class PolygonCollider2D : public Collider2D {
public:
    const std::vector<Vec2>& points() const { return points_; }
    void SetPoints(std::vector<Vec2> points) {
        points_ = std::move(points);
        Edited();
    }
    Kind kind() const override { return Kind::Polygon; }
    void AppendShapeKey(std::vector<float>& out) const override;

private:
    friend void RegisterPhysicsTypes();
    std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

enum class CapsuleDirection2D { Vertical = 0, Horizontal = 1 };

// A box with round ends: `size` is the whole extent, the ends are half circles across the
// narrow side.
class CapsuleCollider2D : public Collider2D {
public:
    Vec2 size() const { return size_; }
    void SetSize(Vec2 size) { Edit(size_, size); }
    CapsuleDirection2D direction() const { return direction_; }
    void SetDirection(CapsuleDirection2D direction) { Edit(direction_, direction); }
    Kind kind() const override { return Kind::Capsule; }
    void AppendShapeKey(std::vector<float>& out) const override;

private:
    friend void RegisterPhysicsTypes();
    Vec2 size_{0.5f, 1.f};
    CapsuleDirection2D direction_ = CapsuleDirection2D::Vertical;
};

}  // namespace mv
