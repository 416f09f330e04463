#pragma once
// A headless engine with input and UI, and helpers that build UI trees in code.

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"

#include <gtest/gtest.h>

namespace mv::test {

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        RegisterUiTypes();
        engine.AddSystem<InputSystem>(engine);
        ui = engine.AddSystem<UiSystem>(engine);
        InputFeed::SetScreenSize(540, 960);
        canvas = engine.CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    ~UiTest() override { InputFeed::SetScreenSize(540, 960); }

    // An element anchored at one point of its parent, with its pivot at its centre.
    GameObject* Rect(const char* name, Vec2 anchor, Vec2 position, Vec2 size,
                     GameObject* parent = nullptr) {
        GameObject* g = engine.CreateGameObject(name, &(parent ? parent : canvas)->transform());
        g->AddComponent<RectTransform>()->SetAnchoredRect(anchor, position, size);
        return g;
    }
    Image* ImageAt(const char* name, Vec2 position, Vec2 size, GameObject* parent = nullptr) {
        return Rect(name, Vec2(0.5f), position, size, parent)->AddComponent<Image>();
    }
    Button* ButtonAt(const char* name, Vec2 position, Vec2 size, GameObject* parent = nullptr) {
        Image* image = ImageAt(name, position, size, parent);
        return image->gameObject()->AddComponent<Button>();
    }

    // A press and, a frame later, a release at a screen point (pixels, bottom left).
    void Click(Vec2 at) {
        Press(at);
        Release(at);
    }
    // As the script runner clicks: no move before the press.
    void Press(Vec2 at) {
        InputFeed::PointerDown(at);
        engine.Frame();
    }
    void Release(Vec2 at) {
        InputFeed::PointerMove(at);  // a drag to the release point
        InputFeed::PointerUp(at);
        engine.Frame();
    }
    Vec2 CenterOf(GameObject* g) { return LocateUiElement(g).center; }

    Engine engine;
    UiSystem* ui = nullptr;
    GameObject* canvas = nullptr;
};

}  // namespace mv::test
