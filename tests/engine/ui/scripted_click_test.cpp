// A scripted click on a UI element by its scene path, through the script runner, the input
// sampling and the UI in their frame order.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

// Feeds two timed clicks from a script into a running engine and counts what reaches the bound
// method. The script system is added first, then input, then UI, so a press made by the script can
// be sampled and dispatched within one frame. The first click must raise the counter; the second
// aims at an inactive button and must be counted as a failure without stopping the script.
class Controller : public Component {
public:
    int fights = 0;
    void StartFight() { ++fights; }
};

TEST(ScriptedClick, ClickByPathRunsTheBoundOperation) {
    RegisterUiTypes();
    TypeRegistry::Register<Controller>("Controller")
        .Operation("StartFight", &Controller::StartFight);
    Engine engine;
    ScriptHooks hooks;
    hooks.locate = LocateClickTarget;
    auto* script = engine.AddSystem<InputScriptSystem>(engine,
                                                       ParseInputScript(R"(
{"t": 0.1, "click": "Canvas/DrawLayer/FightBtn"}
{"t": 0.5, "click": "Canvas/DrawLayer/Hidden"}
)",
                                                                        "clicks.jsonl"),
                                                       hooks);
    engine.AddSystem<InputSystem>(engine);
    engine.AddSystem<UiSystem>(engine);
    InputFeed::SetScreenSize(540, 960);

    auto* game = engine.CreateGameObject("Game")->AddComponent<Controller>();
    GameObject* canvas = CreateCanvas(engine, "Canvas");
    GameObject* layer = CreateUiObject(engine, "DrawLayer", canvas, UiRect::FullScreen());
    UiRect r;
    // Both anchors are the bottom centre of the layer, so the positions below count upwards from
    // the bottom edge.
    r.anchorMin = r.anchorMax = {0.5f, 0.f};
    r.position = {0, 200};
    r.size = {400, 150};
    Button* fight = CreateButton(engine, "FightBtn", layer, r, "开战");
    fight->onClick.calls.push_back({game, "StartFight", std::nullopt});
    // The centres are 400 apart and the buttons 150 high, so the two rects cannot overlap and a
    // click meant for one never lands on the other.
    r.position = {0, 600};
    CreateButton(engine, "Hidden", layer, r)->gameObject()->SetActive(false);

    // The cap of 60 frames ends the loop even if the script never finishes; the check after it
    // then fails instead of hanging.
    for (int i = 0; i < 60 && !script->finished(); ++i) engine.Frame();
    EXPECT_TRUE(script->finished());
    EXPECT_EQ(game->fights, 1);
    EXPECT_EQ(script->failures(), 1) << "the inactive button cannot be clicked";
}

}  // namespace
}  // namespace mv
