#pragma once
// Inside the physics world: the records kept for bodies, colliders and joints, the rigid groups
// that Box2D sees as one body each, and the contact pairs. Only engine/physics includes this.
//
// Rigid groups. Bodies joined by fixed joints (directly or through others) are one group: one
// Box2D body with a fixture per collider of every member and mass data summed from the members.
// A group is rebuilt from its members' current poses when a joint comes or goes, a member
// enters or leaves the world or changes type; velocities carry over by momentum.
//
// Edits. Nothing is looked at every step: the components' setters, their coming and going,
// destruction marks and the transforms they watch mark what changed, and each step looks at
// those alone (and at the layers, which are the object's).
//
// Poses. A body's frame is its object's world pose as the world matrix has it: position, the
// angle of its x axis, and a mirror when the matrix has a negative determinant (the mirror is
// kept in the shapes, never in the angle).

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/physics/contacts.h"
#include "engine/physics/rigidbody2d.h"

#include <box2d/box2d.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace mv {

class Engine;
struct PhysicsSettings;
class Collider2D;
class FixedJoint2D;

namespace detail {

struct Group;
struct ColliderRec;
struct JointRec;
class World;

// An object's pose in the plane, read from its world matrix.
struct Pose2D {
    b2Vec2 p{0.f, 0.f};
    float angle = 0.f;  // radians
    float z = 0.f;
};
Pose2D ReadPose(const Transform& t);
// Writes position and angle, keeping z, the local scale and the mirror of the hierarchy.
void WritePose(Transform& t, const Pose2D& pose);
bool SamePose(const Pose2D& a, const Pose2D& b);
// The angle of the local x axis about z, radians.
float LocalAngle(const Transform& t);
inline constexpr float kPi = 3.14159265358979f;
inline float WrapPi(float a) {
    if (a >= -kPi && a <= kPi) return a;
    a = std::fmod(a + kPi, 2.f * kPi);
    if (a < 0.f) a += 2.f * kPi;
    return a - kPi;
}
float MirrorOf(const Mat4& world);  // -1 when the matrix mirrors the plane

// What the world keeps on one transform: told of every change of it or of its parents.
struct Watch final : TransformWatcher {
    World* world = nullptr;
    Transform* transform = nullptr;
    BodyRec* body = nullptr;
    std::vector<ColliderRec*> colliders;
    void TransformChanged(Transform& t) override;
    void ResolvePose(Transform& t) override;
};

struct BodyRec {
    // What the write-back of every step reads, together.
    Rigidbody2D* rb = nullptr;  // null once unregistered
    Group* group = nullptr;
    Transform* transform = nullptr;
    Watch* watch = nullptr;  // of its transform
    b2Transform local;       // pose in the group body's frame
    Pose2D written;          // the pose last written to (or read from) the object
    float localAngle = 0.f;  // its local angle then
    float parentMirror = 1.f;
    bool moved = false;          // the object or a parent has changed since then
    bool parentMoved = true;     // the cached parent matrix is out of date
    bool pendingParent = false;  // the held-back position goes through parentInverse
    Vec4 pendingAt{0.f};         // the world position its transform holds back
    Mat4 parentInverse{1.f};

    uint64_t id = 0;
    bool wanted = false;      // should be in the world, as of this step
    b2Vec2 centre{0.f, 0.f};  // own centre of mass, in the group body's frame
    float massShare = 0.f;    // mass it brings to the group
    float inertia = 0.f;      // about its own centre
    float area = 0.f;         // of its solid shapes
    float areaInertia = 0.f;  // of its solid shapes about its centre, per unit density
    RigidbodyType2D type = RigidbodyType2D::Dynamic;
    float mass = 1.f, drag = 0.f, angularDrag = 0.f, gravityScale = 1.f;
    bool stop = false;          // switched to kinematic: comes to rest
    b2Vec2 velocity{0.f, 0.f};  // before it has a group, and across rebuilds
    float angularVelocity = 0.f;
    b2Vec2 force{0.f, 0.f};  // continuous force for the next step, at its centre
    float torque = 0.f;
    bool forceQueued = false;
    bool collidersDirty = false;
    bool queued = false;  // in the list of edited bodies
    std::vector<ColliderRec*> colliders;
    std::vector<JointRec*> joints;  // active ones
    int depth = 0;
    uint32_t visit = 0;
};

struct ColliderRec {
    Collider2D* collider = nullptr;  // null once unregistered
    Ref<Collider2D> ref;
    uint64_t id = 0;
    Ref<Rigidbody2D> owner;  // nearest body in the object's parents, if any
    BodyRec* attached = nullptr;
    bool wanted = false;
    bool inWorld = false;
    int layer = 0;
    bool shapeDirty = false;  // static colliders: rebuild the body
    std::vector<float> key;   // shape as last built
    std::vector<b2Fixture*> fixtures;
    b2Body* staticBody = nullptr;  // static colliders only
    Pose2D staticPose;
    bool queued = false;         // in the list of edited colliders
    bool placementDirty = true;  // its object or a parent has changed
    bool poseDirty = false;      // static: its object or a parent has changed
    Watch* watch = nullptr;
    const int* layerOf = nullptr;      // its object's layer
    std::array<float, 6> placement{};  // lossy scale, and the place on its body when on a child
};

struct JointRec {
    FixedJoint2D* joint = nullptr;  // null once unregistered
    Ref<Rigidbody2D> own;
    BodyRec* a = nullptr;
    BodyRec* b = nullptr;
    bool active = false;
};

struct Group {
    b2Body* body = nullptr;
    std::vector<BodyRec*> members;
    bool kinematic = false;
    bool dirty = false;  // rebuild before the next step
    bool massDirty = false;
    bool moved = false;  // a member was moved by code
};

// Shapes of one collider in a body's frame. `weight` scales the shape's share of mass (the two
// end circles of a capsule count half).
struct ShapePiece {
    bool circle = false;
    b2CircleShape circleShape;
    b2PolygonShape polygonShape;
    float weight = 1.f;
    const b2Shape& shape() const {
        return circle ? static_cast<const b2Shape&>(circleShape) : polygonShape;
    }
};
// `toBody` maps the collider object's local plane into the body frame: columns c0, c1, t.
struct Affine2 {
    b2Vec2 c0{1.f, 0.f}, c1{0.f, 1.f}, t{0.f, 0.f};
    b2Vec2 operator()(b2Vec2 v) const {
        return {c0.x * v.x + c1.x * v.y + t.x, c0.y * v.x + c1.y * v.y + t.y};
    }
};
Affine2 ColliderToBody(const Collider2D& c, const b2Transform& body);
void BuildShapes(const Collider2D& c, const Affine2& toBody, std::vector<ShapePiece>& out);

enum class EventKind { Enter, Stay, Exit };

// Who touches whom, as a pair of colliders began touching; and what each side is handed, kept
// for the pair's life, so that its handles are not copied again for every event.
struct ContactSides {
    bool trigger = false;
    Ref<Collider2D> collider[2];
    Ref<Rigidbody2D> body[2];
    Collision2D handed[2];
    bool filled[2] = {false, false};
};
// How they touch, as of one event.
struct ContactDetails {
    b2Vec2 relativeVelocity{0.f, 0.f};  // side 1's velocity minus side 0's
    int pointCount = 0;
    b2Vec2 points[2];
    float separations[2] = {0.f, 0.f};
    b2Vec2 normal{0.f, 0.f};  // from side 0 towards side 1
};
struct ContactEvent {
    EventKind kind = EventKind::Enter;
    ContactSides* sides = nullptr;  // the pair's, kept until the step's events are out
    ContactDetails details;
};

struct LayerTable;

class World : public b2ContactListener, public b2ContactFilter {
public:
    explicit World(Engine& engine);
    ~World() override;

    // Marks from the components: a body's or a collider's fields were set, a joint's body.
    void MarkBody(BodyRec& r);
    void MarkCollider(ColliderRec& c);
    void MarkJoints() { jointsDirty_ = true; }
    void TransformChanged(Watch& w, Transform& t);
    // Gives a member's transform the pose WriteMember held back.
    void ResolveMember(BodyRec& r);

    BodyRec* AddBody(Rigidbody2D* rb);
    void RemoveBody(BodyRec* rec);
    ColliderRec* AddCollider(Collider2D* c);
    void RemoveCollider(ColliderRec* rec);
    JointRec* AddJoint(FixedJoint2D* j);
    void RemoveJoint(JointRec* rec);

    // One fixed step: bring the world in line with the scene, step, write poses, deliver.
    void Step(float dt);

    // Per body.
    b2Vec2 Velocity(const BodyRec& r) const;
    void SetVelocity(BodyRec& r, b2Vec2 v);
    float AngularVelocity(const BodyRec& r) const;
    void SetAngularVelocity(BodyRec& r, float w);
    b2Vec2 WorldCentre(const BodyRec& r) const;
    void AddForce(BodyRec& r, b2Vec2 f, b2Vec2 point, bool atPoint, bool impulse);
    void AddTorque(BodyRec& r, float torque, bool impulse);
    bool IsAwake(const BodyRec& r) const;

    Collider2D* OverlapPoint(b2Vec2 p, uint32_t layerMask);
    bool ColliderOverlapPoint(const ColliderRec& r, b2Vec2 p) const;

    // The engine's settings, which this world steps by.
    const PhysicsSettings& settings() const;
    int boxBodyCount() const { return world_.GetBodyCount(); }
    int touchingPairCount() const;

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

private:
    struct PairKey {
        uint64_t a, b;
        bool operator==(const PairKey&) const = default;
    };
    struct PairKeyHash {
        size_t operator()(const PairKey& k) const { return k.a * 1000003u ^ k.b; }
    };
    struct Pair {
        PairKey key;
        std::vector<b2Contact*> contacts;
        bool reported = false;
        ContactSides sides;
        ContactDetails begin;  // as the first contact began
    };

    // world_sync.cpp
    void Sync();
    void SyncBodies();
    void ResolveAttachments();
    void SyncColliders();
    void SyncJoints();
    void ApplyTeleports();
    void Regroup();
    void BuildGroup(std::vector<BodyRec*>& members);
    void DestroyGroup(Group* g);
    void RefreshFixtures();
    void UpdateMass(Group& g);
    void CreateFixtures(Group& g, BodyRec& r);
    void DestroyFixtures(ColliderRec& c);
    void RebuildStatic(ColliderRec& c);
    void Collect();
    Watch* WatchOf(Transform& t);
    void Unwatch(Watch* w);
    // The pose of a member's object, read afresh; and written so that the object shows `pose`.
    Pose2D ReadMember(BodyRec& r);
    void WriteMember(BodyRec& r, const Pose2D& pose);
    // world_contacts.cpp
    void ApplyForces();
    void WriteBack();
    void CollectEvents();
    void Deliver();
    void DeliverEvents();
    void FillDetails(ContactDetails& e, b2Contact* contact, bool flipped) const;

    Engine& engine_;
    const LayerTable& layers_;  // the engine's
    b2World world_;
    uint64_t nextId_ = 1;
    std::vector<std::unique_ptr<BodyRec>> bodies_;
    std::vector<std::unique_ptr<ColliderRec>> colliders_;
    std::vector<std::unique_ptr<JointRec>> joints_;
    std::vector<std::unique_ptr<Group>> groups_;
    std::vector<BodyRec*> writeOrder_;  // parents before children
    std::vector<BodyRec*> forced_;
    bool attachmentsDirty_ = false;
    bool jointsChanged_ = false;
    bool jointsDirty_ = false;    // a joint, its body or its connected body changed
    bool regroup_ = false;        // a group is dirty or a body waits for one
    bool fixturesDirty_ = false;  // fixtures or mass data to refresh
    bool staticMoved_ = false;    // a static collider's object moved
    bool collect_ = false;        // records of gone components to free
    std::vector<BodyRec*> editedBodies_;
    std::vector<ColliderRec*> editedColliders_;
    std::vector<BodyRec*> movedBodies_;  // moved by code (or carried by a parent)
    std::unordered_map<Transform*, std::unique_ptr<Watch>> watches_;
    uint64_t destroyMarks_ = 0;
    uint64_t matrixVersion_ = 0;
    uint32_t visitStamp_ = 0;
    std::vector<float> scratchKey_;
    std::vector<ShapePiece> scratchShapes_;

    uint64_t nextPairSeq_ = 1;
    std::map<uint64_t, Pair> pairs_;  // by the order they began
    std::unordered_map<PairKey, uint64_t, PairKeyHash> pairSeq_;
    std::vector<ContactEvent> events_;
    std::vector<uint64_t> ended_;  // pairs whose Exit is in events_: dropped once delivered
};

}  // namespace detail
}  // namespace mv
