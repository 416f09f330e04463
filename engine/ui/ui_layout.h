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
    // nothing the layout reads, so the last pass is kept while every input it was made from is
    // still the same (the objects, their transforms, children and components, and the fields of
    // rectangles, groups, sliders and canvases); where one object's inputs changed, only its
    // subtree is laid out again.
    void Build(const Engine& engine, Vec2 screenPixels);
    const std::vector<UiNode>& nodes() const { return nodes_; }
    const UiNode* Find(const GameObject* object) const;
    // The topmost node whose graphic takes pointer hits at this point; null when none.
    const UiNode* HitAt(Vec2 screen) const;
    // Appends the graphics in drawing order.
    void Draw(OverlayDrawList& list) const;

private:
    // What one laid-out object's place was made from; one for each node, at the same index.
    struct Watch {
        Ref<GameObject> object;
        uint32_t transformVersion = 0;
        size_t shownChildren = 0;                         // which children were laid out, in order
        uint32_t firstComponent = 0, componentCount = 0;  // into components_
        int32_t parent = -1;                              // the parent's index; -1 for a canvas
        uint32_t end = 0;                                 // one past the last node of its subtree
        bool slider = false;  // it places its fill before the fill is laid out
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

    void Rebuild(Vec2 screen);
    // Where laying out again for a change at this index begins.
    size_t RedoStart(size_t index) const;
    // Lays the subtree at this index out again; returns the index just past it.
    size_t Redo(size_t start);
    void Visit(GameObject* object, const UiNode& parent, bool isCanvas, int32_t parentIndex);
    void WatchNode(const GameObject& object, int32_t parentIndex);
    bool CanvasesUnchanged(Vec2 screen) const;
    enum class Seen { kSame, kChanged, kGone };
    Seen Check(const Watch& w) const;
    void CompactComponents();
    std::vector<Canvas*> roots_;
    std::vector<UiNode> nodes_;
    std::vector<Watch> watches_;
    std::vector<WatchedComponent> components_;
    std::vector<WatchedCanvas> canvases_;
    Vec2 screen_{-1.f};
    // A slider whose fill lies outside its own subtree writes into another part of the pass: then
    // every change lays everything out again, as a partial pass would miss that write.
    bool foreignFill_ = false;
};

}  // namespace mv
