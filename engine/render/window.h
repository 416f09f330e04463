#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context (through libepoxy), portrait 540 × 960 by
// default, resizable and HiDPI-aware (everything is measured in drawable pixels), vsync when the
// driver offers it, F11 toggles fullscreen.
//
// PumpEvents sends input to InputFeed and keeps Screen's size current; closing the window and
// losing focus reach the app through callbacks, so it can flush preferences and quit in order.
// Add WindowEvents to the engine before InputSystem so each frame samples fresh events.

#include "engine/core/engine.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct SDL_Window;

namespace mv {

struct PixelImage;

struct WindowOptions {
    int width = 540;  // window points
    int height = 960;
    // Where the window's top left goes, in screen points; centred on the display when unset.
    std::optional<int> x, y;
    // Size and place from the display instead: DefaultWindowSize of its usable area, centred.
    bool fitToDisplay = false;
    bool fullscreen = false;
    std::string title = "Mossvale";
    bool vsync = true;
    bool resizable = true;
    bool visible = true;
    // A window a person is to see: SDL's stand-in drivers (offscreen, dummy) count as no display
    // unless SDL_VIDEODRIVER asks for them.
    bool requireDisplay = false;
};

struct WindowSize {
    int width = 0, height = 0;
};

// The portrait 9:16 window that fits a display's usable area (without panels and docks): at
// most 90 % of its height and of its width.
WindowSize DefaultWindowSize(int usableWidth, int usableHeight);

// "WxH" (e.g. "720x1280"); false when it is not two positive whole numbers up to 16384.
bool ParseWindowSize(const std::string& text, int& width, int& height);

class Window {
public:
    // Null with a message when there is no display or no GL 3.3 context.
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void PumpEvents();
    bool closeRequested() const { return closeRequested_; }
    void SetQuitCallback(std::function<void()> f) { onQuit_ = std::move(f); }
    // Losing the focus and being minimised (each calls it).
    void SetFocusLostCallback(std::function<void()> f) { onFocusLost_ = std::move(f); }
    bool minimized() const { return minimized_; }
    // Sleeps until an event comes or `milliseconds` pass (a minimised game draws nothing).
    void WaitForEvents(int milliseconds);
    // Whether SwapBuffers waits for the display; when not, the caller paces its frames.
    bool vsync() const { return vsync_; }
    int refreshRate() const;
    // The window's place and size in screen points, while it is not full screen.
    void Geometry(int& x, int& y, int& width, int& height) const;

    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    void SwapBuffers();
    void SetFullscreen(bool on);
    // The picture the desktop shows for the window (task bar, switcher).
    void SetIcon(const PixelImage& image);
    bool fullscreen() const { return fullscreen_; }
    // Makes this window's GL context current (it is after Create).
    void MakeCurrent();
    SDL_Window* sdlWindow() const { return window_; }

    // Runs before the window and its GL context go, so GL objects can be freed in time whatever
    // order the owners are destroyed in. Returns an id for RemoveCloseListener.
    int AddCloseListener(std::function<void()> f);
    void RemoveCloseListener(int id);

private:
    Window() = default;
    void UpdateDrawableSize();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    bool fullscreen_ = false;
    bool closeRequested_ = false;
    bool minimized_ = false;
    bool vsync_ = false;
    std::function<void()> onQuit_, onFocusLost_;
    std::vector<std::pair<int, std::function<void()>>> closeListeners_;
    int nextListener_ = 1;
};

// Pumps the window's events at the start of each frame.
class WindowEvents : public EngineSystem {
public:
    explicit WindowEvents(Window& window) : window_(window) {}
    void BeginFrame() override { window_.PumpEvents(); }

private:
    Window& window_;
};

}  // namespace mv
