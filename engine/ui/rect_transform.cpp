/*
 * Resolves anchors, pivot and size against a parent rectangle.
 */
#include "engine/ui/rect_transform.h"

namespace mv {

RectTransform::Placement RectTransform::Place(Vec2 parentMin, Vec2 parentMax) const {
    const Vec2 parentSize = parentMax - parentMin;
    const Vec2 lo = parentMin + anchorMin * parentSize;
    const Vec2 hi = parentMin + anchorMax * parentSize;
    const Vec2 size = (hi - lo) + sizeDelta;
    Placement p;
    // For a parent spanning 0 to 1000, the defaults give pivot 500 and corners -50 and 50.
    p.pivotInParent = lo + (hi - lo) * pivot + anchoredPosition;
    p.rectMin = -pivot * size;
    p.rectMax = (Vec2(1.f) - pivot) * size;
    return p;
}

}  // namespace mv
