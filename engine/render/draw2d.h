#pragma once
// The overlay draw list: what the UI (and any screen-space overlay) asks the renderer to draw
// this frame, in order, after every camera. The UI fills it during Render; the renderer draws
// and clears it. Headless runs clear it without drawing.
//
// Coordinates are pixels of the drawable, origin at the bottom left.

#include "engine/core/math.h"

#include <string>
#include <variant>
#include <vector>

namespace mv {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct OverlayQuad {
    Vec2 center{0.f};
    Vec2 size{0.f};
    float rotation = 0.f;  // degrees, counter-clockwise
    Color color;
    std::string sprite;  // sprite resource name; empty draws a plain rectangle
    // Horizontal fill from the left, 0..1 (slider fills, bars).
    float fill = 1.f;
    Vec2 clipMin{-1e9f}, clipMax{1e9f};
    // Pixels; above 0 the sprite is drawn sliced: the outer kSliceUv of the picture on each
    // side keeps this size and only the middle stretches, so rounded corners stay round on
    // long buttons. A sliced fill shrinks the whole sliced shape.
    float border = 0.f;
};

inline constexpr float kSliceUv = 0.25f;

// One piece of a sliced quad: offsets from the quad's centre (pixels, y up) and its part of the
// picture (uvMin is the top left).
struct SlicePiece {
    Vec2 min, max, uvMin, uvMax;
};

// Cuts the rectangle min..max into the up to nine pieces of a sliced sprite; `border` is capped
// at half of each side. Returns the number of pieces written.
int SliceQuad(Vec2 min, Vec2 max, float border, SlicePiece (&out)[9]);

struct OverlayText {
    Vec2 center{0.f};
    Vec2 size{0.f};  // the label's rectangle; text is laid out inside it
    float rotation = 0.f;
    std::string text;       // UTF-8
    float fontSize = 32.f;  // pixels
    Color color;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    bool wrap = true;
};

using OverlayItem = std::variant<OverlayQuad, OverlayText>;

class OverlayDrawList {
public:
    void Add(OverlayQuad quad) { items_.emplace_back(std::move(quad)); }
    void Add(OverlayText text) { items_.emplace_back(std::move(text)); }
    const std::vector<OverlayItem>& items() const { return items_; }
    void Clear() { items_.clear(); }

    // The list of the running engine's frame.
    static OverlayDrawList& Current();

private:
    std::vector<OverlayItem> items_;
};

}  // namespace mv
