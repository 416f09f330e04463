#include "game/drawing/stroke_plane.h"

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "game/drawing/draw.h"

#include <algorithm>

namespace mv {

Vec2 ScreenToStrokePlane(const Camera& camera, Vec2 pixels) {
    // An orthographic camera ignores the depth; a perspective one needs it in front of itself.
    const float depth = std::max(Draw::kStrokeDepth - camera.transform().position().z, 0.01f);
    return Vec2(camera.ScreenToWorldPoint(Vec3(pixels, depth)));
}

Vec2 StrokePlaneToScreen(const Camera& camera, Vec2 world) {
    return Vec2(camera.WorldToScreenPoint(Vec3(world, Draw::kStrokeDepth)));
}

std::optional<Vec2> StrokePlaneToScreen(Vec2 world) {
    const Camera* camera = Camera::main();
    if (!camera) return std::nullopt;
    return StrokePlaneToScreen(*camera, world);
}

}  // namespace mv
