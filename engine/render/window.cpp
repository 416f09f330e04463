#include "engine/render/window.h"

#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "engine/platform/gl.h"
#include "engine/platform/log.h"
#include "engine/render/driver_leaks.h"

#include <SDL.h>

#include <charconv>

namespace mv {

bool ParseWindowSize(const std::string& text, int& width, int& height) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    const char* b = text.data();
    auto r1 = std::from_chars(b, b + x, w);
    auto r2 = std::from_chars(b + x + 1, b + text.size(), h);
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
    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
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
    SDL_GL_MakeCurrent(w->window_, w->context_);
    if (options.vsync && SDL_GL_SetSwapInterval(1) != 0) {
        log::Info("vsync not available: {}", SDL_GetError());
    } else if (!options.vsync) {
        SDL_GL_SetSwapInterval(0);
    }
    w->UpdateDrawableSize();
    log::Info("window {}x{} (drawable {}x{}), GL {} on {}", options.width, options.height,
              w->drawableWidth_, w->drawableHeight_,
              reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return w;
}

Window::~Window() {
    auto listeners = std::move(closeListeners_);
    if (context_) MakeCurrent();
    for (auto& [id, f] : listeners) f();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::AddCloseListener(std::function<void()> f) {
    closeListeners_.emplace_back(nextListener_, std::move(f));
    return nextListener_++;
}

void Window::RemoveCloseListener(int id) {
    std::erase_if(closeListeners_, [id](const auto& l) { return l.first == id; });
}

void Window::MakeCurrent() {
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void Window::UpdateDrawableSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
    drawableWidth_ = w > 0 ? w : 1;
    drawableHeight_ = h > 0 ? h : 1;
    InputFeed::SetScreenSize(drawableWidth_, drawableHeight_);
}

void Window::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = on;
    else
        log::Warn("fullscreen switch failed: {}", SDL_GetError());
    UpdateDrawableSize();
}

void Window::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                if (!closeRequested_) {
                    closeRequested_ = true;
                    if (onQuit_) onQuit_();
                }
                continue;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) SetFullscreen(!fullscreen_);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED)
                    UpdateDrawableSize();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && onFocusLost_) onFocusLost_();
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
