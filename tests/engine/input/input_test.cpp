// What game code sees of the pointer, touches, keys, axes and the back key, frame by frame.
#include "engine/input/input.h"
#include "engine/input/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mv {
namespace {

class InputTest : public ::testing::Test {
protected:
    Engine engine;
    // Uses engine, so it has to stay declared after it: members are initialised in the order of
    // their declaration.
    InputSystem* input = engine.AddSystem<InputSystem>(engine);

    // "D" down, "H" held, "U" up, "-" none: one letter per frame of the primary pointer.
    std::string PointerFrame() const {
        // "?" marks a contradiction, a press edge while the button is not held or a release edge
        // while it is. No expected string contains it, so such a frame fails the comparison.
        if (Input::GetMouseButtonDown(0)) return Input::GetMouseButton(0) ? "D" : "?";
        if (Input::GetMouseButtonUp(0)) return Input::GetMouseButton(0) ? "?" : "U";
        return Input::GetMouseButton(0) ? "H" : "-";
    }
    // The same letters as PointerFrame, for one named key.
    std::string KeyFrame(const char* key) const {
        if (Input::GetKeyDown(key)) return Input::GetKey(key) ? "D" : "?";
        if (Input::GetKeyUp(key)) return Input::GetKey(key) ? "?" : "U";
        return Input::GetKey(key) ? "H" : "-";
    }
};

TEST_F(InputTest, PointerPressHoldReleaseArePerFrame) {
    std::string seen;
    InputFeed::PointerDown({10, 20});
    engine.Frame();
    seen += PointerFrame();
    engine.Frame();
    seen += PointerFrame();
    // The move and the release are fed before the same frame. The move must not delay the release,
    // and the position of the release, (35, 45), is the one that stays.
    InputFeed::PointerMove({30, 40});
    InputFeed::PointerUp({35, 45});
    engine.Frame();
    seen += PointerFrame();
    engine.Frame();
    seen += PointerFrame();
    EXPECT_EQ(seen, "DHU-");
    EXPECT_EQ(Input::mousePosition(), Vec2(35, 45));
}

TEST_F(InputTest, PressAndReleaseBetweenTwoFramesStillGiveADownFrameAndAnUpFrame) {
    struct Case {
        const char* name;
        std::vector<const char*> fed;  // "down", "up", "key", "keyup" between frames 0 and 1
        std::string pointer, key;
    };
    // A release cannot share a frame with its own press, so it waits, and what was fed behind it
    // waits too. In "click then key tap" the first frame takes the down, the second the up and the
    // key, the third the keyup. In "key tap inside a click" both presses fit in the first frame
    // and both releases in the second.
    const std::vector<Case> cases = {
        {"click", {"down", "up"}, "DU--", "----"},
        {"double click", {"down", "up", "down", "up"}, "DUDU", "----"},
        // The key waits behind the pointer's release, keeping the order it was fed in.
        {"click then key tap", {"down", "up", "key", "keyup"}, "DU--", "-DU-"},
        {"key tap inside a click", {"down", "key", "keyup", "up"}, "DU--", "DU--"},
    };
    for (const Case& c : cases) {
        // The cases share one engine, so whatever the last one left held or queued has to be
        // cleared.
        InputFeed::Reset();
        for (const char* f : c.fed) {
            // Made a std::string so that == compares the text; on two char pointers it would
            // compare addresses.
            const std::string s = f;
            if (s == "down") InputFeed::PointerDown({1, 1});
            if (s == "up") InputFeed::PointerUp({1, 1});
            if (s == "key") InputFeed::KeyDown("Space");
            if (s == "keyup") InputFeed::KeyUp("Space");
        }
        std::string pointer, key;
        // Four frames fit the longest case, the double click, which has four changes and takes one
        // per frame.
        for (int i = 0; i < 4; ++i) {
            engine.Frame();
            pointer += PointerFrame();
            key += KeyFrame("Space");
        }
        EXPECT_EQ(pointer, c.pointer) << c.name;
        EXPECT_EQ(key, c.key) << c.name;
    }
}

TEST_F(InputTest, PrimaryPointerReadsAsTheFirstTouchWithItsPhases) {
    EXPECT_EQ(Input::touchCount(), 0);
    InputFeed::TouchDown(7, {100, 200});
    engine.Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));

    // A second finger and the mouse SDL makes up from the touch do not take over.
    InputFeed::TouchDown(8, {5, 5});
    // Had this move been taken, the touch would read as Moved at (6, 6) instead of Stationary at
    // (100, 200).
    InputFeed::PointerMove({6, 6});
    engine.Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(100, 200));

    InputFeed::TouchMove(7, {110, 200});
    engine.Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::mousePosition(), Vec2(110, 200));

    // The second finger lifts first. It never was the primary pointer, so the Ended phase below
    // has to come from finger 7.
    InputFeed::TouchUp(8, {5, 5});
    InputFeed::TouchUp(7, {120, 200});
    engine.Frame();
    ASSERT_EQ(Input::touchCount(), 1) << "the release frame still shows the touch";
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    engine.Frame();
    EXPECT_EQ(Input::touchCount(), 0);

    InputFeed::PointerDown({1, 1});
    engine.Frame();
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0) << "the mouse is finger 0";
    // The touch ends as Canceled and not as Ended, so game code can tell a forced release from a
    // lifted finger.
    InputFeed::ReleaseAll();
    engine.Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, AxesFromArrowsAndWasd) {
    struct Case {
        std::vector<const char*> held;
        float horizontal, vertical;
    };
    // Opposite keys cancel out even across the two sets: Left with D gives 0, and W with Down
    // leaves only the 1 from Right. The letters come in both cases because key names ignore case.
    const std::vector<Case> cases = {
        {{}, 0, 0},
        {{"Right"}, 1, 0},
        {{"a"}, -1, 0},
        {{"Left", "D"}, 0, 0},
        {{"Up"}, 0, 1},
        {{"S"}, 0, -1},
        {{"W", "Down", "Right"}, 1, 0},
    };
    for (const Case& c : cases) {
        // Without the reset, the keys held for the previous row would add to this one.
        InputFeed::Reset();
        for (const char* k : c.held) InputFeed::KeyDown(k);
        engine.Frame();
        // The number of held keys is printed only to help find the failing row.
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal) << c.held.size();
        EXPECT_EQ(Input::GetAxisRaw("Vertical"), c.vertical) << c.held.size();
    }
    // A name that is not one of the two axes reads as 0 and is not an error.
    EXPECT_EQ(Input::GetAxisRaw("Jump"), 0.f);
}

TEST_F(InputTest, GetAxisEasesTowardTheRawValueInAboutATenthOfASecond) {
    InputFeed::KeyDown("Right");
    engine.Frame();  // 1/60 s
    const float first = Input::GetAxis("Horizontal");
    // Going from 0 to 1 in 0.1 s, one frame of 1/60 s covers about 0.17, which lies between the
    // two bounds.
    EXPECT_GT(first, 0.1f);
    EXPECT_LT(first, 0.3f);
    engine.RunFrames(6);  // a little over 0.1 s in all
    // Seven frames at that rate would come to about 1.17, so an exact 1 also shows that the value
    // stops at the raw one.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.f);

    // Reversing snaps through zero instead of gliding back across it.
    InputFeed::KeyUp("Right");
    InputFeed::KeyDown("Left");
    engine.Frame();
    // One step down from 1 without the snap would still be near 0.83. A small negative value shows
    // that the easing started again from zero.
    EXPECT_LT(Input::GetAxis("Horizontal"), 0.f);
    EXPECT_GT(Input::GetAxis("Horizontal"), -0.3f);
}

TEST_F(InputTest, BackKeyIsEscapeOrTheAndroidBackKeyForOneFrame) {
    for (const char* key : {"Escape", "AC Back"}) {
        InputFeed::KeyDown(key);
        engine.Frame();
        EXPECT_TRUE(Input::BackKeyDown()) << key;
        engine.Frame();
        EXPECT_FALSE(Input::BackKeyDown()) << key << " held is not a new press";
        // Releases the key and lets a frame take it, so the second name starts with nothing held.
        InputFeed::KeyUp(key);
        engine.Frame();
    }
    InputFeed::KeyDown("Space");
    engine.Frame();
    EXPECT_FALSE(Input::BackKeyDown());
}

TEST_F(InputTest, KeyNamesIgnoreCaseAndRepeatsAreNotPresses) {
    InputFeed::KeyDown("space");
    engine.Frame();
    EXPECT_TRUE(Input::GetKeyDown("Space"));
    // A second press with no release between them is what a held key's auto-repeat looks like. The
    // key stays held, but there is no new press edge.
    InputFeed::KeyDown("SPACE");
    engine.Frame();
    EXPECT_FALSE(Input::GetKeyDown("Space"));
    EXPECT_TRUE(Input::GetKey("Space"));
}

// Fed input goes to the newest engine; each samples only its own, and what one held or queued
// goes with it, so the next engine starts with nothing pressed.
TEST_F(InputTest, EachEngineHasItsOwnInput) {
    // B stays held in the outer engine during the whole test, which shows that its state is
    // neither lost nor passed on when other engines come and go.
    InputFeed::KeyDown("B");
    engine.Frame();
    {
        Engine inner;
        inner.AddSystem<InputSystem>(inner);
        EXPECT_FALSE(Input::GetKey("B"));
        InputFeed::KeyDown("A");
        InputFeed::PointerDown({5, 5});
        // Runs the outer engine while the inner one is the newest. It must leave the queued A and
        // the pointer press alone, and the inner frame below must still find them.
        engine.Frame();
        EXPECT_FALSE(Input::GetKey("A")) << "the outer engine sampled the inner one's input";
        inner.Frame();
        EXPECT_TRUE(Input::GetKeyDown("A"));
        EXPECT_TRUE(Input::GetMouseButton(0));
        // Still queued when the inner engine is destroyed. If the queue outlived its engine, this
        // release would show up in the next one.
        InputFeed::KeyUp("A");  // never sampled
    }
    EXPECT_TRUE(Input::GetKey("B"));
    EXPECT_FALSE(Input::GetKey("A"));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // Created while the outer engine still holds B, so a clean start here means that held keys are
    // not taken over either.
    Engine next;
    next.AddSystem<InputSystem>(next);
    next.Frame();
    EXPECT_FALSE(Input::GetKey("B"));
    EXPECT_FALSE(Input::GetKeyUp("A"));
}

TEST_F(InputTest, ScreenSizeDefaultsToPortraitUntilSet) {
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    InputFeed::SetScreenSize(1080, 1920);
    EXPECT_EQ(Screen::width(), 1080);
    // The whole call is dropped because of the zero width: the height below is still 1920 and not
    // 5.
    InputFeed::SetScreenSize(0, 5);  // ignored
    EXPECT_EQ(Screen::height(), 1920);
    // Puts the default size back, which other tests rely on when they work out positions from 540
    // by 960.
    InputFeed::SetScreenSize(540, 960);
}

TEST_F(InputTest, WindowEventsFeedThePointerWithYUpAndDropSynthesizedMouse) {
    // SDL_Event is a union, so it is cleared before it is used for another kind of event.
    // Otherwise bytes of the old event would be read as fields of the new one.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    // SDL puts this id on mouse events that it makes up from touches. The event still counts as
    // handled, so the call returns true, but nothing is pressed.
    e.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_TRUE(FeedSdlEvent(e));
    engine.Frame();
    EXPECT_FALSE(Input::GetMouseButton(0)) << "the touch itself is the pointer";

    e.button.which = 0;
    e.button.x = 100;
    // SDL measures y downward from the top, while Input measures it upward: 960 - 10 = 950.
    e.button.y = 10;
    FeedSdlEvent(e);
    e = {};
    e.type = SDL_FINGERDOWN;  // ignored while the mouse holds the pointer
    // If this finger were taken, the position would be (270, 720). Reading (100, 950) below shows
    // that the mouse kept the pointer.
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    FeedSdlEvent(e);
    engine.Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(100, 950));

    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    FeedSdlEvent(e);
    e.key.keysym.sym = SDLK_AC_BACK;
    // The event is still the key-down from above; only the key and the repeat flag change.
    e.key.repeat = 1;
    FeedSdlEvent(e);
    engine.Frame();
    EXPECT_TRUE(Input::GetKeyDown("Escape"));
    EXPECT_FALSE(Input::GetKey("AC Back")) << "a repeat is not a press";

    e = {};
    e.type = SDL_WINDOWEVENT;
    // A window without focus may never be told of the releases, so losing focus has to let go of
    // both the Escape key and the mouse button held here.
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    FeedSdlEvent(e);
    engine.Frame();
    EXPECT_TRUE(Input::GetKeyUp("Escape"));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    e = {};
    // The mouse was let go by the focus loss, so the same finger position that was ignored before
    // is now accepted.
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 3;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    FeedSdlEvent(e);
    engine.Frame();
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    // Finger positions are fractions of the window: 0.5 * 540 = 270, and with y turned upward (1 -
    // 0.25) * 960 = 720.
    EXPECT_EQ(Input::mousePosition(), Vec2(270, 720));
}

}  // namespace
}  // namespace mv
