/*
 * Gives game code its handle on a body, in degrees and scene vectors, while the physics world
 * works in radians and Box2D vectors. Between OnEnable and OnDisable a world record holds the
 * motion, and calls go through it. Outside that time velocities are kept in the saved fields, and
 * property edits just change the members. Pose is read from and written to the transform.
 */
#include "engine/physics/rigidbody2d.h"

#include "engine/core/game_object.h"
#include "engine/physics/detail/world.h"
#include "engine/physics/physics_system.h"

namespace mv {

namespace {

b2Vec2 B(Vec2 v) {
    return {v.x, v.y};
}
Vec2 V(b2Vec2 v) {
    return {v.x, v.y};
}

}  // namespace

void Rigidbody2D::Edited() {
    // Only marks the body, so several edits in a row each cost little. Without a record the new
    // value simply stays in the member.
    if (rec_) system_->world().MarkBody(*rec_);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    bodyType_ = type;
    Edited();
}

void Rigidbody2D::SetMass(float mass) {
    mass_ = mass;
    Edited();
}

void Rigidbody2D::SetDrag(float drag) {
    drag_ = drag;
    Edited();
}

void Rigidbody2D::SetAngularDrag(float angularDrag) {
    angularDrag_ = angularDrag;
    Edited();
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale_ = scale;
    Edited();
}

void Rigidbody2D::SetSimulated(bool simulated) {
    simulated_ = simulated;
    Edited();
}

void Rigidbody2D::OnEnable() {
    system_ = &PhysicsSystem::Of(engine());
    rec_ = system_->world().AddBody(this);
    // Restores the motion saved at the last disable or set while disabled. The saved spin is in
    // degrees, so 180 becomes about 3.14 here.
    rec_->velocity = B(savedVelocity_);
    rec_->angularVelocity = savedAngularVelocity_ * kDeg2Rad;
}

void Rigidbody2D::OnDisable() {
    if (!rec_) return;
    // Back in the world later with the motion it had.
    savedVelocity_ = velocity();
    // Both getters read through rec_, so they must run before the record is removed and cleared.
    savedAngularVelocity_ = angularVelocity();
    system_->world().RemoveBody(rec_);
    rec_ = nullptr;
}

Vec2 Rigidbody2D::position() const {
    const Vec3 p = transform().position();
    return {p.x, p.y};
}

void Rigidbody2D::SetPosition(Vec2 p) {
    const Vec3 old = transform().position();
    // The depth is carried over, since physics works in x and y only.
    transform().SetPosition(Vec3(p.x, p.y, old.z));
}

float Rigidbody2D::rotation() const {
    // The angle last written can stand in for the transform only if the body is in a group and has
    // not been moved since; otherwise the transform is read.
    if (rec_ && rec_->group && !rec_->moved)
        return rec_->written.angle * kRad2Deg;  // nothing moved it since the last step
    return detail::ReadPose(transform()).angle * kRad2Deg;
}

void Rigidbody2D::SetRotation(float degrees) {
    // Reads the whole pose first so that writing it back changes the angle but keeps the position.
    detail::Pose2D pose = detail::ReadPose(transform());
    pose.angle = degrees * kDeg2Rad;
    detail::WritePose(transform(), pose);
}

Vec2 Rigidbody2D::velocity() const {
    return rec_ ? V(system_->world().Velocity(*rec_)) : savedVelocity_;
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    if (rec_)
        system_->world().SetVelocity(*rec_, B(v));
    else
        savedVelocity_ = v;
}

float Rigidbody2D::angularVelocity() const {
    return rec_ ? system_->world().AngularVelocity(*rec_) * kRad2Deg : savedAngularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (rec_)
        system_->world().SetAngularVelocity(*rec_, degreesPerSecond * kDeg2Rad);
    else
        savedAngularVelocity_ = degreesPerSecond;
}

Vec2 Rigidbody2D::worldCenterOfMass() const {
    return rec_ ? V(system_->world().WorldCentre(*rec_)) : position();
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    // A force on a body without a record is dropped, unlike a velocity, which is saved for later.
    // The zero point is a filler, paired with false; AddForceAtPosition passes a real point with
    // true.
    if (rec_)
        system_->world().AddForce(*rec_, B(force), b2Vec2(0.f, 0.f), false,
                                  mode == ForceMode2D::Impulse);
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode) {
    if (rec_)
        system_->world().AddForce(*rec_, B(force), B(worldPoint), true,
                                  mode == ForceMode2D::Impulse);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (rec_) system_->world().AddTorque(*rec_, torque, mode == ForceMode2D::Impulse);
}

bool Rigidbody2D::inWorld() const {
    // A record alone is not enough: an enabled body counts as in the world only once it has a
    // group.
    return rec_ && rec_->group;
}

int Rigidbody2D::groupSize() const {
    return rec_ && rec_->group ? static_cast<int>(rec_->group->members.size()) : 0;
}

bool Rigidbody2D::IsAwake() const {
    return rec_ && system_->world().IsAwake(*rec_);
}

}  // namespace mv
