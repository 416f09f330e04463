/*
 * Turns the enabled canvases into a flat list of placed nodes, then answers hit tests and draws
 * from it. Build collects and sorts the root canvases, and either lays them out afresh through
 * Rebuild or compares nodes with their recorded watches and lays out just the changed subtrees
 * through Redo. nodes_ and watches_ share indices and keep each parent before its children, a
 * subtree being one unbroken range. HitAt reads the list backwards and Draw forwards, so what is
 * drawn last is hit first. Build must run before either, and again once objects change, since
 * nodes hold plain pointers.
 */
#include "engine/ui/ui_layout.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/data/text_catalogue.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace mv {

namespace {

glm::mat3 Translate(Vec2 t) {
    glm::mat3 m(1.f);
    m[2] = glm::vec3(t, 1.f);
    return m;
}

// The columns are the turned axes, each stretched by its own scale. At 90 degrees with scale (2,
// 1) they are (0, 2) and (-1, 0), so the local point (1, 0) lands on (0, 2).
glm::mat3 RotateScale(float degrees, Vec2 s) {
    const float r = degrees * kDeg2Rad;
    // Most elements are not turned: skip the trigonometry, whose answer is exact there anyway.
    const float c = degrees == 0.f ? 1.f : std::cos(r), si = degrees == 0.f ? 0.f : std::sin(r);
    glm::mat3 m(1.f);
    m[0] = glm::vec3(c * s.x, si * s.x, 0.f);
    m[1] = glm::vec3(-si * s.y, c * s.y, 0.f);
    return m;
}

Vec2 Apply(const glm::mat3& m, Vec2 p) {
    const glm::vec3 r = m * glm::vec3(p, 1.f);
    return {r.x, r.y};
}

// What the layout reads from a component, known from its type: the layout visits every UI
// component every frame, and casting each to every kind cost more than the layout itself.
enum UiRole : uint8_t {
    kRectRole = 1,
    kGroupRole = 2,
    kGraphicRole = 4,
    kSliderRole = 8,
    kInputRoles = kRectRole | kGroupRole | kSliderRole,  // the roles whose fields it reads
};

uint8_t RolesOf(const Component& c) {
    auto* any = const_cast<Component*>(&c);
    uint8_t roles = 0;
    if (KindCast<RectTransform>(any)) roles |= kRectRole;
    if (KindCast<CanvasGroup>(any))
        roles |= kGroupRole;
    else if (KindCast<Graphic>(any))
        roles |= kGraphicRole;
    else if (KindCast<Slider>(any))
        roles |= kSliderRole;
    return roles;
}

// Which children a layout visits, and in what order.
size_t ShownChildren(const GameObject& object) {
    size_t h = object.transform().children().size();
    for (const Transform* child : object.transform().children()) {
        const GameObject* g = child->gameObject();
        const bool shown = g->activeInHierarchy() && !g->isDestroying();
        // Multiplying before each step makes the result depend on child order. Doubling the
        // address leaves the lowest bit for the shown flag, so hiding a child changes the hash
        // just as replacing it does.
        h = (h * 1099511628211u) ^ (reinterpret_cast<uintptr_t>(g) * 2u + (shown ? 1u : 0u));
    }
    return h;
}

// The fields a component's role feeds into the layout.
void InputsOf(const Component& c, uint8_t roles, float (&out)[10]) {
    if (roles & kRectRole) {
        const auto& r = static_cast<const RectTransform&>(c);
        const Vec2 v[5] = {r.anchorMin, r.anchorMax, r.pivot, r.anchoredPosition, r.sizeDelta};
        // Five pairs fill the ten floats exactly. `out` is a reference to an array, so sizeof
        // gives the whole array and not the size of a pointer.
        std::memcpy(out, v, sizeof out);
    } else if (roles & kGroupRole) {
        const auto& g = static_cast<const CanvasGroup&>(c);
        out[0] = g.alpha;
        out[1] = g.blocksRaycasts ? 1.f : 0.f;
    } else if (roles & kSliderRole) {
        const auto& s = static_cast<const Slider&>(c);
        out[0] = s.normalizedValue();
        const RectTransform* fill = s.FindFill();
        std::memcpy(&out[1], &fill, sizeof fill);
    }
}

}  // namespace

bool UiNode::ToLocal(Vec2 screen, Vec2& local) const {
    const float det = toScreen[0][0] * toScreen[1][1] - toScreen[1][0] * toScreen[0][1];
    // An element scaled to zero on an axis has no inverse; `local` is then left untouched and
    // Contains reports a miss.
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
    roots_.clear();
    for (Canvas* c : engine.FindObjectsOfType<Canvas>()) {
        if (!c->enabled()) continue;
        const Transform* up = c->transform().parent();
        while (up && !up->gameObject()->GetComponent<Canvas>()) up = up->parent();
        if (!up) roots_.push_back(c);  // a canvas inside another one lays out as an element
    }
    // A stable sort of a handful, without std::stable_sort's buffer.
    for (size_t i = 1; i < roots_.size(); ++i)
        for (size_t k = i; k > 0 && roots_[k]->sortingOrder < roots_[k - 1]->sortingOrder; --k)
            std::swap(roots_[k], roots_[k - 1]);
    if (!CanvasesUnchanged(screen)) return Rebuild(screen);
    // Parents come before their children: a change that shows, hides, adds or removes a child is
    // the parent's, and laying the parent's subtree out again covers it.
    bool redone = false;
    for (size_t i = 0; i < watches_.size();) {
        const Seen seen = Check(watches_[i]);
        if (seen == Seen::kSame) {
            ++i;
        } else if (const size_t start = RedoStart(i);
                   seen == Seen::kGone || watches_[start].parent < 0 || foreignFill_) {
            // Redo needs a parent node to start from, which a root canvas lacks. A fill outside
            // its slider's own subtree could also move nodes that a partial pass would leave
            // stale.
            return Rebuild(screen);
        } else {
            i = Redo(start);
            redone = true;
        }
    }
    if (redone) CompactComponents();
}

void UiLayout::Rebuild(Vec2 screen) {
    nodes_.clear();
    watches_.clear();
    components_.clear();
    canvases_.clear();
    foreignFill_ = false;
    screen_ = screen;
    for (Canvas* c : roots_) {
        const float s = c->ScaleFor(screen);
        canvases_.push_back({Ref<Canvas>(c), c->sortingOrder, s});
        // A canvas without a positive scale gets no nodes but stays recorded, so the next
        // comparison still matches the roots one to one.
        if (s <= 0.f) continue;
        UiNode root;
        root.object = c->gameObject();
        root.toScreen = Translate(screen * 0.5f) * RotateScale(0.f, Vec2(s));
        // Local units are screen pixels divided by the scale, with the origin in the middle. For a
        // 1920 by 1080 screen and scale 2 the rectangle runs from (-480, -270) to (480, 270), and
        // the corner (480, 270) maps back to (1920, 1080).
        root.rectMax = screen * (0.5f / s);
        root.rectMin = -root.rectMax;
        Visit(root.object, root, true, -1);
    }
}

size_t UiLayout::RedoStart(size_t index) const {
    // A slider above places its fill as it is laid out: start from the topmost one.
    size_t start = index;
    // If other code moved a fill's anchors, redoing the fill alone would keep them; redoing its
    // slider first writes the value's fraction back.
    for (int32_t up = watches_[index].parent; up >= 0; up = watches_[up].parent)
        if (watches_[up].slider) start = static_cast<size_t>(up);
    return start;
}

size_t UiLayout::Redo(size_t start) {
    const size_t oldEnd = watches_[start].end;
    const int32_t parent = watches_[start].parent;
    // A copy, because Visit appends to nodes_ and may move its storage.
    const UiNode parentNode = nodes_[parent];
    GameObject* object = nodes_[start].object;
    std::vector<UiNode> tailNodes(nodes_.begin() + oldEnd, nodes_.end());
    std::vector<Watch> tailWatches(watches_.begin() + oldEnd, watches_.end());
    nodes_.resize(start);
    watches_.resize(start);
    Visit(object, parentNode, false, parent);
    const size_t newEnd = watches_.size();
    // Say the subtree held indices 2 to 4 (oldEnd 5) and now needs four nodes: newEnd is 6 and
    // what follows moves by one. Each index passed in is at least oldEnd, so the unsigned result
    // cannot drop below zero when the subtree shrinks.
    const auto shift = [&](auto& at) {
        at = static_cast<std::remove_reference_t<decltype(at)>>(at + newEnd - oldEnd);
    };
    for (Watch& w : tailWatches) {
        shift(w.end);
        // A smaller parent index is an ancestor in front of the subtree, which did not move.
        if (w.parent >= static_cast<int32_t>(oldEnd)) shift(w.parent);
    }
    for (int32_t up = parent; up >= 0; up = watches_[up].parent) shift(watches_[up].end);
    nodes_.insert(nodes_.end(), tailNodes.begin(), tailNodes.end());
    watches_.insert(watches_.end(), std::make_move_iterator(tailWatches.begin()),
                    std::make_move_iterator(tailWatches.end()));
    return newEnd;
}

// A subtree laid out again watched its components anew at the end of the list.
void UiLayout::CompactComponents() {
    // Redo leaves the old entries in place, so the watches behind the subtree keep valid offsets
    // while Build is still looping. Copying only the ranges that watches name drops those
    // leftovers afterwards.
    std::vector<WatchedComponent> kept;
    kept.reserve(components_.size());
    for (Watch& w : watches_) {
        const auto from = components_.begin() + w.firstComponent;
        w.firstComponent = static_cast<uint32_t>(kept.size());
        kept.insert(kept.end(), from, from + w.componentCount);
    }
    components_ = std::move(kept);
}

void UiLayout::Visit(GameObject* object, const UiNode& parent, bool isCanvas, int32_t parentIndex) {
    // Starting from the parent's node passes down its alpha, raycast flag and rectangle; an object
    // without a RectTransform keeps that rectangle.
    UiNode node = parent;
    node.object = object;
    node.graphic = nullptr;
    const Transform& t = object->transform();
    if (!isCanvas) {
        Vec2 pivotAt = Vec2(t.localPosition());
        RectTransform* rect = nullptr;
        for (const auto& c : object->components())
            if (RolesOf(*c) & kRectRole) {
                rect = static_cast<RectTransform*>(c.get());
                break;
            }
        if (rect) {
            const RectTransform::Placement p = rect->Place(parent.rectMin, parent.rectMax);
            pivotAt += p.pivotInParent;
            node.rectMin = p.rectMin;
            node.rectMax = p.rectMax;
        }
        const Vec3 scale = t.localScale();
        const bool turned = t.localRotation() != Quat(1.f, 0.f, 0.f, 0.f);
        const float degrees = turned ? t.localEulerAngles().z : 0.f;
        // Read from right to left: scale and turn about the pivot, move to the pivot's place, then
        // apply the parent.
        node.toScreen =
            parent.toScreen * Translate(pivotAt) * RotateScale(degrees, Vec2(scale.x, scale.y));
        node.depth = parent.depth + 1;
    }
    bool slider = false;
    for (const auto& c : object->components()) {
        if (!c->enabled()) continue;
        const uint8_t roles = RolesOf(*c);
        if (roles & kGroupRole) {
            const auto* group = static_cast<const CanvasGroup*>(c.get());
            // Groups multiply down the tree, 0.5 inside 0.5 giving 0.25, and a child group cannot
            // turn raycasts back on once one above has turned them off.
            node.alpha *= Clamp01(group->alpha);
            node.blocksRaycasts = node.blocksRaycasts && group->blocksRaycasts;
        } else if (roles & kGraphicRole) {
            // The first enabled graphic stands for the object; further ones are neither drawn nor
            // hit.
            if (!node.graphic) node.graphic = static_cast<Graphic*>(c.get());
        } else if (roles & kSliderRole) {
            // Before the children, which hold the fill, are placed.
            auto* s = static_cast<Slider*>(c.get());
            s->SyncFill();
            slider = true;
            if (const RectTransform* fill = s->FindFill(); fill && !fill->transform().IsChildOf(&t))
                foreignFill_ = true;
        }
    }
    // Node and watch are both pushed before the children are visited, which gives the shared index
    // and the parent-first order.
    const auto index = static_cast<int32_t>(nodes_.size());
    nodes_.push_back(node);
    WatchNode(*object, parentIndex);
    watches_.back().slider = slider;
    for (Transform* child : t.children())
        if (GameObject* g = child->gameObject(); g->activeInHierarchy() && !g->isDestroying())
            Visit(g, node, false, index);  // an object being destroyed is gone for the UI at once
    // One past the last descendant: a leaf at index 7 gets 8.
    watches_[index].end = static_cast<uint32_t>(watches_.size());
}

void UiLayout::WatchNode(const GameObject& object, int32_t parentIndex) {
    Watch w;
    w.object = Ref<GameObject>(const_cast<GameObject*>(&object));
    w.transformVersion = object.transform().version();
    w.shownChildren = ShownChildren(object);
    w.parent = parentIndex;
    w.firstComponent = static_cast<uint32_t>(components_.size());
    // Disabled components are recorded as well, so that enabling one is noticed.
    for (const auto& owned : object.components()) {
        const Component& c = *owned;
        WatchedComponent wc;
        wc.component = &c;
        wc.type = &typeid(c);
        wc.roles = RolesOf(c);
        wc.enabled = c.enabled();
        InputsOf(c, wc.roles, wc.inputs);
        components_.push_back(wc);
    }
    w.componentCount = static_cast<uint32_t>(components_.size()) - w.firstComponent;
    watches_.push_back(std::move(w));
}

bool UiLayout::CanvasesUnchanged(Vec2 screen) const {
    if (screen != screen_ || roots_.size() != canvases_.size()) return false;
    for (size_t i = 0; i < roots_.size(); ++i) {
        const WatchedCanvas& w = canvases_[i];
        if (w.canvas.Get() != roots_[i] || w.sortingOrder != roots_[i]->sortingOrder ||
            w.scale != roots_[i]->ScaleFor(screen))
            return false;
    }
    return true;
}

UiLayout::Seen UiLayout::Check(const Watch& w) const {
    const GameObject* g = w.object.Get();
    if (!g || g->isDestroying() || !g->activeInHierarchy()) return Seen::kGone;
    if (g->transform().version() != w.transformVersion) return Seen::kChanged;
    if (ShownChildren(*g) != w.shownChildren) return Seen::kChanged;
    const auto& list = g->components();
    if (list.size() != w.componentCount) return Seen::kChanged;
    for (uint32_t k = 0; k < w.componentCount; ++k) {
        const Component& c = *list[k];
        const WatchedComponent& was = components_[w.firstComponent + k];
        // The recorded pointer is compared, never followed. The type check catches a new component
        // of another type placed at a freed address.
        if (&c != was.component || &typeid(c) != was.type || c.enabled() != was.enabled)
            return Seen::kChanged;
        // Graphics and controls feed the layout nothing but their being enabled.
        if (!(was.roles & kInputRoles)) continue;
        // Zeroed because a group or a slider fills only some of the slots, while all ten are
        // compared.
        float inputs[10] = {};
        InputsOf(c, was.roles, inputs);
        // A bytewise comparison lets an unchanged NaN match itself, so it does not force a new
        // layout on each pass.
        if (std::memcmp(inputs, was.inputs, sizeof inputs) != 0) return Seen::kChanged;
    }
    return Seen::kSame;
}

// Null for an object that was not laid out, such as a hidden one. The pointer lasts only until the
// next Build.
const UiNode* UiLayout::Find(const GameObject* object) const {
    for (const UiNode& n : nodes_)
        if (n.object == object) return &n;
    return nullptr;
}

const UiNode* UiLayout::HitAt(Vec2 screen) const {
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        const UiNode& n = *it;
        // Alpha plays no part here, so a fully transparent graphic can still be hit.
        if (!n.graphic || !n.graphic->raycastTarget || !n.blocksRaycasts) continue;
        if (n.Contains(screen)) return &n;
    }
    return nullptr;
}

// Colours, text and sprites are read from the components on each call, so changing them needs no
// new layout.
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
        // Column lengths are the accumulated scale: a 100 by 40 rectangle under scale 2 is drawn
        // 200 by 80.
        const Vec2 size = (n.rectMax - n.rectMin) * Vec2(glm::length(axisX), glm::length(axisY));
        // Past this check both axes have a non-zero length, which the normalize calls for the
        // outline rely on.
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
            q.text = TextCatalogue::Translate(text->text);
            q.fontSize = text->fontSize * glm::length(axisY);
            q.color = color;
            q.anchor = text->alignment;
            q.wrap = text->wrap;
            Color rim = text->outlineColor;
            rim.a *= n.alpha;
            if (text->outlineWidth > 0.f && rim.a > 0.f) {
                // Eight copies around the label make its rim; the label is drawn over them.
                const float w = text->outlineWidth * glm::length(axisY);
                const Vec2 right = glm::normalize(axisX), up = glm::normalize(axisY);
                for (int k = 0; k < 8; ++k) {
                    // Steps of 45 degrees, measured on the label's own axes so that the rim turns
                    // with it: k = 2 is straight up.
                    const float a = static_cast<float>(k) * 0.7853982f;
                    OverlayText copy = q;
                    copy.center += (right * std::cos(a) + up * std::sin(a)) * w;
                    copy.color = rim;
                    list.Add(std::move(copy));
                }
            }
            list.Add(std::move(q));
        }
    }
}

}  // namespace mv
