#pragma once
// Input as game code reads it: one primary pointer (left mouse button or the first touch), keys,
// the axes "Horizontal" and "Vertical", and the back key. Press, hold and release are per frame:
// the engine samples what arrived since the last frame at the start of each frame.
//
// Positions are in pixels of the drawable, origin at the bottom left.

#include "engine/core/math.h"

#include <string>
#include <string_view>

namespace mv {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0.f};
    TouchPhase phase = TouchPhase::Began;
};

// Key names follow SDL's (SDL_GetKeyName): "Escape", "Space", "Left", "A", "F11", "Return".
struct Input {
    static bool GetMouseButtonDown(int button);  // pressed this frame
    static bool GetMouseButton(int button);      // held
    static bool GetMouseButtonUp(int button);    // released this frame
    static Vec2 mousePosition();
    static int touchCount();
    static Touch GetTouch(int index);

    static bool GetKeyDown(std::string_view key);
    static bool GetKey(std::string_view key);
    static bool GetKeyUp(std::string_view key);
    // "Horizontal": left/A -1, right/D +1; "Vertical": down/S -1, up/W +1. GetAxis eases toward
    // the raw value; GetAxisRaw is -1, 0 or 1.
    static float GetAxis(std::string_view axis);
    static float GetAxisRaw(std::string_view axis);
    // Escape on the desktop, the Android back key on a phone.
    static bool BackKeyDown();
};

// Where platform events and scripted input enter. Calls between two frames are applied at the
// next frame's start, in order.
struct InputFeed {
    static void PointerDown(Vec2 pixels);
    static void PointerMove(Vec2 pixels);
    static void PointerUp(Vec2 pixels);
    static void KeyDown(std::string_view key);
    static void KeyUp(std::string_view key);
    // The drawable size in pixels, for clients that need the screen size (Screen::width()).
    static void SetScreenSize(int width, int height);
};

struct Screen {
    static int width();
    static int height();
};

}  // namespace mv
