#include "game/drawing/preview_fit.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"

#include <algorithm>

namespace mv {

Box2 MeshBounds(const GameObject& root) {
    Box2 box;
    for (const MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>()) {
        const Transform& t = r->transform();
        // The meshes are unit shapes: half the larger scale of the x-y plane holds any turn.
        const Vec3 s = glm::abs(t.lossyScale());
        const float half = 0.5f * std::max(s.x, s.y);
        const Vec2 c(t.position());
        box.min = glm::min(box.min, c - half);
        box.max = glm::max(box.max, c + half);
    }
    return box;
}

namespace {

uint64_t Mix(uint64_t h, uint64_t v) {
    return (h ^ v) * 1099511628211u;
}

// What MeshBounds reads under an object: the active objects, their poses and their components.
uint64_t BoundsKey(const GameObject& g, uint64_t h) {
    h = Mix(h, reinterpret_cast<uintptr_t>(&g));
    h = Mix(h, g.transform().version());
    h = Mix(h, g.components().size());
    for (const Transform* child : g.transform().children()) {
        const GameObject& c = *child->gameObject();
        h = c.activeInHierarchy() ? BoundsKey(c, h) : Mix(h, reinterpret_cast<uintptr_t>(&c));
    }
    return h;
}

}  // namespace

const Box2& KeptMeshBounds::Of(const GameObject& root) {
    // A destroyed object's memory may come back as a new one: any destruction measures again.
    const uint64_t key = BoundsKey(root, Mix(14695981039346656037u, root.engine().destroyMarks()));
    if (root_.Get() != &root || key != key_) {
        root_ = Ref<GameObject>(const_cast<GameObject*>(&root));
        key_ = key;
        box_ = MeshBounds(root);
    }
    return box_;
}

void PreviewFit::LateUpdate() {
    // The level builds the preview during the controller's first frame; fit it once it is there.
    if (fitted_) return;
    const Box2 box = MeshBounds(*gameObject());
    if (box.empty()) return;
    fitted_ = true;
    Transform& t = transform();
    const Vec2 size = box.max - box.min;
    const float k =
        std::min({1.f, maxWidth / std::max(size.x, 1e-3f), maxHeight / std::max(size.y, 1e-3f)});
    // Shrinking about the holder's origin moves every point toward it by the same factor.
    const Vec3 origin = t.position();
    t.SetLocalScale(t.localScale() * k);
    const Vec2 hi = Vec2(origin) + (box.max - Vec2(origin)) * k;
    const Vec2 shift(std::min(0.f, maxRight - hi.x), std::min(0.f, maxTop - hi.y));
    t.SetPosition(origin + Vec3(shift, 0.f));
}

}  // namespace mv
