/*
 * Builds ready-made UI objects from code in layers: CreateUiObject makes the object and its
 * rectangle, CreateImage and CreateText add a graphic to it, and CreateButton and CreateSlider
 * combine these into controls. Each factory returns the new object or its main component, so a
 * caller can go on adjusting it.
 */
#include "engine/ui/ui_factory.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace mv {

GameObject* CreateCanvas(Engine& engine, const std::string& name, int sortingOrder) {
    GameObject* g = engine.CreateGameObject(name);
    g->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return g;
}

GameObject* CreateUiObject(Engine& engine, const std::string& name, GameObject* parent,
                           const UiRect& rect) {
    // A null parent gives a root object.
    GameObject* g = engine.CreateGameObject(name, parent ? &parent->transform() : nullptr);
    auto* r = g->AddComponent<RectTransform>();
    r->anchorMin = rect.anchorMin;
    r->anchorMax = rect.anchorMax;
    r->pivot = rect.pivot;
    r->anchoredPosition = rect.position;
    r->sizeDelta = rect.size;
    return g;
}

Image* CreateImage(Engine& engine, const std::string& name, GameObject* parent, const UiRect& rect,
                   Color color, const std::string& sprite) {
    auto* image = CreateUiObject(engine, name, parent, rect)->AddComponent<Image>();
    image->color = color;
    image->sprite = sprite;
    return image;
}

Text* CreateText(Engine& engine, const std::string& name, GameObject* parent, const UiRect& rect,
                 const std::string& text, float fontSize, Color color) {
    auto* label = CreateUiObject(engine, name, parent, rect)->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    return label;
}

Button* CreateButton(Engine& engine, const std::string& name, GameObject* parent,
                     const UiRect& rect, const std::string& label, Color color, float fontSize) {
    Image* image = CreateImage(engine, name, parent, rect, color);
    // The button sits on the image's own object, because UiLayout::HitAt picks only nodes that
    // have a graphic.
    auto* button = image->gameObject()->AddComponent<Button>();
    if (!label.empty())
        CreateText(engine, "Text", image->gameObject(), UiRect::FullScreen(), label, fontSize);
    return button;
}

Slider* CreateSlider(Engine& engine, const std::string& name, GameObject* parent,
                     const UiRect& rect, float minValue, float maxValue, float value,
                     Color background, Color fill) {
    GameObject* root = CreateUiObject(engine, name, parent, rect);
    CreateImage(engine, "Background", root, UiRect::FullScreen(), background);
    // fillRect stays unset, so these two names matter: Slider::FindFill looks up "Fill Area/Fill".
    // The stretched rectangle matters too, as SyncFill moves only the horizontal anchors.
    GameObject* area = CreateUiObject(engine, "Fill Area", root, UiRect::FullScreen());
    CreateImage(engine, "Fill", area, UiRect::FullScreen(), fill);
    auto* slider = root->AddComponent<Slider>();
    slider->interactable = false;
    slider->minValue = minValue;
    slider->maxValue = maxValue;
    // Must follow the range and the fill: against the default range of 0 to 1 a value of 50 would
    // be cut to 1. With 0 to 100 and a value of 25, the fill's right anchor lands at 0.25.
    slider->SetValue(value);
    return slider;
}

}  // namespace mv
