#pragma once
// Text placed in the world, in the object's xy plane, laid out around the object by anchor.
// One line is characterSize × fontSize ÷ 10 world units high.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/draw2d.h"

#include <string>

namespace mv {

class TextMesh : public Component {
public:
    std::string text;  // UTF-8; "\n" breaks lines
    float fontSize = 10.f;
    float characterSize = 1.f;
    Color color = Color::White();
    TextAnchor anchor = TextAnchor::MiddleCenter;
    int sortingOrder = 0;

    float lineHeight() const { return characterSize * fontSize * 0.1f; }
};

}  // namespace mv
