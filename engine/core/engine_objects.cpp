// Engine: creating, finding and destroying objects and components.
#include "engine/core/engine.h"

#include "engine/core/detail/engine_hooks.h"

#include <algorithm>

namespace mv {

using detail::Guarded;
using detail::Removed;

// ---- objects ---------------------------------------------------------------------------------

GameObject* Engine::NewObject(std::string name, Transform* parent, bool asTemplate) {
    // A child of a template is a template whichever create call made it, so the list that holds it
    // agrees with the flag copied below.
    asTemplate = asTemplate || (parent && parent->gameObject()->isTemplate_);
    auto& list = asTemplate ? templates_ : objects_;
    list.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject* g = list.back().get();
    if (parent) {
        g->transform_.parent_ = parent;
        parent->children_.push_back(&g->transform_);
        const GameObject* p = parent->gameObject();
        g->isTemplate_ = p->isTemplate_;
        // A child added to a suspended tree stays quiet too, until FinishCreation reaches it.
        g->suspended_ = p->suspended_;
        g->dontDestroyOnLoad_ = p->dontDestroyOnLoad_;
    }
    return g;
}

GameObject* Engine::CreateGameObject(std::string name, Transform* parent) {
    GameObject* g = NewObject(std::move(name), parent);
    // Once the object is active, Register activates its components as they are attached.
    RefreshActive(g, parent ? parent->gameObject()->activeInHierarchy_ : true);
    return g;
}

GameObject* Engine::CreateSuspended(std::string name, Transform* parent) {
    GameObject* g = NewObject(std::move(name), parent);
    // Templates never become active, so they need no suspension.
    if (!g->isTemplate_) g->suspended_ = true;
    return g;
}

GameObject* Engine::CreateTemplate(std::string name, Transform* parent) {
    GameObject* g = NewObject(std::move(name), parent, true);
    // NewObject copies the flag from a parent only, so a root template has to get it here.
    g->isTemplate_ = true;
    g->dontDestroyOnLoad_ = true;
    return g;
}

// The whole tree is released before the first hook runs. Otherwise an Awake high in the tree could
// meet children that are still suspended.
void Engine::FinishCreation(GameObject* root) {
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->suspended_ = false;
        for (Transform* c : g->transform_.children_) stack.push_back(c->gameObject());
    }
    // Under an inactive parent the tree stays inactive, and its hooks wait until the parent is
    // activated.
    Transform* parent = root->transform_.parent_;
    RefreshActive(root, parent ? parent->gameObject()->activeInHierarchy_ : true);
}

void Engine::Register(Component* c) {
    // A template's components wait in their tree for Instantiate; no walk sees them.
    if (c->owner_->isTemplate_) return;
    // New components must go at the end: this keeps creation order, and the scan positions in
    // typeMatches_ rely on earlier entries staying put.
    components_.push_back(c);
    if (c->frameHooks_ & kFixedUpdateHook) fixedUpdaters_.push_back(c);
    if (c->frameHooks_ & kUpdateHook) updaters_.push_back(c);
    if (c->frameHooks_ & kLateUpdateHook) lateUpdaters_.push_back(c);
    // On an active object Awake and OnEnable run inside this call; otherwise they wait for
    // RefreshActive.
    if (c->owner_->activeInHierarchy_) Activate(c);
}

void Engine::RefreshActive(GameObject* g, bool parentActive) {
    const bool active = parentActive && g->activeSelf_ && !g->isTemplate_ && !g->suspended_;
    // Children depend on this object only through this flag, so when it is unchanged nothing below
    // can change either.
    if (active == g->activeInHierarchy_) return;
    // Set before the hooks run, so they see the new state and a nested change can be noticed in
    // the loop.
    g->activeInHierarchy_ = active;
    // Hooks may add components or children: walk by index.
    for (size_t i = 0; i < g->components_.size(); ++i) {
        Component* c = g->components_[i].get();
        if (g->activeInHierarchy_ != active) break;  // a hook changed it again
        if (active)
            Activate(c);
        else
            Deactivate(c);
    }
    // Comes after the OnDisable hooks, so routines those hooks start on this object are stopped as
    // well.
    if (!active) StopRoutinesOf(g);
    // Copied because hooks may attach or detach children. The flag is read afresh for each child,
    // since a hook may have switched this object back.
    const std::vector<Transform*> children = g->transform_.children_;
    for (Transform* child : children) RefreshActive(child->gameObject(), g->activeInHierarchy_);
}

void Engine::Activate(Component* c) {
    if (c->destroying_) return;
    if (!c->awoken_) {
        // Set before the call, so Awake runs once even if it throws or leads back here.
        c->awoken_ = true;
        Guarded(c, "Awake", [c] { c->Awake(); });
    }
    // Asked after Awake, which may have disabled, deactivated or destroyed the component. A
    // disabled component on an active object gets Awake but not OnEnable.
    if (c->enabled_ && !c->enabledCalled_ && c->owner_->activeInHierarchy_ && !c->destroying_) {
        c->enabledCalled_ = true;
        Guarded(c, "OnEnable", [c] { c->OnEnable(); });
        // Start runs once in a lifetime. The queued flag keeps a component switched off and on
        // again before its Start from being listed twice.
        if (!c->started_ && !c->startQueued_) {
            c->startQueued_ = true;
            pendingStarts_.push_back(c);
        }
    }
}

void Engine::Deactivate(Component* c) {
    // Pairs each OnDisable with an earlier OnEnable. Clearing the flag before the hook keeps a
    // nested call from running it twice.
    if (!c->enabledCalled_) return;
    c->enabledCalled_ = false;
    Guarded(c, "OnDisable", [c] { c->OnDisable(); });
}

void Engine::Destroy(GameObject* object, float delay) {
    if (!object || object->destroying_) return;
    if (delay > 0.f) {
        // Due in game time, so a time scale of zero holds it back. The object is not marked yet
        // and keeps receiving hooks until Frame finds the entry due.
        delayedDestroys_.push_back({Ref<GameObject>(object), time_.time + delay});
        return;
    }
    MarkDestroying(object);
}

void Engine::MarkDestroying(GameObject* object) {
    // An object already marked, alone or with a parent, is not queued again.
    if (object->destroying_) return;
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->destroying_ = true;
        for (auto& c : g->components_) {
            c->destroying_ = true;
            StopRoutines(c.get());
        }
        for (Transform* t : g->transform_.children_) stack.push_back(t->gameObject());
    }
    // Only the top object is queued, because RemoveObject collects the subtree itself.
    destroyQueue_.push_back(object);
}

void Engine::Destroy(Component* component) {
    if (!component || component->destroying_) return;
    // The mark stops its hooks at once through Runs, while OnDisable, OnDestroy and the freeing
    // wait for FlushDestroyed.
    component->destroying_ = true;
    StopRoutines(component);
    componentDestroyQueue_.push_back(component);
}

void Engine::DestroyImmediate(GameObject* object) {
    if (!object) return;
    MarkDestroying(object);
    // MarkDestroying has just queued the object, but it is removed here. Left in the queue, it
    // would reach FlushDestroyed as a pointer to freed memory.
    destroyQueue_.erase(std::remove(destroyQueue_.begin(), destroyQueue_.end(), object),
                        destroyQueue_.end());
    RemoveObject(object);
    // Outside a frame nothing walks the component lists, so they can shrink at once (tools that
    // build and discard many trees would otherwise grow them without bound); inside one, a walk
    // may be under way, so the removed ones only leave empty slots.
    if (inFrame_)
        ForgetRemoved();
    else
        CompactComponents();
    // Must come last: the list passes above ask each component whether it is alive, which needs
    // its memory.
    FreeRemovedObjects();
}

void Engine::FreeRemovedObjects() {
    const auto dead = [](const auto& o) { return !o->IsAlive(); };
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), dead), objects_.end());
    // The template list is scanned only when a template was removed, so ordinary destruction does
    // not pay for the cache.
    if (std::exchange(templatesRemoved_, false))
        templates_.erase(std::remove_if(templates_.begin(), templates_.end(), dead),
                         templates_.end());
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    // Starts from the root whichever object is given, since a parent that is destroyed takes its
    // children with it.
    GameObject* root = object->transform_.root()->gameObject();
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->dontDestroyOnLoad_ = true;
        for (Transform* t : g->transform_.children_) stack.push_back(t->gameObject());
    }
}

// Runs the last hooks of a whole subtree, then frees it. Objects are freed by FlushDestroyed.
void Engine::RemoveObject(GameObject* root) {
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        subtree.push_back(g);
        for (Transform* t : g->transform_.children_) stack.push_back(t->gameObject());
    }
    // All OnDisable hooks of the subtree run before its first OnDestroy, so no component is torn
    // down while another is still enabled.
    for (GameObject* g : subtree)
        for (size_t i = 0; i < g->components_.size(); ++i) Deactivate(g->components_[i].get());
    for (GameObject* g : subtree)
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            // A component that never had Awake, such as one on an object that was never active,
            // gets no OnDestroy.
            if (c->awoken_) Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
        }
    if (root->transform_.parent_) {
        root->transform_.parent_->DetachChild(&root->transform_);
        root->transform_.parent_ = nullptr;
    }
    // They stay in the engine's lists, dead, until those are compacted before the memory goes.
    for (GameObject* g : subtree) {
        // Marked dead only after both hook passes. From here on Removed is true for these
        // components, and FreeRemovedObjects will pick up their objects.
        for (auto& c : g->components_) c->life()->alive = false;
        g->life()->alive = false;
    }
    // The whole subtree goes in one pass, in whatever order the objects are stored, so no
    // destructor may reach a sibling of its own subtree.
    for (GameObject* g : subtree) {
        g->transform_.children_.clear();
        if (g != root) g->transform_.parent_ = nullptr;
        templatesRemoved_ = templatesRemoved_ || g->isTemplate_;
    }
    // Tells FlushDestroyed that there are slots to compact and objects to free.
    componentsDirty_ = true;
}

namespace {

// Keeps the length and every position, so a walk by index can carry on and just meets null.
void Forget(std::vector<Component*>& list) {
    for (Component*& c : list)
        if (Removed(c)) c = nullptr;
}

// Moves later entries down but keeps their order; a walk in progress would skip some.
void Compact(std::vector<Component*>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), Removed), list.end());
}

}  // namespace

// Empties the slots of removed components whose memory is about to go while a walk over the
// lists may be under way.
void Engine::ForgetRemoved() {
    Forget(components_);
    Forget(fixedUpdaters_);
    Forget(updaters_);
    Forget(lateUpdaters_);
    // The scan positions need no change, because components_ keeps its length here.
    for (auto& [type, matches] : typeMatches_) Forget(matches.list);
    Forget(pendingStarts_);
    Forget(starting_);
}

void Engine::CompactComponents() {
    // Each type's scan position moves down by the removed entries before it.
    std::vector<TypeMatches*> byScan;
    for (auto& [type, matches] : typeMatches_) {
        Compact(matches.list);
        byScan.push_back(&matches);
    }
    // Sorted by position, so that one pass over components_ can adjust every type with a single
    // cursor.
    std::sort(byScan.begin(), byScan.end(),
              [](const TypeMatches* a, const TypeMatches* b) { return a->scanned < b->scanned; });
    size_t kept = 0, next = 0;
    for (size_t i = 0; i < components_.size(); ++i) {
        // With entries A, a removed one, B and C, and a position of 3, two entries have been kept
        // when i reaches 3. The position becomes 2, which is where C ends up, so C is still the
        // next to be cast.
        for (; next < byScan.size() && byScan[next]->scanned == i; ++next)
            byScan[next]->scanned = kept;
        if (!Removed(components_[i])) components_[kept++] = components_[i];
    }
    // Positions at the old end never match inside the loop; they move to the new end.
    for (; next < byScan.size(); ++next) byScan[next]->scanned = kept;
    components_.resize(kept);
    Compact(fixedUpdaters_);
    Compact(updaters_);
    Compact(lateUpdaters_);
    Compact(pendingStarts_);
    Compact(starting_);
}

void Engine::FlushDestroyed() {
    // Last hooks may destroy more; a bound keeps a hook that always does from hanging the frame.
    for (int round = 0; round < 16; ++round) {
        if (destroyQueue_.empty() && componentDestroyQueue_.empty()) break;
        // Taken out of the member first, so components that these hooks destroy go into a fresh
        // queue for the next round.
        auto components = std::exchange(componentDestroyQueue_, {});
        std::vector<Component*> removed;
        for (Component* c : components) {
            if (!c->IsAlive()) continue;
            Deactivate(c);
            if (c->awoken_) Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
            c->life()->alive = false;
            removed.push_back(c);
        }
        if (!removed.empty()) {
            ForgetRemoved();  // they are freed below, not at the end of the flush
            for (Component* c : removed) {
                // The owner's list holds the component's memory, so this erase frees it. The
                // engine's lists had to drop it before, as they could no longer ask whether it is
                // alive.
                auto& list = c->owner_->components_;
                list.erase(std::remove_if(list.begin(), list.end(),
                                          [c](const auto& p) { return p.get() == c; }),
                           list.end());
            }
            componentsDirty_ = true;
        }
        auto objects = std::exchange(destroyQueue_, {});
        // Held as Refs because the hooks run for one object may remove another one in this batch,
        // which then has to be skipped.
        std::vector<Ref<GameObject>> refs(objects.begin(), objects.end());
        for (auto& r : refs)
            if (GameObject* g = r.Get()) RemoveObject(g);
    }
    if (componentsDirty_) {
        // Done once after all rounds, and before the objects are freed, since compacting still
        // reads the removed components.
        CompactComponents();
        FreeRemovedObjects();
        componentsDirty_ = false;
    }
}

GameObject* Engine::Find(std::string_view nameOrPath) const {
    // "Canvas/WinLayer" looks for active roots named "Canvas" and asks each for "WinLayer". Roots
    // may share a name, so a miss under one goes on to the next.
    const size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view rootName = nameOrPath.substr(0, slash);
        for (const auto& o : objects_)
            if (!o->transform_.parent_ && o->activeInHierarchy_ && !o->destroying_ &&
                o->name == rootName)
                if (Transform* t = o->transform_.Find(nameOrPath.substr(slash + 1)))
                    if (t->gameObject()->activeInHierarchy_) return t->gameObject();
        // A path that fails is not tried again as a plain name.
        return nullptr;
    }
    // When names repeat, the object created first wins. Templates cannot turn up, as they live in
    // templates_.
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroying_ && o->name == nameOrPath) return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroying_ && o->tag == tag) out.push_back(o.get());
    return out;
}

// Inactive roots are included, unlike in Find and the tag search.
std::vector<GameObject*> Engine::RootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->transform_.parent_ && !o->isTemplate_ && !o->destroying_) out.push_back(o.get());
    return out;
}

}  // namespace mv
