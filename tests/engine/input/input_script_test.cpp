/*
 * Tests scripts of timed input, written as one JSON object per line. The first test feeds the
 * parser bad lines and checks the messages. The second parses a good script, hands the commands to
 * InputScriptSystem and runs frames until the script quits, watching the effects through Input as
 * game code would. The hooks stand between the two: they turn world points and element paths into
 * screen positions, so no camera or user interface is needed.
 */
#include "engine/input/input_script.h"

#include "engine/core/type_registry.h"
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace mv {
namespace {

TEST(InputScript, BadLinesNameFileAndLine) {
    struct Case {
        const char* text;
        // A part of the message. The cases with a bad second line expect "s.jsonl:2", which shows
        // that lines are counted from 1.
        const char* expected;
    } cases[] = {
        {"{\"t\":1,\"quit\":true}\nnot json", "s.jsonl:2: not JSON"},
        {"[1,2]", "s.jsonl:1: expected an object"},
        {"{\"t\":-1,\"quit\":true}", "\"t\" must be a number"},
        {"{\"t\":1}", "exactly one of"},
        {"{\"t\":1,\"key\":\"A\",\"quit\":true}", "exactly one of"},
        {"{\"t\":1,\"pointer\":\"press\",\"x\":1,\"y\":2}", "down, move or up"},
        {"{\"t\":1,\"pointer\":\"down\",\"x\":1}", "\"x\" and \"y\" or \"world\""},
        {"{\"t\":1,\"pointer\":\"down\",\"world\":[1]}", "\"x\" and \"y\" or \"world\""},
        {"{\"t\":1,\"click\":3}", "\"click\" must be text"},
        {"{\"t\":2,\"quit\":true}\n{\"t\":1,\"quit\":true}", "s.jsonl:2: times must not go back"},
    };
    // Each text must throw a std::runtime_error. One that is accepted is reported, and the loop
    // goes on with the next.
    for (const auto& c : cases) {
        try {
            ParseInputScript(c.text, "s.jsonl");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
                << c.text << " -> " << e.what();
        }
    }
}

class Counter : public Component {
public:
    std::string args;
    // Appends instead of overwriting, so the final text shows how many calls came and in what
    // order.
    void Bump(const std::string& a) { args += a + ";"; }
};

struct InputScriptRun : ::testing::Test {
    void SetUp() override {
        // Registering the operation is what lets a script line reach the method by the text
        // "Counter.Bump".
        TypeRegistry::Register<Counter>("Counter").Operation("Bump", &Counter::Bump);
    }
    Engine engine;
};

TEST_F(InputScriptRun, CommandsRunWhenDueThroughTheInputPath) {
    auto* counter = engine.CreateGameObject("AndroidObj")->AddComponent<Counter>();
    ScriptHooks hooks;
    // World (1, 2) becomes screen (100, 200), the position that sawDown waits for.
    hooks.worldToScreen = [](Vec2 w) { return std::optional<Vec2>(w * 100.f); };
    // A hook that finds nothing fills in the reason and returns nullopt. The click on "Nowhere"
    // takes this way and must count as a failure without stopping the script.
    hooks.locate = [](const std::string& path, std::string& why) -> std::optional<Vec2> {
        if (path == "DrawLayer/FightBtn") return Vec2(270, 100);
        why = "not shown";
        return std::nullopt;
    };
    auto commands = ParseInputScript(
        "{\"t\":0.1,\"pointer\":\"down\",\"world\":[1,2]}\n"
        "{\"t\":0.2,\"pointer\":\"up\",\"x\":5,\"y\":6}\n"
        "{\"t\":0.3,\"click\":\"DrawLayer/FightBtn\"}\n"
        "{\"t\":0.3,\"click\":\"Nowhere\"}\n"
        "{\"t\":0.4,\"key\":\"Escape\"}\n"
        "{\"t\":0.5,\"call\":\"Counter.Bump\",\"arg\":\"x\"}\n"
        "{\"t\":0.5,\"host\":\"Bump\",\"arg\":\"h\"}\n"
        "{\"t\":0.6,\"quit\":true}\n",
        "s.jsonl");
    auto* script = engine.AddSystem<InputScriptSystem>(engine, std::move(commands), hooks);
    engine.AddSystem<InputSystem>(engine);

    bool sawDown = false, sawUp = false, sawClick = false, sawBack = false;
    // The limit of 100 frames keeps a script that never quits from hanging the test. Quitting at
    // 0.6 s takes about 36 frames of 1/60 s.
    while (!engine.quitRequested() && engine.time().frameCount < 100) {
        engine.Frame();
        // The script causes two presses, the pointer line and the click, so the position is needed
        // to tell them apart.
        if (Input::GetMouseButtonDown(0) && Input::mousePosition() == Vec2(100, 200))
            sawDown = true;
        if (Input::GetMouseButtonUp(0) && Input::mousePosition() == Vec2(5, 6)) sawUp = true;
        if (Input::GetMouseButtonDown(0) && Input::mousePosition() == Vec2(270, 100))
            sawClick = true;
        if (Input::BackKeyDown()) sawBack = true;
    }
    engine.Frame();  // the host message is delivered in the next frame's message phase
    EXPECT_TRUE(sawDown);
    EXPECT_TRUE(sawUp);
    EXPECT_TRUE(sawClick);
    EXPECT_TRUE(sawBack);
    // "x" comes from the call line and "h" from the host line. Both are due at 0.5 s, but the host
    // message arrives later.
    EXPECT_EQ(counter->args, "x;h;");
    EXPECT_TRUE(engine.quitRequested());
    // The tolerance is three frames of 1/60 s, which leaves room for the extra frame run after the
    // loop.
    EXPECT_NEAR(engine.time().unscaledTime, 0.6, 0.05);
    EXPECT_EQ(script->failures(), 1) << "the click on a missing element";
}

}  // namespace
}  // namespace mv
