// Poses read from and written to transforms, and Box2D shapes built from colliders.
#include "engine/core/transform.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/detail/world.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace mv::detail {

namespace {

// Angle of the x axis of a plane matrix; with a mirror the mirror is taken on x, so that a
// mirrored object that is not turned keeps its right axis along world +x.
float AxisAngle(const Mat4& m, float& mirror) {
    // A negative determinant means the two axes are mirrored, and flipping the x axis first gives
    // the turn without the mirror. With scale (-1, 1) and no turn the x axis is (-1, 0): det and
    // mirror are -1, and the angle comes out as 0 instead of half a turn.
    const float det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    mirror = det < 0.f ? -1.f : 1.f;
    return std::atan2(mirror * m[0][1], mirror * m[0][0]);
}

float Cross(b2Vec2 a, b2Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Shoelace sum, positive for counter-clockwise points. The square (0,0), (1,0), (1,1), (0,1) adds
// 0 + 1 + 1 + 0 and gives 1; AddOutline reads the sign to decide whether to reverse.
float SignedArea(const std::vector<b2Vec2>& p) {
    float a = 0.f;
    for (size_t i = 0, n = p.size(); i < n; ++i) a += Cross(p[i], p[(i + 1) % n]);
    return 0.5f * a;
}

// Box2D welds points closer than half a linear slop and silently turns a degenerate polygon
// into a 2 × 2 box; only hand it polygons that survive that.
bool SafeForBox2D(const b2Vec2* p, int n) {
    if (n < 3 || n > b2_maxPolygonVertices) return false;
    const float weld = 0.5f * b2_linearSlop;
    // Pairs that are not neighbours are compared too, since the weld goes by distance and not by
    // order. The factor 1.1 applies to the squared distance, so the limit lies about 5% beyond the
    // weld distance.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (b2DistanceSquared(p[i], p[j]) <= 1.1f * weld * weld) return false;
    float area = 0.f;
    for (int i = 0; i < n; ++i) area += Cross(p[i], p[(i + 1) % n]);
    return std::fabs(0.5f * area) > 1e-6f;
}

// A polygon that fails the test is dropped silently, so a collider can end up with fewer pieces
// than it was cut into, or none. The weight serves as density when CreateFixtures adds up areas.
void PushPolygon(const b2Vec2* p, int n, float weight, std::vector<ShapePiece>& out) {
    if (!SafeForBox2D(p, n)) return;
    ShapePiece s;
    s.circle = false;
    s.polygonShape.Set(p, n);
    s.weight = weight;
    out.push_back(s);
}

bool IsConvex(const std::vector<b2Vec2>& p) {  // counter-clockwise input
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const b2Vec2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
        if (Cross(b - a, c - b) < -1e-7f) return false;
    }
    return true;
}

// Needs a, b, c counter-clockwise. Points on an edge count as inside, which makes Triangulate
// refuse an ear whose cut would run through another vertex.
bool InTriangle(b2Vec2 q, b2Vec2 a, b2Vec2 b, b2Vec2 c) {
    return Cross(b - a, q - a) >= 0.f && Cross(c - b, q - b) >= 0.f && Cross(a - c, q - c) >= 0.f;
}

// Ear clipping of a simple counter-clockwise polygon.
void Triangulate(const std::vector<b2Vec2>& p, std::vector<ShapePiece>& out) {
    // idx holds the corners still left, as indices into p. A pass of the loop removes one corner
    // or gives up, so an outline of 6 points takes 3 passes and the last triangle is added after
    // them.
    std::vector<int> idx(p.size());
    std::iota(idx.begin(), idx.end(), 0);
    while (idx.size() > 3) {
        const size_t m = idx.size();
        bool clipped = false;
        for (size_t i = 0; i < m && !clipped; ++i) {
            const int ia = idx[(i + m - 1) % m], ib = idx[i], ic = idx[(i + 1) % m];
            const b2Vec2 a = p[ia], b = p[ib], c = p[ic];
            const float turn = Cross(b - a, c - b);
            if (turn < 0.f) continue;  // reflex corner
            bool blocked = false;
            if (turn > 1e-9f)
                for (int j : idx)
                    if (j != ia && j != ib && j != ic && InTriangle(p[j], a, b, c)) {
                        blocked = true;
                        break;
                    }
            if (blocked) continue;
            // A nearly straight corner, with turn from 0 to 1e-9, is removed without a triangle
            // and without the inside test: it has next to no area to lose, and keeping it could
            // leave the loop with no ear to cut.
            if (turn > 1e-9f) {
                const b2Vec2 tri[3] = {a, b, c};
                PushPolygon(tri, 3, 1.f, out);
            }
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
        }
        if (!clipped) return;  // self-intersecting outline: keep what was cut so far
    }
    if (idx.size() == 3) {
        const b2Vec2 tri[3] = {p[idx[0]], p[idx[1]], p[idx[2]]};
        PushPolygon(tri, 3, 1.f, out);
    }
}

void AddOutline(std::vector<b2Vec2> pts, std::vector<ShapePiece>& out) {
    // Drop repeated points, including a closing copy of the first.
    std::vector<b2Vec2> clean;
    const float weld = b2_linearSlop;
    for (const b2Vec2& q : pts)
        if (clean.empty() || b2DistanceSquared(clean.back(), q) > weld * weld) clean.push_back(q);
    while (clean.size() > 1 && b2DistanceSquared(clean.front(), clean.back()) <= weld * weld)
        clean.pop_back();
    if (clean.size() < 3) return;
    const float area = SignedArea(clean);
    if (std::fabs(area) < 1e-6f) return;
    if (area < 0.f) std::reverse(clean.begin(), clean.end());  // a mirror flips the winding
    // The winding must be settled by now: IsConvex and Triangulate both take left turns as convex,
    // so the corners of a clockwise outline would look reflex to them.
    if (clean.size() <= static_cast<size_t>(b2_maxPolygonVertices) && IsConvex(clean))
        PushPolygon(clean.data(), static_cast<int>(clean.size()), 1.f, out);
    else
        Triangulate(clean, out);
}

void PushCircle(b2Vec2 centre, float radius, float weight, std::vector<ShapePiece>& out) {
    // Written as a negated comparison so that a NaN radius is refused along with tiny and negative
    // ones; infinity needs the second test.
    if (!(radius > 1e-4f) || !std::isfinite(radius)) return;
    ShapePiece s;
    s.circle = true;
    s.circleShape.m_p = centre;
    s.circleShape.m_radius = radius;
    s.weight = weight;
    out.push_back(s);
}

b2Vec2 V(Vec2 v) {
    return {v.x, v.y};
}

}  // namespace

float MirrorOf(const Mat4& m) {
    float mirror;
    AxisAngle(m, mirror);
    return mirror;
}

float LocalAngle(const Transform& t) {
    const Vec3 right = t.localRotation() * Vec3(1.f, 0.f, 0.f);
    return std::atan2(right.y, right.x);
}

Pose2D ReadPose(const Transform& t) {
    const Mat4 m = t.localToWorldMatrix();
    float mirror;
    Pose2D pose;
    pose.angle = AxisAngle(m, mirror);
    pose.p = {m[3][0], m[3][1]};
    pose.z = m[3][2];
    return pose;
}

void WritePose(Transform& t, const Pose2D& pose) {
    const Transform* parent = t.parent();
    const Mat4 parentWorld = parent ? parent->localToWorldMatrix() : Mat4(1.f);
    float parentMirror;
    AxisAngle(parentWorld, parentMirror);
    float ownMirror;
    // The turn is worked out as a difference in world angle and added to the local angle. With a
    // mirrored parent, local and current angle 0 and a wanted angle of 0.5, local becomes 0 - 0.5
    // = -0.5.
    const float current = AxisAngle(parentWorld * t.localMatrix(), ownMirror);
    // Under a mirrored parent a local turn shows as the opposite world turn.
    const float local = LocalAngle(t) + parentMirror * WrapPi(pose.angle - current);
    t.SetLocalRotation(AngleAxis(local * kRad2Deg, Vec3(0.f, 0.f, 1.f)));
    const Vec4 world(pose.p.x, pose.p.y, pose.z, 1.f);
    t.SetLocalPosition(parent ? Vec3(glm::inverse(parentWorld) * world) : Vec3(world));
}

bool SamePose(const Pose2D& a, const Pose2D& b) {
    // The allowance grows with the distance from the origin, as float steps do: at (100, 50) it is
    // 1e-4 * 151, about 0.015. It is taken from a alone, and z is not compared.
    const float tol = 1e-4f * (1.f + std::fabs(a.p.x) + std::fabs(a.p.y));
    return std::fabs(a.p.x - b.p.x) <= tol && std::fabs(a.p.y - b.p.y) <= tol &&
           std::fabs(WrapPi(a.angle - b.angle)) <= 1e-4f;
}

Affine2 ColliderToBody(const Collider2D& c, const b2Transform& body) {
    const Mat4 m = c.transform().localToWorldMatrix();
    Affine2 a;
    // Axes are directions and are just rotated into the body's frame, while the origin is a point
    // and is shifted as well. Scale and mirror stay in c0 and c1, because a Box2D body has
    // neither.
    a.c0 = b2MulT(body.q, b2Vec2(m[0][0], m[0][1]));
    a.c1 = b2MulT(body.q, b2Vec2(m[1][0], m[1][1]));
    a.t = b2MulT(body, b2Vec2(m[3][0], m[3][1]));
    return a;
}

void BuildShapes(const Collider2D& c, const Affine2& toBody, std::vector<ShapePiece>& out) {
    const b2Vec2 offset = V(c.offset());
    const float sx = toBody.c0.Length(), sy = toBody.c1.Length();
    switch (c.kind()) {
        case Collider2D::Kind::Box: {
            const auto& box = static_cast<const BoxCollider2D&>(c);
            const b2Vec2 h(0.5f * std::fabs(box.size().x), 0.5f * std::fabs(box.size().y));
            AddOutline({toBody(offset + b2Vec2(-h.x, -h.y)), toBody(offset + b2Vec2(h.x, -h.y)),
                        toBody(offset + b2Vec2(h.x, h.y)), toBody(offset + b2Vec2(-h.x, h.y))},
                       out);
            break;
        }
        case Collider2D::Kind::Circle: {
            const auto& circle = static_cast<const CircleCollider2D&>(c);
            // A circle cannot become an ellipse here, so the larger scale wins: radius 0.5 under
            // scale (2, 3) becomes 1.5.
            PushCircle(toBody(offset), std::fabs(circle.radius()) * std::max(sx, sy), 1.f, out);
            break;
        }
        case Collider2D::Kind::Polygon: {
            const auto& poly = static_cast<const PolygonCollider2D&>(c);
            std::vector<b2Vec2> pts;
            pts.reserve(poly.points().size());
            for (const Vec2& p : poly.points()) pts.push_back(toBody(offset + V(p)));
            AddOutline(std::move(pts), out);
            break;
        }
        case Collider2D::Kind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider2D&>(c);
            const bool vertical = cap.direction() == CapsuleDirection2D::Vertical;
            // Absolute sizes along the object's own axes; the mirror moves only the centre.
            const float across =
                vertical ? std::fabs(cap.size().x) * sx : std::fabs(cap.size().y) * sy;
            const float along =
                vertical ? std::fabs(cap.size().y) * sy : std::fabs(cap.size().x) * sx;
            b2Vec2 u = vertical ? toBody.c1 : toBody.c0;
            if (u.Normalize() < 1e-6f) break;
            const b2Vec2 n(-u.y, u.x);
            const b2Vec2 centre = toBody(offset);
            const float r = 0.5f * across;
            const float half = std::max(0.5f * along - r, 0.f);
            // Too short for a straight part: half is 0 once the width reaches the length, and a
            // circle with the larger of the two half sizes takes the capsule's place.
            if (half < b2_linearSlop) {
                PushCircle(centre, std::max(r, 0.5f * along), 1.f, out);
                break;
            }
            const b2Vec2 e = half * u, s = r * n;
            const b2Vec2 rect[4] = {centre - e - s, centre + e - s, centre + e + s, centre - e + s};
            std::vector<b2Vec2> outline(rect, rect + 4);
            AddOutline(outline, out);
            // Half of each end circle lies under the rectangle, so weight 0.5 keeps that area from
            // counting twice. A vertical 1 by 2 capsule has r = 0.5 and half = 0.5: a square of
            // area 1 and two circles adding about 0.39 each, 1.79 in total.
            PushCircle(centre + e, r, 0.5f, out);
            PushCircle(centre - e, r, 0.5f, out);
            break;
        }
    }
}

}  // namespace mv::detail
