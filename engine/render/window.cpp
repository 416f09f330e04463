/*
 * Opens the SDL window with its GL context, translates SDL's events into window state, callbacks
 * and input, and takes it all down again. Create picks size and place, sets the GL attributes,
 * opens window and context, and then links the window to Screen. After that PumpEvents drives the
 * changes: size events end in UpdateDrawableSize, which passes the pixel size on to InputFeed, and
 * close events set a flag and call the quit callback. The destructor runs the close listeners
 * while the context still exists.
 */
#include "engine/render/window.h"

#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "engine/platform/gl.h"
#include "engine/platform/log.h"
#include "engine/render/driver_leaks.h"
#include "engine/render/image.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace mv {

// Height decides first, and width takes over when the result is too wide. A usable area of 1920 by
// 1040 gives 526 by 936; one of 400 by 1000 would give a width of 506, over the 360 allowed, and
// so becomes 360 by 640. The final max keeps an empty area from giving a size of zero.
WindowSize DefaultWindowSize(int usableWidth, int usableHeight) {
    int height = usableHeight * 9 / 10;
    int width = height * 9 / 16;
    if (width > usableWidth * 9 / 10) {
        width = usableWidth * 9 / 10;
        height = width * 16 / 9;
    }
    return {std::max(width, 1), std::max(height, 1)};
}

// The outputs are written only on success, so a caller's defaults survive bad text.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    const char* b = text.data();
    auto r1 = std::from_chars(b, b + x, w);
    auto r2 = std::from_chars(b + x + 1, b + text.size(), h);
    // Each number must use up its whole part of the text. That turns down "720x", "720 x1280" and
    // "1x2x3", where parsing fails or stops early; numbers too large for an int are reported
    // through ec.
    if (r1.ec != std::errc() || r1.ptr != b + x || r2.ec != std::errc() ||
        r2.ptr != b + text.size())
        return false;
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string& error) {
    // SDL's video start-up under X also opens D-Bus, which keeps a buffer for the process.
    DriverLeakGuard guard;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // Gamepads are optional: without the subsystem the game plays on without them.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        log::Info("no gamepads: {}", SDL_GetError());
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // An SDL_VIDEODRIVER that is set but empty counts as not asking for a driver.
    if (options.requireDisplay && (driver == "offscreen" || driver == "dummy") &&
        !(asked && *asked)) {
        error = "no display (DISPLAY and WAYLAND_DISPLAY name none)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, gl::kContextMajor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gl::kContextMinor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gl::kEmbeddedProfile
                                                         ? SDL_GL_CONTEXT_PROFILE_ES
                                                         : SDL_GL_CONTEXT_PROFILE_CORE);
    if (gl::kEmbeddedProfile) SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Depth and multisampling live in the renderer's own framebuffer.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    int width = options.width, height = options.height;
    int x = options.x.value_or(SDL_WINDOWPOS_CENTERED),
        y = options.y.value_or(SDL_WINDOWPOS_CENTERED);
    SDL_Rect usable{};
    // A remembered place that no display shows any more (a monitor unplugged) is forgotten.
    bool fit = options.fitToDisplay;
    // The place counts as seen only if the whole window lies within the usable area of one
    // display. A window across two displays does not pass and is fitted to the first display
    // instead.
    if (options.x && options.y) {
        bool seen = false;
        for (int d = 0; d < SDL_GetNumVideoDisplays() && !seen; ++d) {
            SDL_Rect b{};
            seen = SDL_GetDisplayUsableBounds(d, &b) == 0 && *options.x >= b.x &&
                   *options.y >= b.y && *options.x + width <= b.x + b.w &&
                   *options.y + height <= b.y + b.h;
        }
        if (!seen) fit = true;
    }
    // This replaces the requested size as well as the place. If the display's area cannot be read,
    // the values from the options stay.
    if (fit && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        const WindowSize fit = DefaultWindowSize(usable.w, usable.h);
        width = fit.width;
        height = fit.height;
        x = usable.x + (usable.w - width) / 2;
        y = usable.y + (usable.h - height) / 2;
    }
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow(options.title.c_str(), x, y, width, height, flags);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("no ") + gl::kContextName + " context: " + SDL_GetError();
        return nullptr;  // the destructor closes the window
    }
    // The swap interval and glGetString below both work on the current context.
    SDL_GL_MakeCurrent(w->window_, w->context_);
    if (gl::kPagePacesFrames) {
        // Nothing to ask for, and nothing to ask it of before the page runs the frames.
    } else if (options.vsync && SDL_GL_SetSwapInterval(1) != 0) {
        log::Info("vsync not available: {}", SDL_GetError());
    } else if (!options.vsync) {
        SDL_GL_SetSwapInterval(0);
    }
    // Read back from SDL and not taken from the options, because the driver may refuse the request
    // and callers use vsync() to decide whether to pace frames themselves.
    w->vsync_ = gl::kPagePacesFrames || SDL_GL_GetSwapInterval() != 0;
    w->fullscreen_ = options.fullscreen;
    Screen::ReportFullScreen(w->fullscreen_);
    Window* raw = w.get();
    // The raw pointer stays good when the unique_ptr is moved, as the Window itself does not move.
    // The destructor takes the handler away before the object goes.
    Screen::SetFullScreenHandler([raw](bool on) { raw->SetFullscreen(on); });
    w->UpdateDrawableSize();
    log::Info("window {}x{} (drawable {}x{}), GL {} on {}", width, height, w->drawableWidth_,
              w->drawableHeight_, reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return w;
}

// The order matters here: listeners free GL objects, so they need the context current, and the
// context goes before the window it was made for. Moving the list out first lets a listener call
// RemoveCloseListener without changing the vector being walked.
Window::~Window() {
    Screen::SetFullScreenHandler(nullptr);
    auto listeners = std::move(closeListeners_);
    if (context_) MakeCurrent();
    for (auto& [id, f] : listeners) f();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    // Create carries on without gamepads, so this subsystem may never have started.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Ids count up from 1 and are not reused after a removal. RenderSystem's closeListener_ starts at
// 0, which no listener is given.
int Window::AddCloseListener(std::function<void()> f) {
    closeListeners_.emplace_back(nextListener_, std::move(f));
    return nextListener_++;
}

// An id that is not in the list changes nothing.
void Window::RemoveCloseListener(int id) {
    std::erase_if(closeListeners_, [id](const auto& l) { return l.first == id; });
}

void Window::MakeCurrent() {
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void Window::UpdateDrawableSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // Falls back to the size in window points when SDL gives no drawable size. The floor of 1
    // after it means neither side is ever zero for code that divides by them.
    if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
    drawableWidth_ = w > 0 ? w : 1;
    drawableHeight_ = h > 0 ? h : 1;
    InputFeed::SetScreenSize(drawableWidth_, drawableHeight_);
}

// The flag changes only if SDL made the switch. Screen is told the state either way, so after a
// failure it hears that the old mode still holds.
void Window::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = on;
    else
        log::Warn("fullscreen switch failed: {}", SDL_GetError());
    Screen::ReportFullScreen(fullscreen_);
    UpdateDrawableSize();
}

// With a null event SDL leaves what arrived in the queue, so the next PumpEvents still handles it.
void Window::WaitForEvents(int milliseconds) {
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

int Window::refreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    // SDL reports a rate of 0 when it does not know it; that and a failed query both end in 60.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

void Window::Geometry(int& x, int& y, int& width, int& height) const {
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &width, &height);
}

void Window::SetIcon(const PixelImage& image) {
    if (image.width <= 0 || image.height <= 0) return;
    // The surface borrows the image's pixels without copying them, so the image must outlive it,
    // which it does as the surface is freed below. Rows are tightly packed at four bytes a pixel,
    // so a 64 pixel wide icon has a pitch of 256.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

void Window::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // Closing the last window makes SDL send both a window close and a quit event.
                // Whichever comes first sets the flag, so the callback runs once.
                if (!closeRequested_) {
                    closeRequested_ = true;
                    if (onQuit_) onQuit_();
                }
                // Goes straight to the next event, so a quit is not passed to FeedSdlEvent as the
                // others are.
                continue;
            case SDL_KEYDOWN:
                // Key repeats are ignored, or holding F11 would switch back and forth. Alt+Enter
                // does the same as F11, and either key press still reaches the input below.
                if (!e.key.repeat &&
                    (e.key.keysym.sym == SDLK_F11 ||
                     (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))))
                    SetFullscreen(!fullscreen_);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED)
                    UpdateDrawableSize();
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) minimized_ = true;
                if (e.window.event == SDL_WINDOWEVENT_RESTORED ||
                    e.window.event == SDL_WINDOWEVENT_SHOWN)
                    minimized_ = false;
                if ((e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                     e.window.event == SDL_WINDOWEVENT_MINIMIZED) &&
                    onFocusLost_)
                    onFocusLost_();
                if (e.window.event == SDL_WINDOWEVENT_CLOSE && !closeRequested_) {
                    closeRequested_ = true;
                    if (onQuit_) onQuit_();
                }
                break;
            default:
                break;
        }
        FeedSdlEvent(e);
    }
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace mv
