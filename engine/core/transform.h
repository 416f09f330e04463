#pragma once
// Position, rotation and scale of a game object, local to its parent, with world getters and
// setters. Negative scale mirrors; the direction vectors come from the rotation alone, so a
// mirrored object's right axis still points where its rotation says.

#include "engine/core/math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace mv {

class GameObject;
class Transform;

// Told whenever a watched transform or one of its parents changes, so that a system keeping
// something derived from world poses (the physics world) need not look at every transform.
class TransformWatcher {
public:
    virtual void TransformChanged(Transform& t) = 0;
    // A watcher that held back `t`'s local pose (DeferLocalPose) gives it now, through
    // ResolveLocalPose.
    virtual void ResolvePose(Transform& t) { (void)t; }

protected:
    ~TransformWatcher() = default;
};

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return owner_; }

    const Vec3& localPosition() const {
        Resolve();
        return localPosition_;
    }
    const Quat& localRotation() const {
        Resolve();
        return localRotation_;
    }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p) {
        Resolve();
        localPosition_ = p;
        Changed();
    }
    void SetLocalRotation(const Quat& q) {
        Resolve();
        localRotation_ = glm::normalize(q);
        Changed();
    }
    void SetLocalScale(const Vec3& s) {
        localScale_ = s;
        Changed();
    }
    // Both at once, one change. A watcher that makes the change itself passes itself as
    // `author`: it is not told, watched children still are.
    void SetLocalPositionAndRotation(const Vec3& p, const Quat& q,
                                     const TransformWatcher* author = nullptr) {
        pending_ = false;
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
        ChangedBy(author);
    }
    // The watcher changes the local position and rotation, counted and heard as
    // SetLocalPositionAndRotation by `author` would be, but gives the values only when something
    // first reads or changes this transform (or one below it): a physics body that moves every
    // step need not work out a pose nobody looks at.
    void DeferLocalPose(const TransformWatcher* author) {
        pending_ = true;
        ChangedBy(author);
    }
    // From the watcher's ResolvePose: the values held back.
    void ResolveLocalPose(const Vec3& p, const Quat& q) {
        pending_ = false;
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    }
    bool posePending() const { return pending_; }
    Vec3 localEulerAngles() const { return EulerFromQuat(localRotation()); }
    void SetLocalEulerAngles(const Vec3& d) {
        Resolve();
        localRotation_ = QuatFromEuler(d);
        Changed();
    }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& d) { SetRotation(QuatFromEuler(d)); }
    // Both at once, as a physics body writes them.
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }

    Mat4 localMatrix() const;
    Mat4 localToWorldMatrix() const { return WorldMatrix(); }
    Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
    void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(const Vec3& eulerDegrees) {
        SetLocalRotation(localRotation() * QuatFromEuler(eulerDegrees));
    }

    // Counts the changes of this transform's local pose, scale and parent, so that a system can
    // tell cheaply whether code has moved an object since it last looked.
    uint32_t version() const { return version_; }

    // One watcher per transform (null to stop). It hears of every change of this transform and
    // of its parents until it stops watching; it must stop before the transform goes.
    void SetWatcher(TransformWatcher* watcher);
    TransformWatcher* watcher() const { return watcher_; }

    Transform* parent() const { return parent_; }
    Transform* root();
    // Keeps the world pose unless worldPositionStays is false.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_[i]; }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    bool IsChildOf(const Transform* other) const;
    // A direct child by name, or a path of names through the children: "CoinsPanel/CoinsCaption".
    Transform* Find(std::string_view path) const;

private:
    friend class GameObject;
    friend class Engine;
    void DetachChild(Transform* child);
    void Changed() {
        ++version_;
        if (watchedBelow_ > 0) NotifyWatchers();
    }
    void ChangedBy(const TransformWatcher* author) {
        ++version_;
        if (watchedBelow_ > (author && author == watcher_ ? 1 : 0)) NotifyWatchers(author);
    }
    void Resolve() const {
        if (pending_) [[unlikely]]
            watcher_->ResolvePose(const_cast<Transform&>(*this));
    }
    void NotifyWatchers(const TransformWatcher* author = nullptr);
    void AddWatched(int n);  // to this transform and its parents
    // The world matrix, kept until this transform or one above it changes: cameras, riders and
    // the physics ask for world poses of the same few hundred objects many times a frame.
    const Mat4& WorldMatrix() const;

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0.f};
    Quat localRotation_ = QuatIdentity();
    Vec3 localScale_{1.f};
    uint32_t version_ = 0;
    TransformWatcher* watcher_ = nullptr;
    int watchedBelow_ = 0;  // watched transforms in this subtree, this one included
    bool pending_ = false;  // the watcher holds the local position and rotation back
    // WorldMatrix's cache: valid while the own version, the parent and the parent's cache stamp
    // are what they were. Stamps come from one counter, so a new parent never matches an old one.
    mutable Mat4 world_{1.f};
    mutable const Transform* worldParent_ = nullptr;
    mutable uint64_t worldParentStamp_ = 0;
    mutable uint64_t worldStamp_ = 0;  // 0: never computed
    mutable uint32_t worldVersion_ = 0;
};

}  // namespace mv
