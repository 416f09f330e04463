#pragma once
// Input as game code reads it: one primary pointer (left mouse button or the first touch), keys,
// the axes "Horizontal" and "Vertical", and the back key. Press, hold and release are per frame:
// the engine samples what arrived since the last frame at the start of each frame.
//
// Positions are in pixels of the drawable, origin at the bottom left.
//
// Sampling rules:
// - Fed events are applied in the order they came. A press and a release of the same button or
//   key that arrive between the same two frames still give one frame with the press (Down, held)
//   and the next frame with the release (Up): when an event would undo a change already made in
//   this frame, it and everything fed after it wait for the next frame.
// - The primary pointer also reads as a touch: touchCount() is 1 from the frame of the press to
//   the frame of the release, both included, with the phases Began, Moved/Stationary, Ended (or
//   Canceled when the window lost the pointer). The mouse is finger 0.
// - While a touch is the primary pointer, other fingers and the mouse are ignored.
// - Key names are compared without regard to case; a key press while held (key repeat) is ignored.
//
// Each engine keeps its own input, so a new engine starts with nothing pressed or queued, and its
// InputSystem samples it per frame. Code that runs no engine has an input of its own (nothing is
// pressed until it feeds some) and calls InputFeed::Sample. The screen size is the display's,
// one for every engine.

#include "engine/core/engine.h"
#include "engine/core/math.h"

#include <cstdint>
#include <functional>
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
    // Button 0 is the primary pointer (left mouse or first touch); 1 is the right and 2 the middle
    // mouse button.
    static bool GetMouseButtonDown(int button);  // pressed this frame
    static bool GetMouseButton(int button);      // held
    static bool GetMouseButtonUp(int button);    // released this frame
    static Vec2 mousePosition();
    static int touchCount();
    // Index 0 only; any other index gives a default touch.
    static Touch GetTouch(int index);

    static bool GetKeyDown(std::string_view key);
    static bool GetKey(std::string_view key);
    static bool GetKeyUp(std::string_view key);
    // "Horizontal": left/A -1, right/D +1; "Vertical": down/S -1, up/W +1. GetAxis eases toward
    // the raw value (a full swing takes about 0.1 s of real time and a reversal snaps through 0);
    // GetAxisRaw is -1, 0 or 1. "GamepadX" is a gamepad's left stick, -1..1 as it stands (0
    // inside its dead zone or without a gamepad). Unknown axis names read 0.
    static float GetAxis(std::string_view axis);
    static float GetAxisRaw(std::string_view axis);
    // Escape on the desktop, the Android back key ("AC Back") on a phone.
    static bool BackKeyDown();
};

// Where platform events and scripted input enter. Calls between two frames are applied at the
// next frame's start, in order. Main thread, like the window that pumps events.
struct InputFeed {
    // The primary pointer from the mouse (left button).
    static void PointerDown(Vec2 pixels);
    static void PointerMove(Vec2 pixels);
    static void PointerUp(Vec2 pixels);
    // The pointer was lost without a release (focus lost): released with the phase Canceled.
    static void PointerCancel();
    // Touches by finger; the first finger down becomes the primary pointer.
    static void TouchDown(int64_t fingerId, Vec2 pixels);
    static void TouchMove(int64_t fingerId, Vec2 pixels);
    static void TouchUp(int64_t fingerId, Vec2 pixels);
    // The right (1) and middle (2) mouse buttons; 0 goes through PointerDown/PointerUp.
    static void MouseButtonDown(int button);
    static void MouseButtonUp(int button);
    static void KeyDown(std::string_view key);
    static void KeyUp(std::string_view key);
    // A gamepad's left stick, -1..1; applies at once.
    static void GamepadStick(float x);
    // Releases every held key and cancels the pointer (the window lost focus).
    static void ReleaseAll();
    // The drawable size in pixels, for clients that need the screen size (Screen::width()).
    // Applies at once, not at the next frame.
    static void SetScreenSize(int width, int height);

    // Starts a frame: applies what was fed since the last call. `realSeconds` since the last
    // frame drives the axis easing.
    static void Sample(float realSeconds);
    // Forgets everything held and fed (not the screen size).
    static void Reset();
};

struct Screen {
    static int width();   // 540 until SetScreenSize
    static int height();  // 960 until SetScreenSize
    // Full screen or a window. Without a window the wish is only remembered.
    static bool fullScreen();
    static void SetFullScreen(bool on);
    // The window: how a switch is made, and what it came to.
    static void SetFullScreenHandler(std::function<void(bool)> handler);
    static void ReportFullScreen(bool on);
};

// Samples the engine's input at the start of each frame. Add it after the script runner, before
// everything else.
class InputSystem : public EngineSystem {
public:
    explicit InputSystem(Engine& engine);
    void BeginFrame() override;

private:
    Engine& engine_;
};

}  // namespace mv
