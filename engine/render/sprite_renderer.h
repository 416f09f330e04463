#pragma once
// A flat picture in the object's xy plane, centred on it. Sprites are textures by name: the
// built-in "white", "circle", "roundrect", "ring", "star", "heart" and "triangle", or
// <assets>/Sprites/<name>.png.

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <string>

namespace mv {

class SpriteRenderer : public Component {
public:
    std::string sprite = "white";
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    Vec2 size{1.f, 1.f};  // world units before the object's scale
    // Higher orders draw over lower ones; equal orders draw far to near.
    int sortingOrder = 0;
};

}  // namespace mv
