#pragma once
// The plane strokes are drawn in (z = Draw::kStrokeDepth) as a camera shows it: where a screen
// pixel meets it, and where a point of it shows on screen. The drawing reads the pointer through
// the one and the built-in player, scripted runs and the browser page aim the pointer through
// the other, so a stroke given in world units lands where it was meant to.
//
// The depth is measured from the camera along z, which holds for the flat drawing view and any
// camera that looks straight down z.

#include "engine/core/math.h"

#include <optional>

namespace mv {

class Camera;

// Pixels, origin at the bottom left, to world units on the stroke plane (x, y).
Vec2 ScreenToStrokePlane(const Camera& camera, Vec2 pixels);
// World units on the stroke plane to pixels.
Vec2 StrokePlaneToScreen(const Camera& camera, Vec2 world);
// Through the main camera; none when there is no main camera.
std::optional<Vec2> StrokePlaneToScreen(Vec2 world);

}  // namespace mv
