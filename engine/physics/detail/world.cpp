// The world's records, the per-body operations and the order of one step.
#include "engine/physics/detail/world.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/physics/physics_settings.h"

#include <algorithm>

namespace mv::detail {

World::World(Engine& engine) : engine_(engine), world_(b2Vec2(0.f, -9.81f)) {
    world_.SetContactListener(this);
    world_.SetContactFilter(this);
    world_.SetAllowSleeping(true);
    matrixVersion_ = Physics2D::matrixVersion();
}

World::~World() {
    world_.SetContactListener(nullptr);
    world_.SetContactFilter(nullptr);
}

// ---- records ---------------------------------------------------------------------------------

BodyRec* World::AddBody(Rigidbody2D* rb) {
    auto r = std::make_unique<BodyRec>();
    r->rb = rb;
    r->id = nextId_++;
    r->type = rb->bodyType;
    r->mass = rb->mass;
    r->drag = rb->drag;
    r->angularDrag = rb->angularDrag;
    r->gravityScale = rb->gravityScale;
    bodies_.push_back(std::move(r));
    attachmentsDirty_ = true;
    return bodies_.back().get();
}

void World::RemoveBody(BodyRec* rec) {
    rec->rb = nullptr;
    attachmentsDirty_ = true;
}

ColliderRec* World::AddCollider(Collider2D* c) {
    auto r = std::make_unique<ColliderRec>();
    r->collider = c;
    r->ref = c;
    r->id = nextId_++;
    r->layer = c->gameObject()->layer;
    colliders_.push_back(std::move(r));
    attachmentsDirty_ = true;
    return colliders_.back().get();
}

void World::RemoveCollider(ColliderRec* rec) {
    rec->collider = nullptr;
    attachmentsDirty_ = true;
}

JointRec* World::AddJoint(FixedJoint2D* j) {
    auto r = std::make_unique<JointRec>();
    r->joint = j;
    r->own = j->gameObject()->GetComponent<Rigidbody2D>();
    joints_.push_back(std::move(r));
    return joints_.back().get();
}

void World::RemoveJoint(JointRec* rec) {
    rec->joint = nullptr;
}

// ---- per body --------------------------------------------------------------------------------

b2Vec2 World::WorldCentre(const BodyRec& r) const {
    if (r.group) return b2Mul(r.group->body->GetTransform(), r.centre);
    if (!r.rb) return {0.f, 0.f};
    const Vec3 p = r.rb->transform().position();
    return {p.x, p.y};
}

b2Vec2 World::Velocity(const BodyRec& r) const {
    if (!r.group) return r.velocity;
    return r.group->body->GetLinearVelocityFromWorldPoint(WorldCentre(r));
}

void World::SetVelocity(BodyRec& r, b2Vec2 v) {
    if (!r.group) {
        r.velocity = v;
        return;
    }
    b2Body* b = r.group->body;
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
            r.velocity += (1.f / std::max(r.mass, 1e-4f)) * f;
        }
        return;
    }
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

// ---- the step --------------------------------------------------------------------------------

void World::Step(float dt) {
    const PhysicsSettings& s = Physics2D::settings();
    world_.SetGravity(b2Vec2(s.gravity.x, s.gravity.y));
    Sync();
    ApplyForces();
    world_.Step(dt, s.velocityIterations, s.positionIterations);
    WriteBack();
    CollectEvents();
    Deliver();
}

void World::WriteBack() {
    for (BodyRec* r : writeOrder_) {
        if (!r->rb || !r->group) continue;
        b2Body* b = r->group->body;
        if (!b->IsAwake()) continue;
        const b2Transform x = b2Mul(b->GetTransform(), r->local);
        const Pose2D p{x.p, x.q.GetAngle(), r->written.z};
        if (p.p == r->written.p && p.angle == r->written.angle) continue;
        WriteMember(*r, p);
    }
}

Pose2D World::ReadMember(BodyRec& r) {
    const Transform& t = r.rb->transform();
    r.written = ReadPose(t);
    r.localAngle = LocalAngle(t);
    r.seen = ChainVersion(t);
    return r.written;
}

// Turns the local angle by the change of world angle (the opposite way under a mirrored
// parent) and places the object through its parent's inverse, cached while the parent chain
// stays as it is.
void World::WriteMember(BodyRec& r, const Pose2D& pose) {
    Transform& t = r.rb->transform();
    if (ChainVersion(t) != r.seen) ReadMember(r);  // code or a parent moved it meanwhile
    const Transform* parent = t.parent();
    if (parent) {
        if (const uint64_t v = ChainVersion(*parent); v != r.parentSeen) {
            const Mat4 world = parent->localToWorldMatrix();
            r.parentMirror = MirrorOf(world);
            r.parentInverse = glm::inverse(world);
            r.parentSeen = v;
        }
    } else {
        r.parentMirror = 1.f;
    }
    r.localAngle = WrapPi(r.localAngle + r.parentMirror * WrapPi(pose.angle - r.written.angle));
    const float half = 0.5f * r.localAngle;
    t.SetLocalRotation(Quat(std::cos(half), 0.f, 0.f, std::sin(half)));
    const Vec4 at(pose.p.x, pose.p.y, pose.z, 1.f);
    t.SetLocalPosition(parent ? Vec3(r.parentInverse * at) : Vec3(at));
    r.written = pose;
    r.seen = ChainVersion(t);
}

// ---- queries ---------------------------------------------------------------------------------

Collider2D* World::OverlapPoint(b2Vec2 p, uint32_t layerMask) {
    Sync();
    struct Query : b2QueryCallback {
        b2Vec2 p;
        uint32_t mask;
        ColliderRec* best = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            auto* c = reinterpret_cast<ColliderRec*>(f->GetUserData().pointer);
            if (!c->collider || !((mask >> c->layer) & 1u) || !f->TestPoint(p)) return true;
            if (!best || c->id < best->id) best = c;
            return true;
        }
    } q;
    q.p = p;
    q.mask = layerMask;
    b2AABB box;
    box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
    world_.QueryAABB(&q, box);
    return q.best ? q.best->collider : nullptr;
}

bool World::ColliderOverlapPoint(const ColliderRec& r, b2Vec2 p) const {
    for (const b2Fixture* f : r.fixtures)
        if (f->TestPoint(p)) return true;
    return false;
}

int World::touchingPairCount() const {
    int n = 0;
    for (const auto& [seq, pair] : pairs_)
        if (!pair.contacts.empty()) ++n;
    return n;
}

}  // namespace mv::detail
