#pragma once
// What makes the game live on a desktop beside the phone's screens: the window's size, place and
// full screen remembered between runs, the pause when the window loses focus or is minimised,
// a minimised game that sleeps instead of drawing, frames paced when the display does not, the
// language of the screens and F12 screenshots.

#include "app/options.h"
#include "engine/core/engine.h"
#include "engine/render/window.h"

#include <chrono>
#include <string>

namespace mv {
class RenderSystem;
}

namespace mv::app {

// The window a run opens: --window when given (and 540 x 960 for shots and scripts), else the
// one the player left, else one that fits the display.
WindowOptions DesktopWindowOptions(const Options& options);

// Shows the screens in the player's language (the settings' choice, else the locale's). False,
// with the reason, when no font covers that language and text is to be drawn.
bool StartLanguage(bool drawsText, std::string& error);

class DesktopSession {
public:
    DesktopSession(Window& window, RenderSystem*& renderer, std::string dataDir);
    ~DesktopSession();  // remembers the window for the next run

    // Before each frame: a minimised window waits here for events.
    void BeforeFrame(const Engine& engine);
    // After each frame: F12, and pacing when there is no vsync.
    void AfterFrame();

private:
    void SaveScreenshot();

    Window& window_;
    RenderSystem*& renderer_;
    std::string dataDir_;
    std::chrono::steady_clock::time_point frameStart_ = std::chrono::steady_clock::now();
};

}  // namespace mv::app
