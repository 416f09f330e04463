// Scenes, surviving objects and messages by object name.
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/platform/log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace mv {
namespace {

class Receiver : public Component {
public:
    std::string got;
    // Appends with a separator, so the string shows how many messages came and in what order.
    void Take(const std::string& arg) { got += arg + ";"; }
    void Throw(const std::string&) { throw std::runtime_error("bad message"); }
};

// Every test gets a fresh engine with two scenes: "Game" builds one object and counts its builds,
// "Broken" reports a reason and fails. Receiver's methods are registered as operations because
// SendMessage names them by string.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        TypeRegistry::Register<Receiver>("Receiver")
            .Operation("Take", &Receiver::Take)
            .Operation("Throw", &Receiver::Throw);
        engine.RegisterScene("Game", [this](Engine& e, std::string&) {
            ++builds;
            e.CreateGameObject("Level");
            return true;
        });
        engine.RegisterScene("Broken", [](Engine&, std::string& error) {
            error = "no arena";
            return false;
        });
    }
    Engine engine;
    int builds = 0;
};

// LoadSceneNow builds at once; ReloadScene waits for the end of the frame. Afterwards the old Ref
// is false while Find still returns a "Level", so that object is a new one, and builds is 2.
TEST_F(SceneTest, ReloadReplacesSceneObjectsAndKeepsSurvivors) {
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow("Game", error)) << error;
    Ref<GameObject> level(engine.Find("Level"));
    auto* keeper = engine.CreateGameObject("AndroidObj");
    engine.DontDestroyOnLoad(keeper);
    Ref<GameObject> keeperRef(keeper);

    engine.ReloadScene();
    EXPECT_TRUE(level) << "the load happens at the end of the frame";
    engine.Frame();
    EXPECT_FALSE(level);
    EXPECT_TRUE(keeperRef);
    EXPECT_NE(engine.Find("Level"), nullptr);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(engine.activeSceneName(), "Game");
}

// Physics steps fall on the same frames of a scene however many frames ran before it, so a level
// plays the same whether it is the first of a process or the tenth.
TEST_F(SceneTest, ALoadedSceneStartsOnAWholePhysicsStep) {
    // Counts physics steps from inside the engine; n keeps growing across scene loads, which is
    // why the test records differences per frame.
    struct Steps : EngineSystem {
        int n = 0;
        void PhysicsStep(float) override { ++n; }
    };
    Steps* steps = engine.AddSystem<Steps>();
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow("Game", error)) << error;
    std::vector<std::vector<int>> patterns;
    // If leftover time carried over a load, the three measurements would begin after 1, 15 and 30
    // frames in all. Six frames hold five steps, so those are different places in the cycle (1, 3
    // and 0 frames in) and the patterns would differ.
    for (int lead = 0; lead < 3; ++lead) {
        engine.RunFrames(lead);
        engine.ReloadScene();
        engine.Frame();
        std::vector<int> pattern;
        // Twelve frames are 0.2 s, two whole cycles, so a shifted pattern cannot go unnoticed.
        for (int f = 0; f < 12; ++f) {
            const int before = steps->n;
            engine.Frame();
            pattern.push_back(steps->n - before);
        }
        patterns.push_back(pattern);
    }
    EXPECT_EQ(patterns[1], patterns[0]);
    EXPECT_EQ(patterns[2], patterns[0]);
}

TEST_F(SceneTest, UnknownOrBrokenSceneIsAnErrorNamingIt) {
    std::string error;
    EXPECT_FALSE(engine.LoadSceneNow("Nowhere", error));
    EXPECT_NE(error.find("Nowhere"), std::string::npos) << error;
    // Emptied so that the next check sees only the text of the second failure.
    error.clear();
    EXPECT_FALSE(engine.LoadSceneNow("Broken", error));
    EXPECT_NE(error.find("no arena"), std::string::npos) << error;
}

// A load a frame makes has no caller to answer: the engine keeps why, so the runner can stop
// instead of playing on in an empty world.
TEST_F(SceneTest, AFailedLoadAtTheEndOfAFrameIsKept) {
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow("Game", error)) << error;
    engine.ReloadScene();
    engine.Frame();
    EXPECT_EQ(engine.failedSceneLoad(), "");
    // Only asks for the load; the scene function runs within the Frame below, and its error text
    // is kept unchanged.
    engine.LoadScene("Broken");
    engine.Frame();
    EXPECT_EQ(engine.failedSceneLoad(), "no arena");
}

TEST_F(SceneTest, MessagesAreDeliveredInTheNextFrameInOrder) {
    auto* r = engine.CreateGameObject("AndroidObj")->AddComponent<Receiver>();
    engine.SendMessage("AndroidObj", "Take", "1");
    engine.SendMessage("AndroidObj", "Take", "2");
    // Sending only queues: the receiver has seen nothing until a frame runs.
    EXPECT_EQ(r->got, "");
    engine.Frame();
    EXPECT_EQ(r->got, "1;2;");
}

TEST_F(SceneTest, BadMessagesAreLoggedAndChangeNothing) {
    // Must exist before the frame that delivers the messages, since the failures are logged there.
    log::Capture capture;
    auto* r = engine.CreateGameObject("AndroidObj")->AddComponent<Receiver>();
    engine.SendMessage("Nobody", "Take", "x");
    engine.SendMessage("AndroidObj", "NoSuch", "x");
    engine.SendMessage("AndroidObj", "Throw", "x");
    // Comes last on purpose: its arrival shows that an unknown object, an unknown operation and an
    // exception do not stop the rest of the queue.
    engine.SendMessage("AndroidObj", "Take", "after");
    engine.Frame();
    EXPECT_EQ(r->got, "after;");
    EXPECT_TRUE(capture.Contains("Nobody"));
    EXPECT_TRUE(capture.Contains("NoSuch"));
    EXPECT_TRUE(capture.Contains("bad message"));
}

}  // namespace
}  // namespace mv
