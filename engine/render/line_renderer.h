#pragma once
// A strip through a list of points, facing the camera, its width going from startWidth to
// endWidth along the line and kept through bends. Points are world positions, or local to the
// object without useWorldSpace.

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <string>
#include <vector>

namespace mv {

class LineRenderer : public Component {
public:
    std::vector<Vec3> positions;
    float startWidth = 0.1f;  // world units
    float endWidth = 0.1f;
    Color color = Color::White();
    bool useWorldSpace = true;
    int sortingOrder = 0;
    // Sprite names: the picture across the strip (its left edge on one side of the line, its
    // right on the other) and, when set, the round cap drawn at both ends and sharp bends, so
    // a single point shows as a dot.
    std::string sprite = "white";
    std::string capSprite;

    int positionCount() const { return static_cast<int>(positions.size()); }
    // Growing adds points at the origin; shrinking drops the last ones.
    void SetPositionCount(int n) { positions.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
    // Out-of-range indices are ignored, like a write past the end would not be.
    void SetPosition(int i, const Vec3& p) {
        if (i >= 0 && i < positionCount()) positions[i] = p;
    }
    Vec3 GetPosition(int i) const {
        return i >= 0 && i < positionCount() ? positions[i] : Vec3(0.f);
    }
    void SetPositions(std::vector<Vec3> points) { positions = std::move(points); }
};

}  // namespace mv
