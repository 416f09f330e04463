#pragma once
// What a UI element draws: images (plain or sprite rectangles, optionally filled part-way) and
// text labels. A graphic with raycastTarget set takes pointer hits over its rectangle, even
// where it is transparent; a disabled graphic neither draws nor takes hits.

#include "engine/core/component.h"
#include "engine/core/field_context.h"
#include "engine/core/math.h"
#include "engine/render/draw2d.h"

#include <string>

namespace mv {

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
};

class Image : public Graphic {
public:
    std::string sprite;  // sprite resource name; empty is a plain rectangle
    // Part shown, from the left, 0..1 (bars and gauges).
    float fillAmount = 1.f;
    // Canvas units; above 0 the sprite is sliced: the outer quarter of the picture on each side
    // keeps this size while the middle stretches (round corners on long buttons).
    float sliceBorder = 0.f;
};

// Texts are UTF-8 (Chinese labels render through the renderer's font). fontSize is in canvas
// units, so labels grow and shrink with the canvas.
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }  // labels over buttons should not steal their hits
    std::string text;
    float fontSize = 40.f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    // A rim of this colour and width (canvas units) around the glyphs, so a label reads on any
    // backdrop; none while the width is 0.
    Color outlineColor{0.f, 0.f, 0.f, 0.f};
    float outlineWidth = 0.f;

    void SetText(const std::string& t) { text = t; }
};

const char* TextAnchorName(TextAnchor a);

// Alignments by name ("MiddleCenter", "UpperLeft", ...) or by number.
template <>
struct FieldTraits<TextAnchor> {
    static nlohmann::json Save(const TextAnchor& a, FieldSaveContext&);
    static void Load(TextAnchor& a, const nlohmann::json& j, FieldLoadContext&);
    static void Copy(const TextAnchor& from, TextAnchor& to, const FieldRemap&) { to = from; }
};

}  // namespace mv
