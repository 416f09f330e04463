#pragma once
// The screen-space canvas and canvas groups.
//
// A Canvas on an object makes it the root of a UI tree drawn over every camera. Its rectangle is
// the whole screen; its units are those of the 1080 × 1920 portrait reference, scaled so the whole
// reference fits the window: scale = min(width / 1080, height / 1920). At the 9:16 shape of the
// reference both agree; a wider window gets a canvas wider than 1080 units, a taller one a canvas
// taller than 1920, so stretched layers still reach the screen's edges and nothing authored for
// the reference leaves the screen.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace mv {

class Canvas : public Component {
public:
    Vec2 referenceResolution{1080.f, 1920.f};
    // Canvases draw in this order (lower first), then in creation order. A canvas inside another
    // one lays out and draws as an element of the outer one.
    int sortingOrder = 0;

    // Canvas units to pixels for a screen of this size.
    float ScaleFor(Vec2 screenPixels) const;
    // For the current screen (Screen::width()/height(), 540 × 960 until the window is known).
    float scaleFactor() const;
};

// Fades and switches off a subtree as a whole.
class CanvasGroup : public Component {
public:
    float alpha = 1.f;           // multiplies the alpha of everything below
    bool interactable = true;    // false: buttons, sliders and fields below ignore the pointer
    bool blocksRaycasts = true;  // false: nothing below takes pointer hits
};

// The screen size UI layout works with, in pixels: the input module's, or 540 × 960 when no
// window has reported one.
Vec2 UiScreenSize();

}  // namespace mv
