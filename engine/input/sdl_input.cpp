/*
 * Translates SDL events into InputFeed calls: mouse and finger positions become drawable pixels
 * with the origin at the bottom left, and gamepad buttons become key names. FeedSdlEvent is the
 * one entry and keeps no state of its own. What it feeds waits in the input queue for the next
 * Sample, except the stick, which applies at once. Positions are worked out with the screen size
 * known when the event is handled.
 */
#include "engine/input/sdl_input.h"

#include "engine/input/input.h"

#include <SDL.h>

#include <cmath>

namespace mv {
namespace {

// Mouse coordinates are window points, top-left origin; the drawable may have more pixels.
Vec2 WindowToPixels(Uint32 windowId, int x, int y) {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // The scale stays 1 if the window is gone or has no size. With a 270x480 window and a 540x960
    // drawable, the point (100, 50) becomes (200, 860).
    float sx = 1.f, sy = 1.f;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        if (ww > 0 && wh > 0) {
            sx = w / static_cast<float>(ww);
            sy = h / static_cast<float>(wh);
        }
    }
    return {static_cast<float>(x) * sx, h - static_cast<float>(y) * sy};
}

Vec2 FingerToPixels(float x, float y) {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // SDL gives finger positions as fractions from the top left, so at 540x960 the touch (0.5,
    // 0.25) becomes (270, 720).
    return {x * w, (1.f - y) * h};
}

int MouseButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

constexpr float kStickDeadZone = 0.15f;

// A gamepad plays like the keyboard: the d-pad is the arrow keys, Start and B are Escape.
const char* PadButtonKey(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "Left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "Right";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "Up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "Down";
        case SDL_CONTROLLER_BUTTON_START:
        case SDL_CONTROLLER_BUTTON_B:
            return "Escape";
        case SDL_CONTROLLER_BUTTON_A:
            return "Return";
        default:
            return nullptr;
    }
}

}  // namespace

// True means the event belongs to input, even when nothing was fed for it; false leaves it to the
// caller.
bool FeedSdlEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL also makes mouse events out of touches. The finger events below already carry
            // those, and feeding both would enter one touch twice.
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            const int button = MouseButtonIndex(e.button.button);
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (button == 0) {
                const Vec2 at = WindowToPixels(e.button.windowID, e.button.x, e.button.y);
                down ? InputFeed::PointerDown(at) : InputFeed::PointerUp(at);
            } else if (button > 0) {
                down ? InputFeed::MouseButtonDown(button) : InputFeed::MouseButtonUp(button);
            }
            return true;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                InputFeed::PointerMove(WindowToPixels(e.motion.windowID, e.motion.x, e.motion.y));
            return true;
        case SDL_FINGERDOWN:
            InputFeed::TouchDown(e.tfinger.fingerId, FingerToPixels(e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_FINGERMOTION:
            InputFeed::TouchMove(e.tfinger.fingerId, FingerToPixels(e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_FINGERUP:
            InputFeed::TouchUp(e.tfinger.fingerId, FingerToPixels(e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_KEYDOWN:
            // Apply drops repeats while the key is held, but after a ReleaseAll a repeat would
            // count as a new press.
            if (!e.key.repeat) InputFeed::KeyDown(SDL_GetKeyName(e.key.keysym.sym));
            return true;
        case SDL_KEYUP:
            InputFeed::KeyUp(SDL_GetKeyName(e.key.keysym.sym));
            return true;
        case SDL_CONTROLLERDEVICEADDED:
            // SDL sends axis and button events only for opened controllers. `which` is a device
            // index here but an instance id in the removal event.
            SDL_GameControllerOpen(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which))
                SDL_GameControllerClose(pad);
            InputFeed::GamepadStick(0.f);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                // The lowest raw value, -32768, lands slightly past -1 and is clamped by
                // GamepadStick. The dead zone cuts without rescaling: 4915 gives 0, 4916 about
                // 0.15.
                const float x = static_cast<float>(e.caxis.value) / 32767.f;
                InputFeed::GamepadStick(std::abs(x) < kStickDeadZone ? 0.f : x);
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const char* key = PadButtonKey(e.cbutton.button))
                e.type == SDL_CONTROLLERBUTTONDOWN ? InputFeed::KeyDown(key)
                                                   : InputFeed::KeyUp(key);
            return true;
        case SDL_WINDOWEVENT:
            // Keys let go while another window has the focus send no release here, so without this
            // they would stay held.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                InputFeed::ReleaseAll();
                return true;
            }
            return false;
        default:
            return false;
    }
}

}  // namespace mv
