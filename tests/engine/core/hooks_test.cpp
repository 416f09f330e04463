// The frame as components see it: which hook runs when, and what a destroyed object still gets.
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mv {
namespace {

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
    void Note(const char* hook) {
        if (gTrace) gTrace->push_back(name() + "." + hook);
    }
};

class HooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        gTrace = &trace;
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
    engine.Frame();
    trace.clear();
    engine.Frame();
    std::vector<std::string> updates;
    for (auto& s : trace)
        if (s.ends_with(".Update")) updates.push_back(s);
    EXPECT_EQ(updates, (std::vector<std::string>{"first.Update", "second.Update"}));
}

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
    Ref<GameObject> parentRef(parent->gameObject());
    Ref<Tracer> childRef(child);
    trace.clear();

    engine.Destroy(parent->gameObject());
    EXPECT_TRUE(parentRef) << "still there until the end of the frame";
    EXPECT_EQ(engine.Find("p"), nullptr) << "but no longer found";
    engine.Frame();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef) << "destroying an object destroys its children";
    for (auto& s : trace) EXPECT_FALSE(s.ends_with(".Update")) << s;
    EXPECT_NE(std::find(trace.begin(), trace.end(), "c.OnDestroy"), trace.end());
}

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
    trace.clear();
    engine.RunFrames(30);
    EXPECT_TRUE(trace.empty());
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
    t->Invoke("NoSuchOperation", 0.f);
    engine.RunFrames(2);
    EXPECT_FALSE(t->CallOperation("NoSuchOperation"));
}

}  // namespace
}  // namespace mv

namespace mv {
namespace {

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
