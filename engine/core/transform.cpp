/*
 * Converts between local and world poses along the parent chain and keeps the hierarchy's links
 * and watcher counts in step. World setters convert into the parent's space, store local values
 * and then call Changed, which bumps the version and tells watchers. World matrices are cached and
 * checked by version and stamp on each read, so a change need not visit descendants to invalidate
 * them. A pose held back by a watcher is resolved before it is read or partly overwritten.
 */
#include "engine/core/transform.h"

#include "engine/core/game_object.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace mv {

Mat4 Transform::localMatrix() const {
    Resolve();
    // A point is scaled first, then rotated, then moved.
    Mat4 m = glm::translate(Mat4(1.f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

namespace {
uint64_t lastWorldStamp = 0;
}  // namespace

const Mat4& Transform::WorldMatrix() const {
    // This call must come before the parent's stamp is read, since it may recompute the parent's
    // matrix and give it a new stamp.
    const Mat4* parentWorld = parent_ ? &parent_->WorldMatrix() : nullptr;
    const uint64_t parentStamp = parent_ ? parent_->worldStamp_ : 0;
    if (worldStamp_ != 0 && worldVersion_ == version_ && worldParent_ == parent_ &&
        worldParentStamp_ == parentStamp)
        return world_;
    world_ = parentWorld ? *parentWorld * localMatrix() : localMatrix();
    worldVersion_ = version_;
    worldParent_ = parent_;
    worldParentStamp_ = parentStamp;
    // Incremented before use, so the first stamp is 1 and 0 keeps meaning never computed.
    worldStamp_ = ++lastWorldStamp;
    return world_;
}

Vec3 Transform::position() const {
    Resolve();
    return parent_ ? Vec3(parent_->WorldMatrix() * Vec4(localPosition_, 1.f)) : localPosition_;
}

Quat Transform::rotation() const {
    Resolve();
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

// Multiplies component by component and ignores rotation, so skew from a rotated child under an
// unevenly scaled parent does not show here.
Vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vec3& p) {
    Resolve();
    localPosition_ = parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1.f)) : p;
    Changed();
}

void Transform::SetRotation(const Quat& q) {
    Resolve();
    // Removes the parent's rotation from the left: with the parent at 90 degrees about y and q at
    // 120, the local rotation is 30.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    Changed();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    // Both held-back values are about to be replaced, so the watcher is not asked for them.
    pending_ = false;
    if (!parent_) {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    } else {
        localPosition_ = Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1.f));
        localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
    }
    Changed();
}

void Transform::SetWatcher(TransformWatcher* watcher) {
    Resolve();  // only the watcher knows the pose it held back
    pending_ = false;
    // 1 when watching starts, -1 when it stops, 0 when one watcher replaces another and the counts
    // up the chain stay right.
    const int delta = (watcher ? 1 : 0) - (watcher_ ? 1 : 0);
    watcher_ = watcher;
    if (delta != 0) AddWatched(delta);
}

void Transform::AddWatched(int n) {
    for (Transform* t = this; t; t = t->parent_) t->watchedBelow_ += n;
}

// The author is skipped at this transform only; the recursion drops it, so children report even to
// the same watcher. Subtrees with no watched transform are not entered.
void Transform::NotifyWatchers(const TransformWatcher* author) {
    if (watcher_ && watcher_ != author) watcher_->TransformChanged(*this);
    for (Transform* c : children_)
        if (c->watchedBelow_ > 0) c->NotifyWatchers();
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
    return Vec3(localToWorldMatrix() * Vec4(p, 1.f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return Vec3(worldToLocalMatrix() * Vec4(p, 1.f));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

// Takes the child's whole watched count off this transform and its parents. The child's parent_ is
// left for the caller to change.
void Transform::DetachChild(Transform* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
    if (child->watchedBelow_ > 0) AddWatched(-child->watchedBelow_);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // The world pose has to be read while the old parent is still linked.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    if (parent_) parent_->DetachChild(this);
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        if (watchedBelow_ > 0) parent_->AddWatched(watchedBelow_);
    }
    Changed();
    if (worldPositionStays) {
        SetPositionAndRotation(worldPos, worldRot);
        // A world scale of 6 under a parent scale of 2 gives a local 3. On an axis where the
        // parent's scale is 0, the world scale is kept to avoid dividing by zero.
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.f);
        localScale_ = {ps.x != 0.f ? worldScale.x / ps.x : worldScale.x,
                       ps.y != 0.f ? worldScale.y / ps.y : worldScale.y,
                       ps.z != 0.f ? worldScale.z / ps.z : worldScale.z};
    }
    owner_->OnParentChanged();
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    // Removed first, so the index counts among the other siblings: moving A to 1 in A, B, C gives
    // B, A, C. An index out of range means last.
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    if (index < 0 || index > static_cast<int>(sib.size())) index = static_cast<int>(sib.size());
    sib.insert(sib.begin() + index, this);
}

// An empty path returns this transform. At each level the first child with the name is taken
// without backtracking, so a later sibling of the same name is never searched.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->owner_->name == head) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
    }
    return const_cast<Transform*>(t);
}

}  // namespace mv
