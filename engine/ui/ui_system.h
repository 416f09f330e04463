#pragma once
// The UI's part in the frame. Add it to the engine after the input system, so that in
// BeginFrame the pointer of this frame is already sampled:
//   BeginFrame  lays the canvases out, finds what the pointer is over (the answer that
//               EventSystem::IsPointerOverGameObject gives all frame, taken before any handler
//               could hide or move things), and delivers presses, drags, releases and clicks;
//   Render      lays out again (the frame's updates moved things) and fills the overlay draw
//               list in drawing order.
// Layout and hit tests need no GL: the screen size comes from Screen (540 × 960 until known).

#include "engine/core/engine.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_layout.h"

#include <optional>
#include <string>

namespace mv {

class RenderSystem;

class UiSystem : public EngineSystem {
public:
    explicit UiSystem(Engine& engine) : engine_(engine) {}

    void BeginFrame() override;
    void Render() override;

    // Lays out for the current screen and returns the pass (for tools and tests).
    const UiLayout& Layout();
    const UiLayout& lastLayout() const { return layout_; }
    // Fills a draw list from a fresh layout.
    void BuildDrawList(OverlayDrawList& list);

    // What the pointer was over when this frame's input was handled.
    GameObject* pointerOver() const { return pointerOver_.Get(); }
    Selectable* selected() const { return selected_.Get(); }

private:
    Engine& engine_;
    const RenderSystem* render_ = nullptr;
    UiLayout layout_;
    Ref<GameObject> pointerOver_;
    Ref<Selectable> pressed_;   // the control the held press began on
    Ref<Selectable> selected_;  // the control last pressed (the focused input field)
};

// The control that handles a press on this object: the nearest enabled control on it or above
// it, up to its canvas.
Selectable* FindPointerHandler(GameObject* hit);

struct EventSystem {
    // True when the pointer is over an active UI element that takes pointer hits (the topmost
    // graphic with raycastTarget, not under a canvas group that blocks no hits). The answer is
    // this frame's, taken when the UI handled the input. The pointer id is accepted for the
    // touch form of the question; there is one pointer.
    static bool IsPointerOverGameObject(int pointerId = -1);
    // The topmost element taking pointer hits at a screen point, laid out now; null when none.
    static GameObject* RaycastAt(Vec2 pixels);
};

// Where a UI element is on screen and whether a click at its centre would reach it.
struct UiElementLocation {
    bool found = false;       // an active object on a canvas
    Vec2 center{0.f};         // pixels, bottom left
    Vec2 min{0.f}, max{0.f};  // the screen box around its (possibly turned) rectangle
    bool clickable = false;   // active, interactable, and the topmost hit at its centre
    std::string why;          // why it cannot take a click
};
UiElementLocation LocateUiElement(GameObject* object);
// By scene path from a root ("Canvas/DrawLayer/FightBtn"), inactive objects included, so the
// answer can say "inactive" rather than "not found".
UiElementLocation LocateUiElement(Engine& engine, const std::string& path);
// For scripted clicks: the centre to click, or none with the reason.
std::optional<Vec2> LocateClickTarget(const std::string& path, std::string& why);

}  // namespace mv
