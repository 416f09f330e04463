#pragma once
// The runtime: owns every game object, runs the frame and loads scenes.
//
// Each frame, in this order:
//   1. systems' BeginFrame (input is sampled)
//   2. queued messages are delivered (SendMessage by object name)
//   3. zero or more physics steps of fixedDeltaTime: FixedUpdate of every component, then the
//      systems' PhysicsStep (which delivers that step's contacts)
//   4. Start for components enabled since the last frame, then Update, in creation order
//   5. routines resume, invoke timers fire, systems' AfterUpdate (tweens, delayed calls)
//   6. LateUpdate, then systems' Render
//   7. destroyed objects go; a requested scene load happens

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace mv {

// Engine services that take part in the frame (physics, input, tweens, rendering, audio).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}
    virtual void PhysicsStep(float dt) { (void)dt; }
    virtual void AfterUpdate() {}
    virtual void Render() {}
    virtual void EndFrame() {}
    // Before the objects of the old scene go, and after the new scene exists.
    virtual void SceneUnloading() {}
    virtual void SceneLoaded() {}
};

struct EngineOptions {
    bool virtualClock = true;
    double frameSeconds = 1.0 / 60.0;  // virtual clock only
    uint64_t seed = 1;
};

// Builds the objects of a scene; returns false with a message when it cannot.
using SceneBuilder = std::function<bool(Engine&, std::string& error)>;
// Scenes that were not registered by name (scene files).
struct SceneSource {
    std::function<bool(const std::string& name)> exists;
    std::function<bool(Engine&, const std::string& name, std::string& error)> build;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that game code talks to (the most recently made one still alive).
    static Engine& Current();
    static Engine* CurrentOrNull();

    // Objects. A new object is active at once; `parent` may be null.
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    // For loaders: the object's hooks wait until FinishCreation runs on its root, so the whole
    // tree and its references exist before the first Awake.
    GameObject* CreateSuspended(std::string name, Transform* parent = nullptr);
    void FinishCreation(GameObject* root);
    // A template object for the resource cache: kept across scene loads, never active. Templates
    // are held apart from the live objects: no walk over the world (finds, hooks, destroy
    // bookkeeping) pays for the cache, however many templates it holds.
    GameObject* CreateTemplate(std::string name, Transform* parent = nullptr);

    // Takes effect at the end of the frame; the object and its children stop receiving hooks
    // at once. With a delay, after that many game seconds.
    void Destroy(GameObject* object, float delay = 0.f);
    void Destroy(Component* component);
    // Removes at once (tools and loaders that discard a half-built tree).
    void DestroyImmediate(GameObject* object);
    void DontDestroyOnLoad(GameObject* object);

    // Active objects only: by name at any depth, or by a path from a root ("Canvas/WinLayer").
    GameObject* Find(std::string_view nameOrPath) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    std::vector<GameObject*> RootObjects() const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : ComponentsOfType<T>())
            if (Usable(c, includeInactive)) return Cast<T>(c);
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : ComponentsOfType<T>())
            if (Usable(c, includeInactive)) out.push_back(Cast<T>(c));
        return out;
    }
    // Live objects, and the template objects held for the resource cache.
    size_t objectCount() const { return objects_.size(); }
    // Counts the objects and components marked for destruction, so that a system holding on to
    // some can tell cheaply whether it has to look at them again.
    uint64_t destroyMarks() const { return destroyMarks_; }
    size_t templateCount() const { return templates_.size(); }

    // Frames.
    void Frame();
    void RunFrames(int64_t n);
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    FrameClock& clock() { return clock_; }
    Rng& random() { return random_; }

    // State an engine library keeps for each world, as the input's pointer and keys: made on
    // first use and gone with the engine, so a new world starts from nothing.
    template <class T>
    T& WorldState() {
        std::shared_ptr<void>& slot = worldStates_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    // Systems take part in every frame in the order they were added.
    template <class T, class... Args>
    T* AddSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = s.get();
        systems_.push_back(std::move(s));
        return raw;
    }
    template <class T>
    T* GetSystem() const {
        for (const auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // Scenes: by registered name first, then through the scene source (scene files).
    void RegisterScene(const std::string& name, SceneBuilder builder);
    void SetSceneSource(SceneSource source) { sceneSource_ = std::move(source); }
    bool HasScene(const std::string& name) const;
    // Loads at once (start-up); false with a message when the scene is unknown or broken.
    bool LoadSceneNow(const std::string& name, std::string& error);
    // Loads at the end of this frame; a later request in the same frame wins.
    void LoadScene(const std::string& name);
    void ReloadScene() { LoadScene(activeScene_); }
    const std::string& activeSceneName() const { return activeScene_; }
    // Why a scene load that a frame made failed; empty while every load has worked. The world
    // is left without a scene then, so whoever runs the frames should stop.
    const std::string& failedSceneLoad() const { return failedSceneLoad_; }
    int sceneLoadCount() const { return sceneLoadCount_; }
    // Runs once after each completed scene load.
    void AddSceneLoadedListener(std::function<void(const std::string&)> listener) {
        sceneLoadedListeners_.push_back(std::move(listener));
    }

    // Messages to an object by name with one string argument, delivered in the next frame's
    // message phase (callable from any thread). Unknown objects or operations are logged; an
    // exception thrown by the handler is caught and logged.
    void SendMessage(std::string objectName, std::string operation, std::string arg = {});
    // Delivers at once, on the main thread.
    void DeliverMessage(const std::string& objectName, const std::string& operation,
                        const std::string& arg);

private:
    friend class Component;
    friend class GameObject;

    struct InvokeTimer {
        Ref<Component> owner;
        std::string operation;
        double due;
        float rate;  // <= 0: once
    };
    struct RoutineEntry {
        RoutineId id;
        Ref<Component> owner;
        Routine::Handle handle;
    };
    struct DelayedDestroy {
        Ref<GameObject> object;
        double due;
    };
    struct Message {
        std::string object, operation, arg;
    };

    // The components of one type (templates left out) in creation order. Kept
    // between calls: the cameras and canvases are looked up every frame, and only components
    // made since the last call need a cast.
    struct TypeMatches {
        std::vector<Component*> list;
        size_t scanned = 0;  // components_ entries already cast
    };
    template <class T>
    const std::vector<Component*>& ComponentsOfType() const {
        TypeMatches& m = typeMatches_[std::type_index(typeid(T))];
        for (; m.scanned < components_.size(); ++m.scanned) {
            Component* c = components_[m.scanned];
            if (c && !c->owner_->isTemplate_ && KindCast<T>(c)) m.list.push_back(c);
        }
        return m.list;
    }
    template <class T>
    static T* Cast(Component* c) {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(c);
        else
            return KindCast<T>(c);
    }
    static bool Usable(const Component* c, bool includeInactive) {
        // DestroyImmediate leaves empty slots until the end of the frame.
        if (!c || c->isDestroying()) return false;
        const GameObject* g = c->gameObject();
        if (g->isTemplate()) return false;
        return includeInactive || g->activeInHierarchy();
    }
    GameObject* NewObject(std::string name, Transform* parent, bool asTemplate = false);
    void FreeRemovedObjects();
    void Register(Component* c);
    void RefreshActive(GameObject* object, bool parentActive);
    void Activate(Component* c);
    void Deactivate(Component* c);
    void MarkDestroying(GameObject* object);
    void FlushDestroyed();
    void RemoveObject(GameObject* object);
    void ForgetRemoved();
    void CompactComponents();
    void StepPhysics();
    void RunStarts();
    void RunHook(const std::vector<Component*>& list, const char* hook, void (Component::*fn)());
    void RunRoutines();
    void RunInvokes();
    void DeliverMessages();
    bool BuildScene(const std::string& name, std::string& error);
    RoutineId AddRoutine(Component* owner, Routine::Handle h);
    void AdoptRoutine(Component* owner, Routine::Handle child);
    void StopRoutines(Component* owner, RoutineId only = 0);
    void ReleaseRoutine(RoutineEntry& e);
    void ResumeRoutine(Routine::Handle h);
    void StopRoutinesOf(GameObject* object);
    friend class Routine;

    EngineOptions options_;
    TimeState time_;
    FrameClock clock_;
    double lastClock_ = 0.0;
    double accumulator_ = 0.0;
    Rng random_;
    Engine* previous_ = nullptr;

    std::vector<std::unique_ptr<GameObject>> objects_;
    // Template trees: never active, their components in none of the lists below.
    std::vector<std::unique_ptr<GameObject>> templates_;
    bool templatesRemoved_ = false;
    // Creation order. Removed components stay in these lists (marked dead, skipped by every
    // walk) until CompactComponents, which runs before their memory goes.
    std::vector<Component*> components_;
    // The components whose type has each hook, templates left out, in creation order.
    std::vector<Component*> fixedUpdaters_, updaters_, lateUpdaters_;
    mutable std::unordered_map<std::type_index, TypeMatches> typeMatches_;
    std::vector<Component*> pendingStarts_;
    std::vector<Component*> starting_;  // the Starts this frame runs
    std::vector<GameObject*> destroyQueue_;
    uint64_t destroyMarks_ = 0;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    bool componentsDirty_ = false;

    std::vector<InvokeTimer> invokes_;
    std::vector<RoutineEntry> routines_;
    RoutineId nextRoutineId_ = 1;
    // A routine stopped while it runs (it deactivated its own object) is freed once it
    // suspends, not under its own feet.
    std::vector<Routine::Handle> resuming_;
    std::vector<Routine::Handle> releasedWhileRunning_;

    std::mutex messageMutex_;
    std::deque<Message> messages_;

    std::unordered_map<std::type_index, std::shared_ptr<void>> worldStates_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;

    std::map<std::string, SceneBuilder> scenes_;
    SceneSource sceneSource_;
    std::string activeScene_;
    std::string pendingScene_;
    bool sceneRequested_ = false;
    std::string failedSceneLoad_;
    int sceneLoadCount_ = 0;
    std::vector<std::function<void(const std::string&)>> sceneLoadedListeners_;
    bool quitRequested_ = false;
    bool inFrame_ = false;
};

}  // namespace mv
