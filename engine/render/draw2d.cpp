#include "engine/render/draw2d.h"

#include <algorithm>

namespace mv {

OverlayDrawList& OverlayDrawList::Current() {
    // One list for the process: there is one window, and the UI and the renderer run on the
    // main thread.
    static OverlayDrawList list;
    return list;
}

int SliceQuad(Vec2 min, Vec2 max, float border, SlicePiece (&out)[9]) {
    const Vec2 size = max - min;
    if (size.x <= 0.f || size.y <= 0.f) return 0;
    const float bx = std::min(border, size.x * 0.5f), by = std::min(border, size.y * 0.5f);
    const float xs[4] = {min.x, min.x + bx, max.x - bx, max.x};
    const float ys[4] = {max.y, max.y - by, min.y + by, min.y};  // top row first, as v runs
    const float uv[4] = {0.f, kSliceUv, 1.f - kSliceUv, 1.f};
    int n = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (xs[col + 1] <= xs[col] || ys[row] <= ys[row + 1]) continue;  // a capped middle
            out[n++] = {{xs[col], ys[row + 1]},
                        {xs[col + 1], ys[row]},
                        {uv[col], uv[row]},
                        {uv[col + 1], uv[row + 1]}};
        }
    return n;
}

}  // namespace mv
