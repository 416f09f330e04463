/*
 * Routes the pointer to controls and reports where elements are on screen. Each frame the system
 * lays out into its own pass, hit tests it, climbs from the hit object to a control and sends that
 * control its press, drag, release or click; rendering later refreshes the same pass and draws
 * from it. The pressed and selected controls carry over between frames as Refs. The static queries
 * build a layout of their own, so they leave the system's pass and its pointer state alone.
 */
#include "engine/ui/ui_system.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"

#include <algorithm>

namespace mv {

namespace {

// A control that is not in the pass gets an event with just the screen point filled in. The edges
// count as inside: with a rectangle from -50 to 50, a local x of 50 still hits.
UiPointerEvent EventFor(const UiLayout& layout, Selectable* s, Vec2 screen) {
    UiPointerEvent e;
    e.screen = screen;
    if (const UiNode* n = layout.Find(s->gameObject())) {
        e.rectMin = n->rectMin;
        e.rectMax = n->rectMax;
        if (n->ToLocal(screen, e.local))
            e.inside = e.local.x >= e.rectMin.x && e.local.x <= e.rectMax.x &&
                       e.local.y >= e.rectMin.y && e.local.y <= e.rectMax.y;
    }
    return e;
}

}  // namespace

// Disabled controls are skipped and the climb goes on, but an enabled one that is not interactable
// is still returned. It therefore absorbs the press instead of letting a control above it react.
Selectable* FindPointerHandler(GameObject* hit) {
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        GameObject* g = t->gameObject();
        for (const auto& c : g->components())
            if (auto* s = KindCast<Selectable>(c.get()); s && s->enabled()) return s;
    }
    return nullptr;
}

// The reference is to the member, so a caller that keeps it sees the next pass too.
const UiLayout& UiSystem::Layout() {
    layout_.Build(engine_, UiScreenSize());
    return layout_;
}

void UiSystem::BuildDrawList(OverlayDrawList& list) {
    Layout().Draw(list);
}

void UiSystem::Render() {
    // Without a window nothing draws the list, and without a renderer nothing empties it: the
    // list is the process's, so every frame's quads would pile up for as long as it runs.
    // Systems are only ever added: the renderer, once found, stays.
    if (!render_) render_ = engine_.GetSystem<RenderSystem>();
    if (!render_ || render_->headless()) return;
    BuildDrawList(OverlayDrawList::Current());
}

void UiSystem::BeginFrame() {
    const UiLayout& layout = Layout();
    const Vec2 at = Input::mousePosition();
    const UiNode* hit = layout.HitAt(at);
    pointerOver_ = hit ? hit->object : nullptr;
    // Found before any handler runs: a handler may hide, move or destroy things.
    Ref<Selectable> handler(hit ? FindPointerHandler(hit->object) : nullptr);
    const bool down = Input::GetMouseButtonDown(0), up = Input::GetMouseButtonUp(0);

    if (down) {
        // Pressing empty space gives a null handler and so deselects as well; pressing the
        // selected control again does not. The selection is cleared first, so OnDeselect already
        // sees none.
        if (selected_ && selected_ != handler) {
            Ref<Selectable> was = selected_;
            selected_ = nullptr;
            was->OnDeselect();
        }
        // A press whose release never arrived can still be recorded here, so its held mark is
        // dropped before the new press replaces it.
        if (Selectable* old = pressed_.Get()) old->held_ = false;
        pressed_ = handler;
        selected_ = handler;
        if (Selectable* s = pressed_.Get(); s && s->IsInteractable())
            s->OnPointerDown(EventFor(layout_, s, at));
    } else if (Input::GetMouseButton(0)) {
        if (Selectable* s = pressed_.Get(); s && s->IsInteractable())
            s->OnDrag(EventFor(layout_, s, at));
    }
    // Held follows the pointer: sliding off the pressed control clears it, and sliding back while
    // the button is down sets it again.
    if (Selectable* s = pressed_.Get()) s->held_ = handler == pressed_;
    // Tested apart from the press, so a press and release within one frame still give down, up and
    // click in that order.
    if (up) {
        Ref<Selectable> began = pressed_;
        pressed_ = nullptr;
        // A pointer lost without a release (the window lost focus) is no click.
        const bool canceled =
            Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Canceled;
        if (Selectable* s = began.Get()) {
            s->held_ = false;
            s->OnPointerUp(EventFor(layout_, s, at));
            // A click needs the release over the control the press began on. The Ref and the
            // interactable state are checked again because OnPointerUp may have destroyed or
            // disabled the control.
            if (!canceled && began && began == handler && began->IsInteractable())
                began->OnPointerClick(EventFor(layout_, began.Get(), at));
        }
    }
}

bool EventSystem::IsPointerOverGameObject(int) {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return false;
    if (UiSystem* ui = engine->GetSystem<UiSystem>()) return ui->pointerOver() != nullptr;
    // Without a UI system there is no stored answer, so this lays out and tests at the moment of
    // the call.
    return RaycastAt(Input::mousePosition()) != nullptr;
}

GameObject* EventSystem::RaycastAt(Vec2 pixels) {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return nullptr;
    UiLayout layout;
    layout.Build(*engine, UiScreenSize());
    const UiNode* hit = layout.HitAt(pixels);
    // The object belongs to the engine, so the pointer stays usable after the local layout is
    // gone.
    return hit ? hit->object : nullptr;
}

UiElementLocation LocateUiElement(GameObject* object) {
    UiElementLocation out;
    if (!object) {
        out.why = "no such object";
        return out;
    }
    if (!object->activeInHierarchy()) {
        out.why = "inactive";
        return out;
    }
    UiLayout layout;
    layout.Build(object->engine(), UiScreenSize());
    const UiNode* node = layout.Find(object);
    if (!node) {
        out.why = "not on a canvas";
        return out;
    }
    out.found = true;
    out.center = node->ScreenCenter();
    out.min = out.max = out.center;
    // All four corners are needed once the element is turned: at scale 1, a 100 by 20 rectangle
    // turned by 90° has a box 20 wide and 100 high.
    for (Vec2 corner : {node->rectMin, node->rectMax, Vec2(node->rectMin.x, node->rectMax.y),
                        Vec2(node->rectMax.x, node->rectMin.y)}) {
        const glm::vec3 p = node->toScreen * glm::vec3(corner, 1.f);
        out.min = glm::min(out.min, Vec2(p.x, p.y));
        out.max = glm::max(out.max, Vec2(p.x, p.y));
    }
    // Comparing handlers rather than objects lets a label on top of a button count as the button,
    // since a click there climbs to the same control. With no control on either side, the hit
    // object must belong to this object's own subtree.
    Selectable* own = FindPointerHandler(object);
    const UiNode* hit = layout.HitAt(out.center);
    if (!hit) {
        out.why = "takes no pointer hits at its centre";
    } else if (FindPointerHandler(hit->object) != own ||
               (!own && !hit->object->transform().IsChildOf(&object->transform()))) {
        out.why = "covered by " + hit->object->name;
    } else if (own && !own->IsInteractable()) {
        out.why = "not interactable";
    } else {
        out.clickable = true;
    }
    return out;
}

// "Canvas/DrawLayer/FightBtn" splits into the root name "Canvas" and the rest
// "DrawLayer/FightBtn". Roots may share a name, so the search goes on until one of them has the
// rest of the path; the engine's own lookup is the last resort.
UiElementLocation LocateUiElement(Engine& engine, const std::string& path) {
    const size_t slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    GameObject* found = nullptr;
    for (GameObject* root : engine.RootObjects()) {
        if (root->name != rootName) continue;
        if (slash == std::string::npos) {
            found = root;
        } else if (Transform* t = root->transform().Find(path.substr(slash + 1))) {
            found = t->gameObject();
        }
        if (found) break;
    }
    if (!found) found = engine.Find(path);
    UiElementLocation out = LocateUiElement(found);
    if (!found) out.why = "no object at \"" + path + "\"";
    return out;
}

std::optional<Vec2> LocateClickTarget(const std::string& path, std::string& why) {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) {
        why = "no engine";
        return std::nullopt;
    }
    const UiElementLocation at = LocateUiElement(*engine, path);
    if (!at.clickable) {
        why = at.why;
        return std::nullopt;
    }
    return at.center;
}

}  // namespace mv
