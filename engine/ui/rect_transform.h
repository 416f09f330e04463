#pragma once
// The rectangle of a UI element, laid out inside its parent's rectangle. Units are canvas units
// (the 1080 × 1920 reference; see Canvas).
//
// The anchors are fractions of the parent's rectangle: equal anchors pin a point of the parent
// and sizeDelta is the size; spread anchors stretch with the parent and sizeDelta is added to
// the spread. anchoredPosition moves the pivot away from the anchors' pivot point. The object's
// Transform still counts on top of this: its local position is an extra offset (what animators
// move), its local scale and z rotation turn and scale the element about its pivot.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace mv {

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};  // fraction of the own rectangle that stays put
    Vec2 anchoredPosition{0.f};
    Vec2 sizeDelta{100.f, 100.f};

    // Where this element sits inside a parent rectangle given by its corners (in the parent's
    // local frame): the own rectangle's corners relative to its pivot, and the pivot's position
    // in the parent's frame.
    struct Placement {
        Vec2 pivotInParent{0.f};
        Vec2 rectMin{0.f};  // relative to the pivot
        Vec2 rectMax{0.f};
    };
    Placement Place(Vec2 parentMin, Vec2 parentMax) const;

    // Both anchors at one point of the parent, with this size.
    void SetAnchoredRect(Vec2 anchor, Vec2 position, Vec2 size) {
        anchorMin = anchorMax = anchor;
        anchoredPosition = position;
        sizeDelta = size;
    }
    // Fills the parent, inset by nothing.
    void Stretch() {
        anchorMin = Vec2(0.f);
        anchorMax = Vec2(1.f);
        anchoredPosition = Vec2(0.f);
        sizeDelta = Vec2(0.f);
    }
};

}  // namespace mv
