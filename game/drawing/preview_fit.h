#pragma once
// The opponent preview of the drawing screen is a copy of the opponent at a fixed size; a boss is
// far bigger than a cart. PreviewFit, on the preview's holder, shrinks and moves the holder (the
// copy itself keeps its own placement) until the preview fits its corner of the screen.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace mv {

// The world box (x, y) around the meshes under an object; empty (min > max) without any.
struct Box2 {
    Vec2 min{1e30f}, max{-1e30f};
    bool empty() const { return min.x > max.x; }
};
Box2 MeshBounds(const GameObject& root);

// MeshBounds kept between calls: measured again only when something under the root may have
// moved (a transform's version, an object shown, hidden, added or destroyed, a component added),
// so a check every frame costs a walk over the objects, not over their meshes' world poses.
class KeptMeshBounds {
public:
    const Box2& Of(const GameObject& root);

private:
    Ref<GameObject> root_;
    uint64_t key_ = 0;
    Box2 box_;
};

class PreviewFit : public Component {
public:
    // World units: the corner the preview must stay in.
    float maxWidth = 4.6f;
    float maxHeight = 3.4f;
    float maxRight = 4.7f;
    float maxTop = 8.8f;

    bool fitted() const { return fitted_; }

    void LateUpdate() override;

private:
    bool fitted_ = false;
};

}  // namespace mv
