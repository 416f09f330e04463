#include "engine/ui/ui_layout.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace mv {

namespace {

glm::mat3 Translate(Vec2 t) {
    glm::mat3 m(1.f);
    m[2] = glm::vec3(t, 1.f);
    return m;
}

glm::mat3 RotateScale(float degrees, Vec2 s) {
    const float r = degrees * kDeg2Rad, c = std::cos(r), si = std::sin(r);
    glm::mat3 m(1.f);
    m[0] = glm::vec3(c * s.x, si * s.x, 0.f);
    m[1] = glm::vec3(-si * s.y, c * s.y, 0.f);
    return m;
}

Vec2 Apply(const glm::mat3& m, Vec2 p) {
    const glm::vec3 r = m * glm::vec3(p, 1.f);
    return {r.x, r.y};
}

}  // namespace

bool UiNode::ToLocal(Vec2 screen, Vec2& local) const {
    const float det = toScreen[0][0] * toScreen[1][1] - toScreen[1][0] * toScreen[0][1];
    if (std::abs(det) < 1e-12f) return false;
    local = Apply(glm::inverse(toScreen), screen);
    return true;
}

bool UiNode::Contains(Vec2 screen) const {
    Vec2 p;
    if (!ToLocal(screen, p)) return false;
    return p.x >= rectMin.x && p.x <= rectMax.x && p.y >= rectMin.y && p.y <= rectMax.y;
}

Vec2 UiNode::ScreenCenter() const {
    return Apply(toScreen, (rectMin + rectMax) * 0.5f);
}

void UiLayout::Build(const Engine& engine, Vec2 screen) {
    nodes_.clear();
    std::vector<Canvas*> roots;
    for (Canvas* c : engine.FindObjectsOfType<Canvas>()) {
        if (!c->enabled()) continue;
        const Transform* up = c->transform().parent();
        while (up && !up->gameObject()->GetComponent<Canvas>()) up = up->parent();
        if (!up) roots.push_back(c);  // a canvas inside another one lays out as an element
    }
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    for (Canvas* c : roots) {
        const float s = c->ScaleFor(screen);
        if (s <= 0.f) continue;
        UiNode root;
        root.object = c->gameObject();
        root.toScreen = Translate(screen * 0.5f) * RotateScale(0.f, Vec2(s));
        root.rectMax = screen * (0.5f / s);
        root.rectMin = -root.rectMax;
        Visit(root.object, root, true);
    }
}

void UiLayout::Visit(GameObject* object, const UiNode& parent, bool isCanvas) {
    UiNode node = parent;
    node.object = object;
    node.graphic = nullptr;
    const Transform& t = object->transform();
    if (!isCanvas) {
        Vec2 pivotAt = Vec2(t.localPosition());
        if (auto* rect = object->GetComponent<RectTransform>()) {
            const RectTransform::Placement p = rect->Place(parent.rectMin, parent.rectMax);
            pivotAt += p.pivotInParent;
            node.rectMin = p.rectMin;
            node.rectMax = p.rectMax;
        }
        const Vec3 scale = t.localScale();
        node.toScreen = parent.toScreen * Translate(pivotAt) *
                        RotateScale(t.localEulerAngles().z, Vec2(scale.x, scale.y));
        node.depth = parent.depth + 1;
    }
    for (const auto& c : object->components()) {
        if (!c->enabled()) continue;
        if (auto* group = dynamic_cast<CanvasGroup*>(c.get())) {
            node.alpha *= Clamp01(group->alpha);
            node.blocksRaycasts = node.blocksRaycasts && group->blocksRaycasts;
        } else if (auto* g = dynamic_cast<Graphic*>(c.get())) {
            if (!node.graphic) node.graphic = g;
        } else if (auto* slider = dynamic_cast<Slider*>(c.get())) {
            slider->SyncFill();  // before the children, which hold the fill, are placed
        }
    }
    nodes_.push_back(node);
    for (Transform* child : t.children())
        if (GameObject* g = child->gameObject(); g->activeInHierarchy() && !g->isDestroying())
            Visit(g, node, false);  // an object being destroyed is gone for the UI at once
}

const UiNode* UiLayout::Find(const GameObject* object) const {
    for (const UiNode& n : nodes_)
        if (n.object == object) return &n;
    return nullptr;
}

const UiNode* UiLayout::HitAt(Vec2 screen) const {
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        const UiNode& n = *it;
        if (!n.graphic || !n.graphic->raycastTarget || !n.blocksRaycasts) continue;
        if (n.Contains(screen)) return &n;
    }
    return nullptr;
}

void UiLayout::Draw(OverlayDrawList& list) const {
    for (const UiNode& n : nodes_) {
        if (!n.graphic) continue;
        Color color = n.graphic->color;
        if (const auto* control = n.object->GetComponent<Selectable>()) {
            const Color tint = control->StateTint();
            color = {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
        }
        color.a *= n.alpha;
        if (color.a <= 0.f) continue;
        const Vec2 axisX(n.toScreen[0][0], n.toScreen[0][1]);
        const Vec2 axisY(n.toScreen[1][0], n.toScreen[1][1]);
        const Vec2 size = (n.rectMax - n.rectMin) * Vec2(glm::length(axisX), glm::length(axisY));
        if (size.x <= 0.f || size.y <= 0.f) continue;
        const float rotation = std::atan2(axisX.y, axisX.x) * kRad2Deg;
        if (auto* image = dynamic_cast<Image*>(n.graphic)) {
            OverlayQuad q;
            q.center = n.ScreenCenter();
            q.size = size;
            q.rotation = rotation;
            q.color = color;
            q.sprite = image->sprite;
            q.fill = Clamp01(image->fillAmount);
            q.border = image->sliceBorder * glm::length(axisY);
            list.Add(std::move(q));
        } else if (auto* text = dynamic_cast<Text*>(n.graphic)) {
            if (text->text.empty()) continue;
            OverlayText q;
            q.center = n.ScreenCenter();
            q.size = size;
            q.rotation = rotation;
            q.text = text->text;
            q.fontSize = text->fontSize * glm::length(axisY);
            q.color = color;
            q.anchor = text->alignment;
            q.wrap = text->wrap;
            list.Add(std::move(q));
        }
    }
}

}  // namespace mv
