#pragma once
// A developer's panel in the bottom left corner, drawn with Dear ImGui over the finished frame: the
// frame time, then the lines the app hands it. It takes no input, so play goes on under it.
// Without a window (headless) it draws nothing.

#include "engine/core/engine.h"

#include <functional>
#include <string>
#include <vector>

namespace mv {

class RenderSystem;

class DevOverlay : public EngineSystem {
public:
    using Lines = std::function<std::vector<std::string>()>;

    DevOverlay(Engine& engine, RenderSystem& renderer, Lines lines);
    ~DevOverlay() override;
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    // The panel's text this frame, frame time first (also what a test can read headless).
    std::vector<std::string> Text() const;

private:
    void Draw(int width, int height);
    void Release();

    Engine& engine_;
    RenderSystem& renderer_;
    Lines lines_;
    bool ready_ = false;  // ImGui and its GL objects exist
    int closeListener_ = 0;
};

}  // namespace mv
