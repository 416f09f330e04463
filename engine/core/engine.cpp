#include "engine/core/engine.h"

#include "engine/core/type_registry.h"
#include "engine/platform/log.h"

#include <algorithm>
#include <exception>

namespace mv {

namespace {

Engine* current = nullptr;

template <class F>
void Guarded(Component* c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        log::Error("{0}.{1} on \"{2}\" threw: {3}", c->type() ? c->type()->name : "Component", hook,
                   c->name(), e.what());
    }
}

bool Runs(const Component* c) {
    return c && c->isActiveAndEnabled() && !c->isDestroying();
}

}  // namespace

Engine::Engine(EngineOptions options)
    : options_(options),
      clock_(options.virtualClock ? FrameClock::Virtual(options.frameSeconds) : FrameClock::Real()),
      random_(options.seed),
      previous_(current) {
    current = this;
    lastClock_ = clock_.Now();
}

Engine::~Engine() {
    for (auto& o : objects_)
        if (!o->transform_.parent_) MarkDestroying(o.get());
    FlushDestroyed();
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    systems_.clear();
    current = previous_;
}

Engine& Engine::Current() {
    return *current;
}
Engine* Engine::CurrentOrNull() {
    return current;
}

// ---- objects ---------------------------------------------------------------------------------

GameObject* Engine::NewObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject* g = objects_.back().get();
    if (parent) {
        g->transform_.parent_ = parent;
        parent->children_.push_back(&g->transform_);
        const GameObject* p = parent->gameObject();
        g->isTemplate_ = p->isTemplate_;
        g->suspended_ = p->suspended_;
        g->dontDestroyOnLoad_ = p->dontDestroyOnLoad_;
    }
    return g;
}

GameObject* Engine::CreateGameObject(std::string name, Transform* parent) {
    GameObject* g = NewObject(std::move(name), parent);
    RefreshActive(g, parent ? parent->gameObject()->activeInHierarchy_ : true);
    return g;
}

GameObject* Engine::CreateSuspended(std::string name, Transform* parent) {
    GameObject* g = NewObject(std::move(name), parent);
    if (!g->isTemplate_) g->suspended_ = true;
    return g;
}

GameObject* Engine::CreateTemplate(std::string name, Transform* parent) {
    GameObject* g = NewObject(std::move(name), parent);
    g->isTemplate_ = true;
    g->dontDestroyOnLoad_ = true;
    return g;
}

void Engine::FinishCreation(GameObject* root) {
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->suspended_ = false;
        for (Transform* c : g->transform_.children_) stack.push_back(c->gameObject());
    }
    Transform* parent = root->transform_.parent_;
    RefreshActive(root, parent ? parent->gameObject()->activeInHierarchy_ : true);
}

void Engine::Register(Component* c) {
    components_.push_back(c);
    if (!c->owner_->isTemplate_) {
        if (c->frameHooks_ & kFixedUpdateHook) fixedUpdaters_.push_back(c);
        if (c->frameHooks_ & kUpdateHook) updaters_.push_back(c);
        if (c->frameHooks_ & kLateUpdateHook) lateUpdaters_.push_back(c);
    }
    if (c->owner_->activeInHierarchy_) Activate(c);
}

void Engine::RefreshActive(GameObject* g, bool parentActive) {
    const bool active = parentActive && g->activeSelf_ && !g->isTemplate_ && !g->suspended_;
    if (active == g->activeInHierarchy_) return;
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
    if (!active) StopRoutinesOf(g);
    const std::vector<Transform*> children = g->transform_.children_;
    for (Transform* child : children) RefreshActive(child->gameObject(), g->activeInHierarchy_);
}

void Engine::Activate(Component* c) {
    if (c->destroying_) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        Guarded(c, "Awake", [c] { c->Awake(); });
    }
    if (c->enabled_ && !c->enabledCalled_ && c->owner_->activeInHierarchy_ && !c->destroying_) {
        c->enabledCalled_ = true;
        Guarded(c, "OnEnable", [c] { c->OnEnable(); });
        if (!c->started_ && !c->startQueued_) {
            c->startQueued_ = true;
            pendingStarts_.push_back(c);
        }
    }
}

void Engine::Deactivate(Component* c) {
    if (!c->enabledCalled_) return;
    c->enabledCalled_ = false;
    Guarded(c, "OnDisable", [c] { c->OnDisable(); });
}

void Engine::Destroy(GameObject* object, float delay) {
    if (!object || object->destroying_) return;
    if (delay > 0.f) {
        delayedDestroys_.push_back({Ref<GameObject>(object), time_.time + delay});
        return;
    }
    MarkDestroying(object);
}

void Engine::MarkDestroying(GameObject* object) {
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
    destroyQueue_.push_back(object);
}

void Engine::Destroy(Component* component) {
    if (!component || component->destroying_) return;
    component->destroying_ = true;
    StopRoutines(component);
    componentDestroyQueue_.push_back(component);
}

void Engine::DestroyImmediate(GameObject* object) {
    if (!object) return;
    MarkDestroying(object);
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
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const auto& o) { return !o->IsAlive(); }),
                   objects_.end());
}

void Engine::DontDestroyOnLoad(GameObject* object) {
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
    for (GameObject* g : subtree)
        for (size_t i = 0; i < g->components_.size(); ++i) Deactivate(g->components_[i].get());
    for (GameObject* g : subtree)
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->awoken_) Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
        }
    if (root->transform_.parent_) {
        root->transform_.parent_->DetachChild(&root->transform_);
        root->transform_.parent_ = nullptr;
    }
    // They stay in the engine's lists, dead, until those are compacted before the memory goes.
    for (GameObject* g : subtree) {
        for (auto& c : g->components_) c->life()->alive = false;
        g->life()->alive = false;
    }
    // The whole subtree goes in one pass, in whatever order the objects are stored, so no
    // destructor may reach a sibling of its own subtree.
    for (GameObject* g : subtree) {
        g->transform_.children_.clear();
        if (g != root) g->transform_.parent_ = nullptr;
    }
    componentsDirty_ = true;
}

namespace {

bool Removed(const Component* c) {
    return !c || !c->IsAlive();
}

void Forget(std::vector<Component*>& list) {
    for (Component*& c : list)
        if (Removed(c)) c = nullptr;
}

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
    std::sort(byScan.begin(), byScan.end(),
              [](const TypeMatches* a, const TypeMatches* b) { return a->scanned < b->scanned; });
    size_t kept = 0, next = 0;
    for (size_t i = 0; i < components_.size(); ++i) {
        for (; next < byScan.size() && byScan[next]->scanned == i; ++next)
            byScan[next]->scanned = kept;
        if (!Removed(components_[i])) components_[kept++] = components_[i];
    }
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
                auto& list = c->owner_->components_;
                list.erase(std::remove_if(list.begin(), list.end(),
                                          [c](const auto& p) { return p.get() == c; }),
                           list.end());
            }
            componentsDirty_ = true;
        }
        auto objects = std::exchange(destroyQueue_, {});
        std::vector<Ref<GameObject>> refs(objects.begin(), objects.end());
        for (auto& r : refs)
            if (GameObject* g = r.Get()) RemoveObject(g);
    }
    if (componentsDirty_) {
        CompactComponents();
        objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                      [](const auto& o) { return !o->IsAlive(); }),
                       objects_.end());
        componentsDirty_ = false;
    }
}

GameObject* Engine::Find(std::string_view nameOrPath) const {
    const size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view rootName = nameOrPath.substr(0, slash);
        for (const auto& o : objects_)
            if (!o->transform_.parent_ && o->activeInHierarchy_ && !o->destroying_ &&
                o->name == rootName)
                if (Transform* t = o->transform_.Find(nameOrPath.substr(slash + 1)))
                    if (t->gameObject()->activeInHierarchy_) return t->gameObject();
        return nullptr;
    }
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

std::vector<GameObject*> Engine::RootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->transform_.parent_ && !o->isTemplate_ && !o->destroying_) out.push_back(o.get());
    return out;
}

// ---- the frame -------------------------------------------------------------------------------

void Engine::RunFrames(int64_t n) {
    for (int64_t i = 0; i < n && !quitRequested_; ++i) Frame();
}

void Engine::Frame() {
    Engine* outer = current;
    current = this;
    inFrame_ = true;

    clock_.Advance();
    const double now = clock_.Now();
    const double raw = std::max(0.0, now - lastClock_);
    lastClock_ = now;
    time_.unscaledDeltaTime = static_cast<float>(raw);
    time_.unscaledTime += raw;
    time_.deltaTime =
        static_cast<float>(std::min(raw, static_cast<double>(time_.maximumDeltaTime))) *
        time_.timeScale;
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    for (auto& s : systems_) s->BeginFrame();
    DeliverMessages();
    StepPhysics();
    RunStarts();
    RunHook(updaters_, "Update", &Component::Update);
    RunRoutines();
    RunInvokes();
    for (size_t i = 0; i < delayedDestroys_.size();) {
        if (!delayedDestroys_[i].object) {
            delayedDestroys_.erase(delayedDestroys_.begin() + i);
        } else if (time_.time >= delayedDestroys_[i].due) {
            GameObject* g = delayedDestroys_[i].object.Get();
            delayedDestroys_.erase(delayedDestroys_.begin() + i);
            Destroy(g);
        } else {
            ++i;
        }
    }
    for (auto& s : systems_) s->AfterUpdate();
    RunHook(lateUpdaters_, "LateUpdate", &Component::LateUpdate);
    for (auto& s : systems_) s->Render();
    for (auto& s : systems_) s->EndFrame();
    FlushDestroyed();
    if (sceneRequested_) {
        sceneRequested_ = false;
        std::string error;
        if (!LoadSceneNow(pendingScene_, error)) {
            log::Error("scene load failed: {0}", error);
            failedSceneLoad_ = error;
        }
    }
    inFrame_ = false;
    current = outer;
}

void Engine::StepPhysics() {
    accumulator_ += time_.deltaTime;
    const double step = time_.fixedDeltaTime;
    while (accumulator_ >= step - 1e-9) {
        accumulator_ -= step;
        time_.fixedTime += step;
        time_.inFixedStep = true;
        RunHook(fixedUpdaters_, "FixedUpdate", &Component::FixedUpdate);
        for (auto& s : systems_) s->PhysicsStep(static_cast<float>(step));
        time_.inFixedStep = false;
    }
}

void Engine::RunStarts() {
    starting_ = std::exchange(pendingStarts_, {});
    for (size_t i = 0; i < starting_.size(); ++i) {
        Component* c = starting_[i];
        // A hook earlier in this loop may have destroyed it at once (its slot is empty then).
        if (Removed(c)) continue;
        c->startQueued_ = false;
        if (c->started_ || !Runs(c)) continue;
        c->started_ = true;
        Guarded(c, "Start", [c] { c->Start(); });
    }
    starting_.clear();
}

void Engine::RunHook(const std::vector<Component*>& list, const char* hook,
                     void (Component::*fn)()) {
    // Components made by these hooks wait for the next frame.
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        Component* c = list[i];
        if (!Runs(c) || !c->started_) continue;
        Guarded(c, hook, [c, fn] { (c->*fn)(); });
    }
}

// ---- invoke by name --------------------------------------------------------------------------

void Engine::RunInvokes() {
    const size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        InvokeTimer& t = invokes_[i];
        Component* c = t.owner.Get();
        if (!c || c->destroying_ || time_.time < t.due) continue;
        const std::string op = t.operation;
        if (t.rate > 0.f)
            t.due += t.rate;
        else
            t.owner.Reset();
        if (!c->CallOperation(op)) log::Warn("Invoke: {0} has no operation \"{1}\"", c->name(), op);
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [](const InvokeTimer& t) { return !t.owner; }),
                   invokes_.end());
}

// ---- routines --------------------------------------------------------------------------------

RoutineId Engine::AddRoutine(Component* owner, Routine::Handle h) {
    h.promise().owner = owner;
    const RoutineId id = nextRoutineId_++;
    routines_.push_back({id, Ref<Component>(owner), h});
    ResumeRoutine(h);
    // Look it up again: the first run may have started others.
    for (auto& e : routines_)
        if (e.id == id && e.handle && e.handle.promise().done) ReleaseRoutine(e);
    return id;
}

void Engine::AdoptRoutine(Component* owner, Routine::Handle child) {
    AddRoutine(owner, child);
}

void Engine::ReleaseRoutine(RoutineEntry& e) {
    if (!e.handle) return;
    Routine::Handle h = std::exchange(e.handle, {});
    if (auto finished = h.promise().finished) *finished = true;
    if (std::find(resuming_.begin(), resuming_.end(), h) != resuming_.end()) {
        releasedWhileRunning_.push_back(h);
        return;
    }
    h.destroy();
}

void Engine::ResumeRoutine(Routine::Handle h) {
    resuming_.push_back(h);
    h.resume();
    resuming_.pop_back();
    auto it = std::find(releasedWhileRunning_.begin(), releasedWhileRunning_.end(), h);
    if (it != releasedWhileRunning_.end()) {
        releasedWhileRunning_.erase(it);
        h.destroy();
    }
}

void Engine::StopRoutines(Component* owner, RoutineId only) {
    for (auto& e : routines_)
        if (e.handle && e.owner == owner && (only == 0 || e.id == only)) ReleaseRoutine(e);
}

void Engine::StopRoutinesOf(GameObject* object) {
    for (auto& e : routines_)
        if (e.handle)
            if (Component* c = e.owner.Get(); !c || c->owner_ == object) ReleaseRoutine(e);
}

void Engine::RunRoutines() {
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        Routine::Handle h = routines_[i].handle;
        if (!h) continue;
        Component* owner = routines_[i].owner.Get();
        if (!owner || owner->destroying_ || !owner->owner_->activeInHierarchy_) {
            ReleaseRoutine(routines_[i]);
            continue;
        }
        auto& ready = h.promise().ready;
        if (ready && !ready()) continue;
        ready = nullptr;
        ResumeRoutine(h);
        if (routines_[i].handle == h && h.promise().done) ReleaseRoutine(routines_[i]);
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const RoutineEntry& e) { return !e.handle; }),
                    routines_.end());
}

// ---- messages --------------------------------------------------------------------------------

void Engine::SendMessage(std::string objectName, std::string operation, std::string arg) {
    std::lock_guard lock(messageMutex_);
    messages_.push_back({std::move(objectName), std::move(operation), std::move(arg)});
}

void Engine::DeliverMessages() {
    std::deque<Message> batch;
    {
        std::lock_guard lock(messageMutex_);
        batch.swap(messages_);
    }
    for (const Message& m : batch) DeliverMessage(m.object, m.operation, m.arg);
}

void Engine::DeliverMessage(const std::string& objectName, const std::string& operation,
                            const std::string& arg) {
    GameObject* target = Find(objectName);
    if (!target) {
        log::Warn("message {0} for \"{1}\": no such object", operation, objectName);
        return;
    }
    bool handled = false;
    for (size_t i = 0; i < target->components_.size(); ++i) {
        Component* c = target->components_[i].get();
        const TypeInfo* type = c->type();
        const OperationInfo* op = type ? type->FindOperation(operation) : nullptr;
        if (!op) continue;
        handled = true;
        try {
            op->call(*c, arg);
        } catch (const std::exception& e) {
            log::Error("message {0} on \"{1}\" failed: {2}", operation, objectName, e.what());
        }
    }
    if (!handled) log::Warn("message {0} for \"{1}\": no receiver", operation, objectName);
}

// ---- scenes ----------------------------------------------------------------------------------

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
    scenes_[name] = std::move(builder);
}

bool Engine::HasScene(const std::string& name) const {
    return scenes_.count(name) || (sceneSource_.exists && sceneSource_.exists(name));
}

void Engine::LoadScene(const std::string& name) {
    pendingScene_ = name;
    sceneRequested_ = true;
}

bool Engine::LoadSceneNow(const std::string& name, std::string& error) {
    if (!HasScene(name)) {
        error = "unknown scene \"" + name + "\"";
        return false;
    }
    for (auto& s : systems_) s->SceneUnloading();
    for (auto& o : objects_)
        if (!o->transform_.parent_ && !o->dontDestroyOnLoad_ && !o->isTemplate_)
            MarkDestroying(o.get());
    FlushDestroyed();
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [](const InvokeTimer& t) { return !t.owner; }),
                   invokes_.end());
    activeScene_ = name;
    const bool ok = BuildScene(name, error);
    ++sceneLoadCount_;
    for (auto& s : systems_) s->SceneLoaded();
    for (size_t i = 0; i < sceneLoadedListeners_.size(); ++i) sceneLoadedListeners_[i](name);
    return ok;
}

bool Engine::BuildScene(const std::string& name, std::string& error) {
    if (auto it = scenes_.find(name); it != scenes_.end()) return it->second(*this, error);
    return sceneSource_.build(*this, name, error);
}

}  // namespace mv
