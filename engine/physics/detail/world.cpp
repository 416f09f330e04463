// The world's records, the per-body operations and the order of one step.
#include "engine/physics/detail/world.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/detail/layer_table.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/physics/physics_settings.h"

#include <algorithm>
#include <cstring>

namespace mv::detail {

// The gravity given here is a starting value; Step sets it from the settings every time. The two
// counters start at their present values, so that later changes can be told from them.
World::World(Engine& engine)
    : engine_(engine), layers_(LayerTableOf(engine)), world_(b2Vec2(0.f, -9.81f)) {
    world_.SetContactListener(this);
    world_.SetContactFilter(this);
    world_.SetAllowSleeping(true);
    matrixVersion_ = layers_.version;
    destroyMarks_ = engine_.destroyMarks();
}

World::~World() {
    world_.SetContactListener(nullptr);
    world_.SetContactFilter(nullptr);
    // The watches die with the map, so each transform must drop its pointer first or its next
    // change would call into freed memory.
    for (auto& [t, w] : watches_) t->SetWatcher(nullptr);
}

// ---- records ---------------------------------------------------------------------------------

BodyRec* World::AddBody(Rigidbody2D* rb) {
    auto r = std::make_unique<BodyRec>();
    r->rb = rb;
    r->id = nextId_++;
    r->type = rb->bodyType();
    r->mass = rb->mass();
    r->drag = rb->drag();
    r->angularDrag = rb->angularDrag();
    r->gravityScale = rb->gravityScale();
    r->transform = &rb->transform();
    r->watch = WatchOf(rb->transform());
    // The record's heap address survives the move into bodies_, so the watch and the lists can
    // hold plain pointers to it.
    r->watch->body = r.get();
    bodies_.push_back(std::move(r));
    attachmentsDirty_ = true;
    MarkBody(*bodies_.back());
    return bodies_.back().get();
}

void World::RemoveBody(BodyRec* rec) {
    // A held-back pose must be given out while the watch still knows the body: Watch::ResolvePose
    // does nothing once that pointer is null, and the object would miss its last pose.
    if (rec->transform->posePending()) ResolveMember(*rec);
    rec->rb = nullptr;
    rec->watch->body = nullptr;
    // Comes after the body pointer is cleared, because Unwatch keeps a watch that still has a body
    // or colliders.
    Unwatch(rec->watch);
    rec->watch = nullptr;
    rec->moved = false;
    attachmentsDirty_ = true;
    collect_ = true;
    MarkBody(*rec);
}

ColliderRec* World::AddCollider(Collider2D* c) {
    auto r = std::make_unique<ColliderRec>();
    r->collider = c;
    r->ref = c;
    r->id = nextId_++;
    // The address is kept beside the value, so a changed layer shows by comparing the two.
    r->layerOf = &c->gameObject()->layer;
    r->layer = *r->layerOf;
    r->watch = WatchOf(c->transform());
    r->watch->colliders.push_back(r.get());
    colliders_.push_back(std::move(r));
    attachmentsDirty_ = true;
    return colliders_.back().get();
}

void World::RemoveCollider(ColliderRec* rec) {
    rec->collider = nullptr;
    auto& list = rec->watch->colliders;
    list.erase(std::remove(list.begin(), list.end(), rec), list.end());
    Unwatch(rec->watch);
    rec->watch = nullptr;
    attachmentsDirty_ = true;
    collect_ = true;
}

JointRec* World::AddJoint(FixedJoint2D* j) {
    auto r = std::make_unique<JointRec>();
    r->joint = j;
    r->own = j->gameObject()->GetComponent<Rigidbody2D>();
    joints_.push_back(std::move(r));
    jointsDirty_ = true;
    return joints_.back().get();
}

void World::RemoveJoint(JointRec* rec) {
    rec->joint = nullptr;
    jointsDirty_ = true;
    collect_ = true;
}

// ---- marks -----------------------------------------------------------------------------------

void World::MarkBody(BodyRec& r) {
    if (r.queued) return;
    // The flag keeps a record from being queued twice, however many setters run between steps.
    r.queued = true;
    editedBodies_.push_back(&r);
}

void World::MarkCollider(ColliderRec& c) {
    if (c.queued) return;
    c.queued = true;
    editedColliders_.push_back(&c);
}

Watch* World::WatchOf(Transform& t) {
    // The lookup makes an empty slot on first use. A body and the colliders on one object thus
    // share a single watch.
    auto& w = watches_[&t];
    if (!w) {
        w = std::make_unique<Watch>();
        w->world = this;
        w->transform = &t;
        t.SetWatcher(w.get());
    }
    return w.get();
}

void World::Unwatch(Watch* w) {
    if (w->body || !w->colliders.empty()) return;
    w->transform->SetWatcher(nullptr);
    watches_.erase(w->transform);
}

void Watch::TransformChanged(Transform& t) {
    world->TransformChanged(*this, t);
}

// Anything that moves, turns or scales the object or a parent, other than the world's own
// writes of a body's pose.
void World::TransformChanged(Watch& w, Transform&) {
    if (BodyRec* r = w.body) {
        // The call does not say whether the object itself or a parent changed, so the cached
        // parent inverse is distrusted either way, even when the body already counts as moved.
        r->parentMoved = true;
        if (!r->moved) {
            r->moved = true;
            movedBodies_.push_back(r);
        }
    }
    for (ColliderRec* c : w.colliders) {
        c->placementDirty = true;
        // With no owning body to carry it, the collider's own static body has to follow the
        // object.
        if (!c->owner) {
            c->poseDirty = true;
            staticMoved_ = true;
        }
        MarkCollider(*c);
    }
}

// ---- per body --------------------------------------------------------------------------------

b2Vec2 World::WorldCentre(const BodyRec& r) const {
    // A grouped member's centre follows the Box2D body; without a group the object's position
    // stands in, and an unregistered record gives the origin.
    if (r.group) return b2Mul(r.group->body->GetTransform(), r.centre);
    if (!r.rb) return {0.f, 0.f};
    const Vec3 p = r.rb->transform().position();
    return {p.x, p.y};
}

b2Vec2 World::Velocity(const BodyRec& r) const {
    if (!r.group) return r.velocity;
    // Includes the group's spin: at 2 rad/s, a member 3 units to the right of a resting centre of
    // mass moves at (0, 6).
    return r.group->body->GetLinearVelocityFromWorldPoint(WorldCentre(r));
}

void World::SetVelocity(BodyRec& r, b2Vec2 v) {
    if (!r.group) {
        r.velocity = v;
        return;
    }
    b2Body* b = r.group->body;
    // Shifts the whole group by the difference at this member's centre and leaves the spin alone.
    // If the member moves at (0, 6) and should move at (1, 0), the body's velocity changes by (1,
    // -6).
    b->SetLinearVelocity(b->GetLinearVelocity() + (v - Velocity(r)));
    b->SetAwake(true);
}

float World::AngularVelocity(const BodyRec& r) const {
    return r.group ? r.group->body->GetAngularVelocity() : r.angularVelocity;
}

void World::SetAngularVelocity(BodyRec& r, float w) {
    if (!r.group) {
        r.angularVelocity = w;
        return;
    }
    r.group->body->SetAngularVelocity(w);
    r.group->body->SetAwake(true);
}

void World::AddForce(BodyRec& r, b2Vec2 f, b2Vec2 point, bool atPoint, bool impulse) {
    if (r.type == RigidbodyType2D::Kinematic || (r.group && r.group->kinematic)) return;
    if (!f.IsValid()) return;
    if (impulse) {
        if (r.group) {
            r.group->body->ApplyLinearImpulse(f, atPoint ? point : WorldCentre(r), true);
        } else {
            // With no Box2D body to push, the impulse goes into the stored velocity: 6 on a mass
            // of 2 adds 3. The floor on the mass prevents division by zero.
            r.velocity += (1.f / std::max(r.mass, 1e-4f)) * f;
        }
        return;
    }
    // Forces add up until the next step as one force at the centre plus a torque. A force (0, 10)
    // applied 2 units right of the centre adds a torque of 2 * 10 = 20.
    r.force += f;
    if (atPoint) r.torque += b2Cross(point - WorldCentre(r), f);
    if (!r.forceQueued) {
        r.forceQueued = true;
        forced_.push_back(&r);
    }
}

void World::AddTorque(BodyRec& r, float torque, bool impulse) {
    if (r.type == RigidbodyType2D::Kinematic || (r.group && r.group->kinematic)) return;
    if (!std::isfinite(torque)) return;
    if (impulse) {
        if (r.group) r.group->body->ApplyAngularImpulse(torque, true);
        return;
    }
    r.torque += torque;
    if (!r.forceQueued) {
        r.forceQueued = true;
        forced_.push_back(&r);
    }
}

bool World::IsAwake(const BodyRec& r) const {
    return r.group && r.group->body->IsAwake();
}

void World::ApplyForces() {
    for (BodyRec* r : forced_) {
        // Checked again because the body may have left the world or turned kinematic since the
        // force was added. The sums below are cleared even then, so a skipped force does not reach
        // a later step.
        if (r->rb && r->group && !r->group->kinematic) {
            b2Body* b = r->group->body;
            b->ApplyForce(r->force, WorldCentre(*r), true);
            if (r->torque != 0.f) b->ApplyTorque(r->torque, true);
        }
        r->force.SetZero();
        r->torque = 0.f;
        r->forceQueued = false;
    }
    forced_.clear();
}

const PhysicsSettings& World::settings() const {
    return layers_.settings;
}

// ---- the step --------------------------------------------------------------------------------

void World::Step(float dt) {
    const PhysicsSettings& s = layers_.settings;
    world_.SetGravity(b2Vec2(s.gravity.x, s.gravity.y));
    // Sync comes first so that forces reach the current groups, and forces go in before the Box2D
    // step that uses them up. Poses are written before delivery, so handlers see where the objects
    // ended.
    Sync();
    ApplyForces();
    world_.Step(dt, s.velocityIterations, s.positionIterations);
    WriteBack();
    CollectEvents();
    Deliver();
}

// Members of a group mostly share their rotation (pieces drawn unturned), so the angle of the
// last rotation seen is kept: the same bits give the same angle without another atan2.
void World::WriteBack() {
    // A matching pair to start from: the rotation of angle 0 and that angle, so leading unturned
    // members need no atan2.
    b2Rot seen(0.f);
    float seenAngle = 0.f;
    const auto same = [](const b2Rot& a, const b2Rot& b) {
        return std::memcmp(&a, &b, sizeof(b2Rot)) == 0;
    };
    const size_t n = writeOrder_.size();
    for (size_t i = 0; i < n; ++i) {
        BodyRec* r = writeOrder_[i];
        // The records and transforms are scattered and the step has just been through the cache.
        if (i + 2 < n) {
            __builtin_prefetch(writeOrder_[i + 2]);
            __builtin_prefetch(writeOrder_[i + 2]->transform);
        }
        if (!r->rb || !r->group) continue;
        b2Body* b = r->group->body;
        if (!b->IsAwake()) continue;
        const b2Transform x = b2Mul(b->GetTransform(), r->local);
        if (!same(x.q, seen)) {
            seen = x.q;
            seenAngle = x.q.GetAngle();
        }
        const Pose2D p{x.p, seenAngle, r->written.z};
        // An exact match writes nothing, which spares the transform and its watcher a needless
        // change.
        if (p.p == r->written.p && p.angle == r->written.angle) continue;
        WriteMember(*r, p);
    }
}

Pose2D World::ReadMember(BodyRec& r) {
    const Transform& t = *r.transform;
    r.written = ReadPose(t);
    r.localAngle = LocalAngle(t);
    // The kept pose and local angle now agree with the object, until the next change sets the flag
    // again.
    r.moved = false;
    return r.written;
}

// Turns the local angle by the change of world angle (the opposite way under a mirrored
// parent) and places the object through its parent's inverse, cached while the parent chain
// stays as it is. The transform hears of the change at once; the values are worked out when
// something reads them (ResolveMember) from what is kept here, which changes only after the
// transform has been read again (ReadMember) or overwritten, so they come out as if written now
// whatever moved since.
void World::WriteMember(BodyRec& r, const Pose2D& pose) {
    Transform& t = *r.transform;
    if (r.moved) ReadMember(r);  // code or a parent moved it meanwhile
    const Transform* parent = t.parent();
    if (parent) {
        // The parent's matrix must already hold this step's pose, which is why writeOrder_ puts
        // parents before children.
        if (r.parentMoved) {
            const Mat4 world = parent->localToWorldMatrix();
            r.parentMirror = MirrorOf(world);
            r.parentInverse = glm::inverse(world);
            r.parentMoved = false;
        }
    } else {
        r.parentMirror = 1.f;
    }
    // The inner wrap takes the short way round: from 3.1 to -3.1 the difference of -6.2 becomes
    // about +0.083, or -0.083 under a mirrored parent. The outer wrap keeps the sum within a half
    // turn either way.
    r.localAngle = WrapPi(r.localAngle + r.parentMirror * WrapPi(pose.angle - r.written.angle));
    // The fourth component is 1 so that the parent inverse applies its translation too.
    r.pendingAt = Vec4(pose.p.x, pose.p.y, pose.z, 1.f);
    r.pendingParent = parent != nullptr;
    t.DeferLocalPose(r.watch);
    r.written = pose;
}

void World::ResolveMember(BodyRec& r) {
    // A quaternion about z takes half the angle: a quarter turn gives w and z of about 0.707. With
    // x and y at zero, the local rotation stays in the plane.
    const float half = 0.5f * r.localAngle;
    r.transform->ResolveLocalPose(
        r.pendingParent ? Vec3(r.parentInverse * r.pendingAt) : Vec3(r.pendingAt),
        Quat(std::cos(half), 0.f, 0.f, std::sin(half)));
}

void Watch::ResolvePose(Transform&) {
    if (body) world->ResolveMember(*body);
}

// ---- queries ---------------------------------------------------------------------------------

Collider2D* World::OverlapPoint(b2Vec2 p, uint32_t layerMask) {
    // Brings in edits made since the last step, so the query sees the scene as it is now.
    Sync();
    struct Query : b2QueryCallback {
        b2Vec2 p;
        uint32_t mask;
        ColliderRec* best = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            auto* c = reinterpret_cast<ColliderRec*>(f->GetUserData().pointer);
            if (!c->collider || !((mask >> c->layer) & 1u) || !f->TestPoint(p)) return true;
            // Several colliders may cover the point and the tree's order is not fixed, so the
            // lowest id, the one added first, wins. Returning true keeps the search going.
            if (!best || c->id < best->id) best = c;
            return true;
        }
    } q;
    q.p = p;
    q.mask = layerMask;
    b2AABB box;
    // The small box just gathers candidates; TestPoint above decides on the exact point.
    box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
    world_.QueryAABB(&q, box);
    return q.best ? q.best->collider : nullptr;
}

bool World::ColliderOverlapPoint(const ColliderRec& r, b2Vec2 p) const {
    // Tests the fixtures as last built, without a Sync; a collider that has none contains no
    // point.
    for (const b2Fixture* f : r.fixtures)
        if (f->TestPoint(p)) return true;
    return false;
}

int World::touchingPairCount() const {
    int n = 0;
    // A pair can outlast its contacts until its Exit is delivered, so empty ones are passed over.
    // Two colliders touching through several fixtures count once.
    for (const auto& [seq, pair] : pairs_)
        if (!pair.contacts.empty()) ++n;
    return n;
}

}  // namespace mv::detail
