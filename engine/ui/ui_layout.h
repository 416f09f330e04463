#pragma once
// One layout pass over every active canvas: where each active UI object sits on screen, in
// drawing order (canvases by sortingOrder, then in creation order; within a canvas a parent
// before its children, earlier siblings before later ones). Drawing, hit tests and the locator
// all read the same pass, so what is hit is what is drawn.

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/draw2d.h"

#include <glm/mat3x3.hpp>

#include <typeinfo>
#include <vector>

namespace mv {

class Canvas;
class Component;
class Engine;
class GameObject;
class Graphic;

struct UiNode {
    GameObject* object = nullptr;
    // The object's own frame (canvas units, origin at its pivot) to screen pixels.
    glm::mat3 toScreen{1.f};
    Vec2 rectMin{0.f}, rectMax{0.f};  // its rectangle in its own frame
    float alpha = 1.f;                // product of the canvas groups above and on it
    bool blocksRaycasts = true;       // no canvas group above or on it switches hits off
    Graphic* graphic = nullptr;       // the enabled graphic it draws, if any
    int depth = 0;                    // 0 for a canvas

    // The pointer in the object's own frame; false when the element has no area (scale 0).
    bool ToLocal(Vec2 screen, Vec2& local) const;
    bool Contains(Vec2 screen) const;
    Vec2 ScreenCenter() const;
};

class UiLayout {
public:
    // Lays out every canvas of the engine for a screen of this size in pixels. Most frames change
    // nothing the layout reads, so the last pass is kept when every input it was made from is
    // still the same (the objects, their transforms, children and components, and the fields of
    // rectangles, groups, sliders and canvases).
    void Build(const Engine& engine, Vec2 screenPixels);
    const std::vector<UiNode>& nodes() const { return nodes_; }
    const UiNode* Find(const GameObject* object) const;
    // The topmost node whose graphic takes pointer hits at this point; null when none.
    const UiNode* HitAt(Vec2 screen) const;
    // Appends the graphics in drawing order.
    void Draw(OverlayDrawList& list) const;

private:
    // What one laid-out object's place was made from.
    struct Watch {
        Ref<GameObject> object;
        uint32_t transformVersion = 0;
        size_t shownChildren = 0;                         // which children were laid out, in order
        uint32_t firstComponent = 0, componentCount = 0;  // into components_
    };
    struct WatchedComponent {
        const Component* component = nullptr;
        const std::type_info* type = nullptr;
        uint8_t roles = 0;
        bool enabled = false;
        float inputs[10] = {};  // the fields its role reads
    };
    struct WatchedCanvas {
        Ref<Canvas> canvas;
        int sortingOrder = 0;
        float scale = 0.f;
    };

    void Visit(GameObject* object, const UiNode& parent, bool isCanvas);
    void WatchNode(const GameObject& object);
    bool Unchanged(const std::vector<Canvas*>& roots, Vec2 screen) const;
    std::vector<UiNode> nodes_;
    std::vector<Watch> watches_;
    std::vector<WatchedComponent> components_;
    std::vector<WatchedCanvas> canvases_;
    Vec2 screen_{-1.f};
};

}  // namespace mv
