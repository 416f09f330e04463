/*
 * Derives the canvas scale from the screen size, with fallbacks for unusable sizes.
 */
#include "engine/ui/canvas.h"

#include "engine/input/input.h"

#include <algorithm>

namespace mv {

float Canvas::ScaleFor(Vec2 screen) const {
    if (referenceResolution.x <= 0.f || referenceResolution.y <= 0.f) return 1.f;
    // The tighter axis decides: 1080 × 1080 pixels give min(1, 0.5625) = 0.5625.
    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
}

float Canvas::scaleFactor() const {
    return ScaleFor(UiScreenSize());
}

Vec2 UiScreenSize() {
    const int w = Screen::width(), h = Screen::height();
    if (w <= 0 || h <= 0) return {540.f, 960.f};
    return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace mv
