#pragma once
// Building UI from code (overlays of the platform stand-ins, tools, tests): a small description
// of the rectangle handed to a factory for each kind of element.
//
//   UiRect r;
//   r.anchorMin = r.anchorMax = {0.5f, 0.f};
//   r.position = {0, 200};
//   r.size = {400, 150};
//   Button* close = CreateButton(engine, "Close", canvas, r, "关闭");

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

#include <string>

namespace mv {

struct UiRect {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0.f};           // anchoredPosition, canvas units
    Vec2 size{100.f, 100.f};      // sizeDelta
    static UiRect FullScreen() {  // stretched over the parent
        UiRect r;
        r.anchorMin = Vec2(0.f);
        r.anchorMax = Vec2(1.f);
        r.size = Vec2(0.f);
        return r;
    }
};

// A root object with a Canvas.
GameObject* CreateCanvas(Engine& engine, const std::string& name, int sortingOrder = 0);
// An object with a RectTransform under `parent`.
GameObject* CreateUiObject(Engine& engine, const std::string& name, GameObject* parent,
                           const UiRect& rect);
Image* CreateImage(Engine& engine, const std::string& name, GameObject* parent, const UiRect& rect,
                   Color color = Color::White(), const std::string& sprite = {});
Text* CreateText(Engine& engine, const std::string& name, GameObject* parent, const UiRect& rect,
                 const std::string& text, float fontSize = 40.f, Color color = Color::Black());
// An image with a button and, when `label` is not empty, a child "Text" label filling it.
Button* CreateButton(Engine& engine, const std::string& name, GameObject* parent,
                     const UiRect& rect, const std::string& label = {},
                     Color color = Color::White(), float fontSize = 40.f);
// A slider with a "Background" image and a "Fill Area/Fill" image; not interactable (a gauge).
Slider* CreateSlider(Engine& engine, const std::string& name, GameObject* parent,
                     const UiRect& rect, float minValue, float maxValue, float value,
                     Color background = Color(0.2f, 0.2f, 0.2f, 1.f),
                     Color fill = Color(0.3f, 0.8f, 0.3f, 1.f));

}  // namespace mv
