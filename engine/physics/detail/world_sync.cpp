// Bringing the Box2D world in line with the scene before each step: which bodies, colliders and
// joints take part, objects moved by code, and the rigid groups.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/detail/layer_table.h"
#include "engine/physics/detail/world.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/physics/physics_settings.h"

#include <algorithm>

namespace mv::detail {

namespace {

bool Usable(const Component* c) {
    return c && c->isActiveAndEnabled() && !c->isDestroying();
}

ColliderRec* RecOf(b2Fixture* f) {
    return reinterpret_cast<ColliderRec*>(f->GetUserData().pointer);
}

b2Transform ToXf(const Pose2D& p) {
    return b2Transform(p.p, b2Rot(p.angle));
}

b2Transform Inverse(const b2Transform& x) {
    // Built so that b2Mul(x, Inverse(x)) is the identity. For a quarter turn at (2, 0), the
    // position turned back is (0, -2), and its negative (0, 2) is the position of the inverse.
    b2Transform r;
    r.q = b2Rot(-x.q.GetAngle());
    r.p = -b2MulT(x.q, x.p);
    return r;
}

int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace

// The steps feed one another and must keep this order. Whether a body takes part decides about its
// colliders and joints. ApplyTeleports works on the groups as they stand, so it comes before
// Regroup, which then reads the moved poses. Regroup asks for the fixture refresh that follows it,
// and Collect comes last, after groups and fixtures had their chance to let go of records.
void World::Sync() {
    // What was marked for destruction since leaves the world at this step, before it is freed.
    // The game destroys other things all the time, so only those in the world are looked at.
    if (const uint64_t marks = engine_.destroyMarks(); marks != destroyMarks_) {
        destroyMarks_ = marks;
        for (auto& b : bodies_)
            if (b->wanted && b->rb && b->rb->isDestroying()) MarkBody(*b);
        for (auto& c : colliders_)
            if (c->wanted && c->collider && c->collider->isDestroying()) MarkCollider(*c);
        for (auto& j : joints_)
            if (j->active && j->joint && j->joint->isDestroying()) jointsDirty_ = true;
    }
    SyncBodies();
    if (attachmentsDirty_) ResolveAttachments();
    SyncColliders();
    SyncJoints();
    ApplyTeleports();
    if (regroup_) Regroup();
    if (fixturesDirty_) RefreshFixtures();
    if (collect_) Collect();
}

// ---- what takes part -------------------------------------------------------------------------

void World::SyncBodies() {
    for (BodyRec* rp : editedBodies_) {
        BodyRec& r = *rp;
        r.queued = false;
        const bool want = r.rb && Usable(r.rb) && r.rb->simulated();
        if (want != r.wanted) {
            r.wanted = want;
            if (r.group) r.group->dirty = true;
            regroup_ = true;
            jointsDirty_ = true;
            for (ColliderRec* c : r.colliders) MarkCollider(*c);  // they follow their body
        }
        if (!r.rb) continue;
        const Rigidbody2D& rb = *r.rb;
        if (r.type != rb.bodyType()) {
            // A body turned kinematic starts at rest. Regroup clears its velocity after copying
            // the old group's motion, which would otherwise carry on undamped.
            if (rb.bodyType() == RigidbodyType2D::Kinematic) r.stop = true;
            r.type = rb.bodyType();
            if (r.group) r.group->dirty = true;
            regroup_ = true;
        }
        // These values alter how a group moves but not who is in it, so UpdateMass is enough and
        // the Box2D body stays. fixturesDirty_ is set because RefreshFixtures is where massDirty
        // is looked at.
        if (r.mass != rb.mass() || r.drag != rb.drag() || r.angularDrag != rb.angularDrag() ||
            r.gravityScale != rb.gravityScale()) {
            r.mass = rb.mass();
            r.drag = rb.drag();
            r.angularDrag = rb.angularDrag();
            r.gravityScale = rb.gravityScale();
            if (r.group) r.group->massDirty = true;
            fixturesDirty_ = true;
        }
    }
    editedBodies_.clear();
}

// Which body each collider belongs to, and each joint's own body. Runs when bodies or
// colliders came or went.
void World::ResolveAttachments() {
    attachmentsDirty_ = false;
    fixturesDirty_ = true;
    jointsDirty_ = true;
    for (auto& b : bodies_) b->colliders.clear();
    for (auto& up : colliders_) {
        ColliderRec& c = *up;
        if (!c.collider) {
            if (c.attached && c.attached->group) c.attached->group->massDirty = true;
            DestroyFixtures(c);
            c.attached = nullptr;
            continue;
        }
        MarkCollider(c);
        Rigidbody2D* owner = c.collider->gameObject()->GetComponentInParent<Rigidbody2D>();
        BodyRec* attached = owner ? owner->rec_ : nullptr;
        // The old fixtures sit on the old body and cannot move to another, so they go now. An
        // empty key and wanted = false make SyncColliders, which runs next, see a difference and
        // ask for new ones.
        if (owner != c.owner.Get() || attached != c.attached) {
            if (c.attached && c.attached->group) c.attached->group->massDirty = true;
            DestroyFixtures(c);
            c.owner = owner;
            c.attached = attached;
            c.key.clear();  // built afresh wherever it now belongs
            c.wanted = false;
        }
        if (c.attached) c.attached->colliders.push_back(&c);
    }
    for (auto& j : joints_)
        if (j->joint) j->own = j->joint->gameObject()->GetComponent<Rigidbody2D>();
}

void World::SyncColliders() {
    for (ColliderRec* cp : editedColliders_) {
        ColliderRec& c = *cp;
        c.queued = false;
        if (!c.collider) continue;
        // A collider without an owner stands by itself as static. One with an owner follows that
        // body and is left out while the body is, rather than turning static.
        const bool want = Usable(c.collider) && (c.owner ? c.attached && c.attached->wanted : true);
        const Transform& t = c.collider->transform();
        if (c.placementDirty) {
            c.placementDirty = false;
            // Scale is baked into the shapes, so it is part of the placement. A collider on the
            // same object as its body, or without a body, leaves position and rotation at 0: its
            // object can then move without its shapes being rebuilt.
            const Vec3 s = t.lossyScale();
            c.placement = {s.x, s.y, 0.f, 0.f, 0.f, 0.f};
            if (c.attached && c.attached->rb &&
                c.attached->rb->gameObject() != c.collider->gameObject()) {
                // On a child of its body: where it sits on the body matters too.
                const Vec3 p = t.localPosition();
                const Quat q = t.localRotation();
                c.placement = {s.x, s.y, p.x, p.y, q.z, q.w};
            }
        }
        // The collider's shape values followed by its placement form the key. While the key stays
        // equal the fixtures can stay too, and with them their contacts.
        scratchKey_.clear();
        c.collider->AppendShapeKey(scratchKey_);
        scratchKey_.insert(scratchKey_.end(), c.placement.begin(), c.placement.end());
        if (want != c.wanted || scratchKey_ != c.key) {
            c.wanted = want;
            c.key = scratchKey_;
            if (c.attached)
                c.attached->collidersDirty = true;
            else
                c.shapeDirty = true;
            fixturesDirty_ = true;
        }
    }
    editedColliders_.clear();
    // Layers are the object's own field, so they are the one thing looked at every step; the
    // contacts are filtered again in creation order, as Box2D would see them.
    const bool refilter = matrixVersion_ != layers_.version;
    matrixVersion_ = layers_.version;
    for (auto& up : colliders_) {
        ColliderRec& c = *up;
        if (!c.collider) continue;
        const int layer = *c.layerOf;
        // A new version of the layer table refilters the fixtures of every live collider;
        // otherwise just those whose layer changed. The layer is copied before Refilter, since
        // ShouldCollide reads the copy.
        if (layer != c.layer || refilter) {
            c.layer = layer;
            for (b2Fixture* f : c.fixtures) f->Refilter();
        }
    }
}

// Joints become links between bodies here and not Box2D joints: Regroup follows them to put joined
// bodies on one Box2D body.
void World::SyncJoints() {
    if (!jointsDirty_) return;
    jointsDirty_ = false;
    for (auto& up : joints_) {
        JointRec& j = *up;
        BodyRec* a = nullptr;
        BodyRec* b = nullptr;
        if (j.joint && Usable(j.joint)) {
            Rigidbody2D* own = j.own.Get();
            Rigidbody2D* other = j.joint->connectedBody();
            a = own ? own->rec_ : nullptr;
            b = other ? other->rec_ : nullptr;
        }
        // The ends must be two different bodies that both take part. Otherwise they are set to
        // null, so an inactive joint keeps no pointer to a body record.
        const bool active = a && b && a != b && a->wanted && b->wanted;
        if (!active) a = b = nullptr;
        if (active == j.active && a == j.a && b == j.b) continue;
        // Old ends as well as new ones: the group losing the link has to split, and the ones
        // gaining it have to merge.
        for (BodyRec* r : {j.a, j.b, a, b})
            if (r && r->group) r->group->dirty = true;
        j.a = a;
        j.b = b;
        j.active = active;
        jointsChanged_ = true;
    }
    if (!jointsChanged_) return;
    jointsChanged_ = false;
    regroup_ = true;
    for (auto& b : bodies_) b->joints.clear();
    for (auto& j : joints_)
        if (j->active) {
            j->a->joints.push_back(j.get());
            j->b->joints.push_back(j.get());
        }
}

// ---- moved by code ---------------------------------------------------------------------------

// A member moved by code takes its whole rigid group along, so the group keeps its shape.
// Groups are looked at in their order, members in theirs, as Box2D must see the same moves.
void World::ApplyTeleports() {
    bool any = false;
    for (BodyRec* r : movedBodies_)
        if (r->rb && r->moved && r->group) {
            r->group->moved = true;
            any = true;
        }
    if (any)
        for (auto& g : groups_) {
            if (!g->moved) continue;
            g->moved = false;
            BodyRec* moved = nullptr;
            Pose2D now;
            for (BodyRec* r : g->members) {
                if (!r->rb || !r->moved) continue;
                // The last written pose is copied before ReadMember runs. A transform that was
                // touched but still reads the same is passed over, and the first member found to
                // differ decides where the group goes.
                const Pose2D before = r->written;
                now = ReadMember(*r);
                if (!SamePose(now, before)) {
                    moved = r;
                    break;
                }
            }
            if (!moved) continue;
            // A member's pose is the body's pose times its local one, so the body's is found by
            // undoing local. A member at local (1, 0) moved to (5, 2) without a turn puts the body
            // at (4, 2), and one at local (-1, 0) is then written to (3, 2).
            const b2Transform body = b2Mul(ToXf(now), Inverse(moved->local));
            g->body->SetTransform(body.p, body.q.GetAngle());
            // SetTransform does not wake a body, and a sleeping group would hang where it was put.
            g->body->SetAwake(true);
            for (BodyRec* r : g->members) {
                if (!r->rb || r == moved) continue;
                const b2Transform x = b2Mul(body, r->local);
                WriteMember(*r, Pose2D{x.p, x.q.GetAngle(), r->written.z});
            }
        }
    // Those still marked (out of a group, or behind the member that moved theirs) wait.
    movedBodies_.erase(std::remove_if(movedBodies_.begin(), movedBodies_.end(),
                                      [](const BodyRec* r) { return !r->rb || !r->moved; }),
                       movedBodies_.end());

    if (!staticMoved_) return;
    staticMoved_ = false;
    for (auto& up : colliders_) {
        ColliderRec& c = *up;
        if (!c.poseDirty) continue;
        c.poseDirty = false;
        if (!c.staticBody || !c.collider) continue;
        const Pose2D now = ReadPose(c.collider->transform());
        if (SamePose(now, c.staticPose)) continue;
        c.staticBody->SetTransform(now.p, now.angle);
        c.staticPose = now;
    }
}

// ---- rigid groups ----------------------------------------------------------------------------

void World::Regroup() {
    // Collects the bodies touched by a change, saves their motion, destroys their old groups and
    // builds new ones along the joints. Groups that no change reaches keep their Box2D bodies, and
    // so their contacts and velocities.
    regroup_ = false;
    fixturesDirty_ = true;
    std::vector<BodyRec*> seeds;
    ++visitStamp_;
    auto push = [&](BodyRec* r) {
        if (r->visit == visitStamp_) return;
        r->visit = visitStamp_;
        seeds.push_back(r);
    };
    for (auto& g : groups_)
        if (g->dirty)
            for (BodyRec* r : g->members) push(r);
    for (auto& b : bodies_)
        if (b->wanted && !b->group) push(b.get());
    if (seeds.empty()) return;

    // A joint from a changed group into an unchanged one merges them: rebuild both.
    for (size_t i = 0; i < seeds.size(); ++i) {
        BodyRec* r = seeds[i];
        if (!r->wanted) continue;
        for (JointRec* j : r->joints) {
            BodyRec* o = j->a == r ? j->b : j->a;
            if (o->group && !o->group->dirty) {
                o->group->dirty = true;
                for (BodyRec* m : o->group->members) push(m);
            }
            push(o);
        }
    }

    // Carry each member's own motion into its new group.
    for (BodyRec* r : seeds) {
        // Velocities are read off the old Box2D body, so this has to come before DestroyGroup. A
        // body without a group keeps what its record holds, and stop is applied last to win over
        // the copied motion.
        if (r->group && r->rb) {
            r->velocity = Velocity(*r);
            r->angularVelocity = r->group->body->GetAngularVelocity();
        }
        if (r->stop) {
            r->velocity.SetZero();
            r->angularVelocity = 0.f;
            r->stop = false;
        }
    }
    for (auto& g : groups_)
        if (g->dirty) DestroyGroup(g.get());
    groups_.erase(std::remove_if(groups_.begin(), groups_.end(),
                                 [](const auto& g) { return g->body == nullptr; }),
                  groups_.end());

    // A fresh stamp clears the marks of the walk above at once, so having been a seed does not
    // count as already being in a new group.
    ++visitStamp_;
    std::vector<BodyRec*> members;
    for (BodyRec* s : seeds) {
        // Seeds that no longer take part stay without a group. The others start one unless an
        // earlier seed already reached them: with joints A-B and B-C, A gathers all three, and B
        // and C are skipped.
        if (!s->wanted || s->visit == visitStamp_) continue;
        members.clear();
        s->visit = visitStamp_;
        members.push_back(s);
        for (size_t i = 0; i < members.size(); ++i)
            for (JointRec* j : members[i]->joints) {
                BodyRec* o = j->a == members[i] ? j->b : j->a;
                if (o->visit == visitStamp_) continue;
                o->visit = visitStamp_;
                members.push_back(o);
            }
        BuildGroup(members);
    }

    writeOrder_.clear();
    for (auto& g : groups_)
        writeOrder_.insert(writeOrder_.end(), g->members.begin(), g->members.end());
    // Parents come before children, so writing a parent does not shift a child that was already
    // placed; the stable sort keeps the order of the groups at equal depth.
    std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                     [](const BodyRec* a, const BodyRec* b) { return a->depth < b->depth; });
}

void World::DestroyGroup(Group* g) {
    // DestroyBody frees the fixtures along with the body, so the colliders drop their pointers
    // first. The null body is then the mark by which Regroup removes the group.
    for (b2Fixture* f = g->body->GetFixtureList(); f; f = f->GetNext()) {
        ColliderRec* c = RecOf(f);
        c->fixtures.clear();
        c->inWorld = false;
    }
    world_.DestroyBody(g->body);
    g->body = nullptr;
    for (BodyRec* r : g->members)
        if (r->group == g) r->group = nullptr;
}

void World::BuildGroup(std::vector<BodyRec*>& members) {
    std::vector<Pose2D> poses;
    for (BodyRec* r : members) r->depth = Depth(r->rb->transform());
    // Sorting by depth and then id makes the result independent of the order in which the joints
    // were walked. The first member gives the body its position and angle.
    std::sort(members.begin(), members.end(), [](const BodyRec* a, const BodyRec* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->id < b->id;
    });
    bool kinematic = false;
    for (BodyRec* r : members) {
        poses.push_back(ReadMember(*r));
        kinematic = kinematic || r->type == RigidbodyType2D::Kinematic;
    }

    auto g = std::make_unique<Group>();
    g->kinematic = kinematic;
    g->members = members;
    b2BodyDef def;
    def.type = kinematic ? b2_kinematicBody : b2_dynamicBody;
    def.position = poses[0].p;
    def.angle = poses[0].angle;
    g->body = world_.CreateBody(&def);
    const b2Transform bodyXf = g->body->GetTransform();
    for (size_t i = 0; i < members.size(); ++i) {
        BodyRec* r = members[i];
        r->group = g.get();
        r->local = b2MulT(bodyXf, ToXf(poses[i]));
        CreateFixtures(*g, *r);
        r->collidersDirty = false;
    }
    // Needed before the velocities below: it fills massShare and inertia, and for a dynamic group
    // sets the centre of mass that GetWorldCenter returns.
    UpdateMass(*g);

    b2Body* body = g->body;
    if (kinematic) {
        // A kinematic member drives the group with its own motion.
        const BodyRec* k = *std::find_if(members.begin(), members.end(), [](const BodyRec* r) {
            return r->type == RigidbodyType2D::Kinematic;
        });
        const float w = k->angularVelocity;
        const b2Vec2 at = b2Mul(bodyXf, k->local.p);
        // The velocity is carried from the member to the body's origin: with w = 2, a member
        // spinning in place at (1, 0) and the origin at (0, 0), the origin moves at (0, -2).
        body->SetLinearVelocity(k->velocity + b2Cross(w, body->GetPosition() - at));
        body->SetAngularVelocity(w);
    } else {
        // Momentum and angular momentum of the members, about the group's centre of mass.
        const b2Vec2 c = body->GetWorldCenter();
        float m = 0.f, inertia = 0.f, spin = 0.f, wSum = 0.f;
        b2Vec2 p(0.f, 0.f);
        for (BodyRec* r : members) {
            p += r->massShare * r->velocity;
            m += r->massShare;
        }
        const b2Vec2 v = m > 0.f ? (1.f / m) * p : b2Vec2(0.f, 0.f);
        for (BodyRec* r : members) {
            const b2Vec2 d = b2Mul(bodyXf, r->centre) - c;
            inertia += r->inertia + r->massShare * b2Dot(d, d);
            // Own spin plus the turning that comes from moving relative to the group's mean
            // velocity at distance d; v is taken off so that shared motion adds no turn.
            spin += r->inertia * r->angularVelocity + r->massShare * b2Cross(d, r->velocity - v);
            wSum += r->massShare * r->angularVelocity;
        }
        body->SetLinearVelocity(v);
        // With next to no inertia, as for a single body without solid shapes, the division would
        // blow up, so the mean of the angular velocities weighted by mass is used.
        body->SetAngularVelocity(inertia > 1e-9f ? spin / inertia : (m > 0.f ? wSum / m : 0.f));
    }
    groups_.push_back(std::move(g));
}

void World::CreateFixtures(Group& g, BodyRec& r) {
    r.area = 0.f;
    b2Vec2 moment(0.f, 0.f);
    float inertiaAtOrigin = 0.f;
    const b2Transform bodyXf = g.body->GetTransform();
    for (ColliderRec* c : r.colliders) {
        if (!c->collider || !c->wanted) continue;
        scratchShapes_.clear();
        BuildShapes(*c->collider, ColliderToBody(*c->collider, bodyXf), scratchShapes_);
        for (const ShapePiece& s : scratchShapes_) {
            b2FixtureDef fd;
            fd.shape = &s.shape();
            fd.density = 0.f;  // mass data is set per group
            fd.friction = std::max(c->collider->friction(), 0.f);
            fd.restitution = std::max(c->collider->bounciness(), 0.f);
            fd.isSensor = c->collider->isTrigger();
            fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
            c->fixtures.push_back(g.body->CreateFixture(&fd));
            if (fd.isSensor) continue;
            b2MassData md;
            s.shape().ComputeMass(&md, s.weight);
            r.area += md.mass;
            moment += md.mass * md.center;
            inertiaAtOrigin += md.I;
        }
        c->inWorld = true;
        c->layer = *c->layerOf;
    }
    if (r.area > 1e-9f) {
        r.centre = (1.f / r.area) * moment;
        // The sums are about the body's origin; this shifts the inertia to the centre. A unit
        // square centred at (2, 0) has 4 + 1/6 about the origin and 1/6 left. Rounding could push
        // the result below 0, which the clamp stops.
        r.areaInertia = std::max(inertiaAtOrigin - r.area * b2Dot(r.centre, r.centre), 0.f);
    } else {
        r.centre = r.local.p;  // a body without solid shapes is a point mass at its origin
        r.areaInertia = 0.f;
    }
    g.massDirty = true;
}

void World::DestroyFixtures(ColliderRec& c) {
    for (b2Fixture* f : c.fixtures) f->GetBody()->DestroyFixture(f);
    c.fixtures.clear();
    c.inWorld = false;
    if (c.staticBody) {
        world_.DestroyBody(c.staticBody);
        c.staticBody = nullptr;
    }
}

void World::UpdateMass(Group& g) {
    g.massDirty = false;
    float m = 0.f, drag = 0.f, angularDrag = 0.f, gravity = 0.f;
    b2Vec2 moment(0.f, 0.f);
    for (BodyRec* r : g.members) {
        // The lower limit keeps m above 0 for the divisions below, even with a mass of 0 or less.
        r->massShare = std::max(r->mass, 1e-4f);
        // Spreads the mass evenly over the area: mass 6 on a unit square, whose areaInertia is
        // 1/6, gives 1.
        r->inertia = r->area > 0.f ? r->massShare * r->areaInertia / r->area : 0.f;
        m += r->massShare;
        moment += r->massShare * r->centre;
        drag += r->massShare * r->drag;
        angularDrag += r->massShare * r->angularDrag;
        gravity += r->massShare * r->gravityScale;
    }
    b2Body* body = g.body;
    body->SetLinearDamping(std::max(drag / m, 0.f));
    body->SetAngularDamping(std::max(angularDrag / m, 0.f));
    body->SetGravityScale(gravity / m);
    if (g.kinematic) return;
    b2MassData md;
    md.mass = m;
    md.center = (1.f / m) * moment;
    float inertia = 0.f;
    for (BodyRec* r : g.members) {
        const b2Vec2 d = r->centre - md.center;
        inertia += r->inertia + r->massShare * b2Dot(d, d);
    }
    // SetMassData expects inertia about the body's origin and takes the shift to the centre off
    // again itself, hence the term added here.
    md.I = inertia + m * b2Dot(md.center, md.center);
    body->SetMassData(&md);
}

// Colliders edited, added or removed on a body whose group stays as it is.
void World::RefreshFixtures() {
    fixturesDirty_ = false;
    for (auto& g : groups_) {
        for (BodyRec* r : g->members) {
            if (!r->collidersDirty) continue;
            r->collidersDirty = false;
            // CreateFixtures totals the body's area and centre from zero, so its colliders that
            // did not change are taken down and built again too.
            for (ColliderRec* c : r->colliders)
                for (b2Fixture* f : c->fixtures) g->body->DestroyFixture(f);
            for (ColliderRec* c : r->colliders) c->fixtures.clear();
            CreateFixtures(*g, *r);
        }
        if (g->massDirty) UpdateMass(*g);
    }
    for (auto& up : colliders_) {
        ColliderRec& c = *up;
        if (!c.collider || c.owner) continue;
        if (c.wanted && (c.shapeDirty || !c.staticBody)) RebuildStatic(c);
        if (!c.wanted && c.staticBody) DestroyFixtures(c);
        c.shapeDirty = false;
    }
}

void World::RebuildStatic(ColliderRec& c) {
    DestroyFixtures(c);
    // The pose is kept for ApplyTeleports to compare with. Shapes are built relative to it, so a
    // later move needs SetTransform and no new shapes.
    c.staticPose = ReadPose(c.collider->transform());
    c.poseDirty = false;
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = c.staticPose.p;
    def.angle = c.staticPose.angle;
    c.staticBody = world_.CreateBody(&def);
    scratchShapes_.clear();
    BuildShapes(*c.collider, ColliderToBody(*c.collider, c.staticBody->GetTransform()),
                scratchShapes_);
    for (const ShapePiece& s : scratchShapes_) {
        b2FixtureDef fd;
        fd.shape = &s.shape();
        fd.friction = std::max(c.collider->friction(), 0.f);
        fd.restitution = std::max(c.collider->bounciness(), 0.f);
        fd.isSensor = c.collider->isTrigger();
        fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        c.fixtures.push_back(c.staticBody->CreateFixture(&fd));
    }
    c.layer = *c.layerOf;
    c.inWorld = true;
}

// Frees the records of components that have gone.
void World::Collect() {
    collect_ = false;
    // These lists hold bare pointers to the records in bodies_, so their entries go before the
    // records are freed below.
    movedBodies_.erase(std::remove_if(movedBodies_.begin(), movedBodies_.end(),
                                      [](const BodyRec* r) { return !r->rb; }),
                       movedBodies_.end());
    forced_.erase(
        std::remove_if(forced_.begin(), forced_.end(), [](const BodyRec* r) { return !r->rb; }),
        forced_.end());
    writeOrder_.erase(std::remove_if(writeOrder_.begin(), writeOrder_.end(),
                                     [](const BodyRec* r) { return !r->rb; }),
                      writeOrder_.end());
    // A group still lists its members by pointer, so a record waits until Regroup has taken it
    // out.
    bodies_.erase(std::remove_if(bodies_.begin(), bodies_.end(),
                                 [](const auto& r) { return !r->rb && !r->group; }),
                  bodies_.end());
    // Fixtures point back at the record through their user data, so it stays until none is left.
    colliders_.erase(
        std::remove_if(colliders_.begin(), colliders_.end(),
                       [](const auto& c) { return !c->collider && c->fixtures.empty(); }),
        colliders_.end());
    // An active joint is still listed on its two bodies; SyncJoints has to drop it first.
    joints_.erase(std::remove_if(joints_.begin(), joints_.end(),
                                 [](const auto& j) { return !j->joint && !j->active; }),
                  joints_.end());
    // A record whose group or fixtures outlast this step goes at a later one.
    collect_ = std::any_of(bodies_.begin(), bodies_.end(), [](const auto& r) { return !r->rb; }) ||
               std::any_of(colliders_.begin(), colliders_.end(),
                           [](const auto& c) { return !c->collider; }) ||
               std::any_of(joints_.begin(), joints_.end(), [](const auto& j) { return !j->joint; });
}

}  // namespace mv::detail
