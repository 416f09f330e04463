// The frame as components see it: which hook runs when, and what a destroyed object still gets.
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace mv {
namespace {

// Points at the running test's trace between SetUp and TearDown and is null otherwise. The fixture
// destroys its members in reverse order, trace before engine, so a hook fired while the engine
// goes down must find null here and not a dead vector.
std::vector<std::string>* gTrace = nullptr;

class Tracer : public Component {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Ping() { Note("Ping"); }
    // Entries read "object.hook", so one shared trace shows both which object ran and in what
    // order across objects.
    void Note(const char* hook) {
        if (gTrace) gTrace->push_back(name() + "." + hook);
    }
};

class HooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        gTrace = &trace;
        // Invoke and CallOperation take the operation as a string, so Ping has to be registered
        // under that name before a test schedules it.
        TypeRegistry::Register<Tracer>("Tracer").Operation("Ping", &Tracer::Ping);
    }
    void TearDown() override { gTrace = nullptr; }
    // One frame of 1/60 s holds no physics step until the accumulator reaches 0.02 s.
    Engine engine;
    std::vector<std::string> trace;
};

Tracer* AddTracer(Engine& e, const std::string& label) {
    return e.CreateGameObject(label)->AddComponent<Tracer>();
}

// Awake and OnEnable run inside AddComponent, before any frame. Start waits for the first frame
// and comes ahead of Update. One frame adds 0.0167 s, short of the 0.02 s step; the second brings
// 0.0333 s, so FixedUpdate runs once there, before Update.
TEST_F(HooksTest, CreationEnableAtOnceThenStartBeforeFirstUpdate) {
    auto* go = engine.CreateGameObject("a");
    go->AddComponent<Tracer>();
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    trace.clear();
    engine.RunFrames(2);  // 2/60 s: one fixed step of 0.02 s falls in the second frame
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate",
                                               "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(HooksTest, UpdatesRunInCreationOrder) {
    AddTracer(engine, "first");
    AddTracer(engine, "second");
    // Uses up the first frame, so that what is compared comes from an ordinary later one.
    engine.Frame();
    trace.clear();
    engine.Frame();
    std::vector<std::string> updates;
    for (auto& s : trace)
        if (s.ends_with(".Update")) updates.push_back(s);
    EXPECT_EQ(updates, (std::vector<std::string>{"first.Update", "second.Update"}));
}

// SetActive calls the hooks before it returns, which is why the trace is checked with no frame in
// between. The frame run while inactive must leave the single OnDisable entry alone.
TEST_F(HooksTest, DeactivationDisablesAtOnceAndReactivationEnables) {
    auto* t = AddTracer(engine, "a");
    engine.Frame();
    trace.clear();
    t->gameObject()->SetActive(false);
    EXPECT_EQ(trace, std::vector<std::string>{"a.OnDisable"});
    engine.Frame();
    EXPECT_EQ(trace.size(), 1u) << "an inactive object gets no per-frame hooks";
    t->gameObject()->SetActive(true);
    EXPECT_EQ(trace.back(), "a.OnEnable");
}

TEST_F(HooksTest, DestroyStopsHooksAtOnceAndRemovesAtEndOfFrame) {
    auto* parent = AddTracer(engine, "p");
    auto* child = engine.CreateGameObject("c", &parent->transform())->AddComponent<Tracer>();
    engine.Frame();
    // A Ref turns false once its object is gone, so it can be tested after the frame, when the raw
    // pointers may no longer be used.
    Ref<GameObject> parentRef(parent->gameObject());
    Ref<Tracer> childRef(child);
    trace.clear();

    engine.Destroy(parent->gameObject());
    EXPECT_TRUE(parentRef) << "still there until the end of the frame";
    EXPECT_EQ(engine.Find("p"), nullptr) << "but no longer found";
    engine.Frame();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef) << "destroying an object destroys its children";
    // The trace was cleared before Destroy, so an Update found here would have run on an object
    // already marked for destruction. OnDestroy still has to reach the child, although only the
    // parent was named.
    for (auto& s : trace) EXPECT_FALSE(s.ends_with(".Update")) << s;
    EXPECT_NE(std::find(trace.begin(), trace.end(), "c.OnDestroy"), trace.end());
}

// Half a second is 30 frames of 1/60 s. After 29 frames (0.483 s) the object must live, after 31
// (0.517 s) it must be gone; frame 30 itself is left open because rounding decides it.
TEST_F(HooksTest, DestroyWithDelayCountsGameSeconds) {
    auto* t = AddTracer(engine, "a");
    Ref<Tracer> ref(t);
    engine.Destroy(t->gameObject(), 0.5f);
    engine.RunFrames(29);
    EXPECT_TRUE(ref);
    engine.RunFrames(2);
    EXPECT_FALSE(ref);
}

TEST_F(HooksTest, DestroyedOwnersInvokesAndRoutinesDoNothing) {
    auto* t = AddTracer(engine, "a");
    int resumed = 0;
    t->Invoke("Ping", 0.1f);
    t->InvokeRepeating("Ping", 0.f, 0.05f);
    // The counter comes in as a reference parameter, not a capture: the lambda object dies at the
    // end of this statement, while the coroutine it started keeps running and would read captures
    // from a dead object.
    t->StartRoutine([](int& n) -> Routine {
        while (true) {
            co_await NextFrame();
            ++n;
        }
    }(resumed));
    engine.Frame();
    int before = resumed;
    engine.Destroy(t->gameObject());
    engine.Frame();
    // Clears after the destroying frame, so OnDisable and OnDestroy do not count. The 30 frames
    // that follow span 0.5 s, long enough for the 0.1 s call and about ten of the 0.05 s repeats
    // had they survived.
    trace.clear();
    engine.RunFrames(30);
    EXPECT_TRUE(trace.empty());
    // One more resume is allowed, since the routine may still run in the frame that removes its
    // owner.
    EXPECT_LE(resumed, before + 1);
}

TEST_F(HooksTest, InvokeRepeatingFiresAtItsRateInGameTime) {
    auto* t = AddTracer(engine, "a");
    t->InvokeRepeating("Ping", 0.5f, 0.25f);
    engine.RunFrames(60);  // 1 s: at 0.5, 0.75 and 1.0
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "a.Ping"), 3);
    engine.time().timeScale = 0.f;
    trace.clear();
    engine.RunFrames(60);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "a.Ping"), 0)
        << "game time stands still at scale 0";
}

TEST_F(HooksTest, UnknownInvokeIsLoggedNotFatal) {
    auto* t = AddTracer(engine, "a");
    // With a delay of 0 the call falls due within the two frames below, so the missing name is
    // really looked up there and must not end the test with an exception.
    t->Invoke("NoSuchOperation", 0.f);
    engine.RunFrames(2);
    EXPECT_FALSE(t->CallOperation("NoSuchOperation"));
}

// Each frame walks only the components whose type has the hook, so a type must be seen to have
// it however it was made and wherever in its family the override sits.
class OnlyLate : public Component {
public:
    void LateUpdate() override { gTrace->push_back(name() + ".LateUpdate"); }
};
// Overrides Update itself and takes LateUpdate from its base, so it has to turn up in the walks of
// both hooks.
class LateAndUpdate : public OnlyLate {
public:
    void Update() override { gTrace->push_back(name() + ".Update"); }
};
class Unlisted : public Component {
public:
    void FixedUpdate() override { gTrace->push_back(name() + ".FixedUpdate"); }
};

// The expected trace is grouped by hook first and by creation order within a hook: both Update
// entries come before the first LateUpdate. The object "late" has no Update entry, and "unlisted"
// appears once, at the fixed step of the second frame.
TEST_F(HooksTest, EachHookReachesTheTypesThatOverrideItHoweverTheyWereMade) {
    TypeRegistry::Register<LateAndUpdate>("LateAndUpdate");
    engine.CreateGameObject("late")->AddComponent<OnlyLate>();
    engine.CreateGameObject("derived")->AddComponent<LateAndUpdate>();
    // Here the component's concrete type is not visible at the call, unlike with AddComponent<T>,
    // so its hooks must be discovered from the object or its registration.
    engine.CreateGameObject("byName")->AddComponent(TypeRegistry::Find("LateAndUpdate")->create());
    engine.CreateGameObject("unlisted")->AddComponent(std::make_unique<Unlisted>());
    engine.RunFrames(2);  // the fixed step falls in the second frame
    EXPECT_EQ(trace,
              (std::vector<std::string>{
                  "derived.Update", "byName.Update", "late.LateUpdate", "derived.LateUpdate",
                  "byName.LateUpdate", "unlisted.FixedUpdate", "derived.Update", "byName.Update",
                  "late.LateUpdate", "derived.LateUpdate", "byName.LateUpdate"}));
}

// Hooks that destroy others at once, later in the same walk or waiting for their Start: what
// they destroyed must not run (AddressSanitizer sees a freed one touched).
class Destroyer : public Component {
public:
    std::vector<GameObject*> victims;
    void Start() override { Strike(); }
    void Update() override { Strike(); }
    void Strike() {
        for (GameObject* g : victims) engine().DestroyImmediate(g);
        // The pointers dangle after DestroyImmediate, and Strike runs again at the next Update, so
        // the list must be emptied here.
        victims.clear();
    }
};

// "d1" is created before "later", so its Update comes first in the walk. In the second frame
// "later" still gets the FixedUpdate that precedes Update, then is destroyed and must receive
// neither Update nor LateUpdate.
TEST_F(HooksTest, ObjectsDestroyedAtOnceInAHookAreSkippedByTheRestOfTheFrame) {
    auto* inUpdate = engine.CreateGameObject("d1")->AddComponent<Destroyer>();
    AddTracer(engine, "later");
    engine.Frame();
    trace.clear();
    inUpdate->victims = {engine.Find("later")};
    engine.Frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"later.FixedUpdate", "later.OnDisable",
                                               "later.OnDestroy"}));

    trace.clear();
    auto* inStart = engine.CreateGameObject("d2")->AddComponent<Destroyer>();
    // The victim is created after "d2", so its Start is still pending when d2's Start destroys it.
    // This third frame also holds a fixed step (0.0133 s left over + 0.0167 s = 0.03 s), yet
    // neither Start nor FixedUpdate may appear for the victim.
    inStart->victims = {AddTracer(engine, "unstarted")->gameObject()};
    engine.Frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"unstarted.Awake", "unstarted.OnEnable",
                                               "unstarted.OnDisable", "unstarted.OnDestroy"}));
    EXPECT_EQ(engine.FindObjectOfType<Tracer>(), nullptr);
}

TEST_F(HooksTest, FoundByTypeInCreationOrderAcrossDestroysAndNewObjects) {
    auto names = [&] {
        std::vector<std::string> out;
        for (Tracer* t : engine.FindObjectsOfType<Tracer>()) out.push_back(t->name());
        return out;
    };
    AddTracer(engine, "a");
    Tracer* b = AddTracer(engine, "b");
    Tracer* c = AddTracer(engine, "c");
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c"}));
    engine.Destroy(b->gameObject());
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "c"})) << "gone for lookups at once";
    engine.Frame();
    AddTracer(engine, "d");
    // The cast passes the component itself where the call above passed a GameObject. The lookup by
    // type must drop it at once in this case too.
    engine.Destroy(static_cast<Component*>(c));
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "d"}));
    engine.Frame();
    // An inactive object is left out of the plain lookup but listed when the argument is true, and
    // in creation order there as well.
    AddTracer(engine, "e")->gameObject()->SetActive(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "d"}));
    std::vector<std::string> all;
    for (Component* t : engine.FindObjectsOfType<Component>(true)) all.push_back(t->name());
    EXPECT_EQ(all, (std::vector<std::string>{"a", "d", "e"}));
}

}  // namespace
}  // namespace mv

namespace mv {
namespace {

// Here the child is older than its parent, the reverse of passing a parent to CreateGameObject.
// Destroying the parent must still take the child with it exactly once, whatever order the engine
// frees objects in.
TEST(Lifetime, ChildCreatedBeforeItsParentIsFreedSafely) {
    Engine e;
    auto* child = e.CreateGameObject("child");
    auto* parent = e.CreateGameObject("parent");
    child->transform().SetParent(&parent->transform());
    Ref<GameObject> childRef(child);
    e.Destroy(parent);
    e.Frame();
    EXPECT_FALSE(childRef);
}

}  // namespace
}  // namespace mv
