#pragma once
// Draws the scene each frame: every enabled camera by depth (meshes, then lines, sprites,
// particles and 3D text sorted far to near within sorting orders), then the overlay list on top,
// then shows the frame. Add it after the UI system, which fills the overlay list in its Render.
//
// Without a window (headless) nothing is drawn and the overlay list is only cleared.

#include "engine/core/engine.h"
#include "engine/render/image.h"

#include <functional>
#include <memory>
#include <string>

namespace mv {

class FontAtlas;
class Window;

// How edges are smoothed (engine/render/frame_target.h tells why there are two ways).
enum class EdgeSmoothing {
    Auto,         // multisampling on hardware, the post pass on a software rasteriser
    Multisample,  // msaaSamples, fewer when the driver offers fewer
    PostPass,
    None,
};

struct RenderOptions {
    EdgeSmoothing smoothing = EdgeSmoothing::Auto;
    int msaaSamples = 4;  // when multisampling; 0 for none
    // Swap buffers after drawing (off for benchmarks that only want the frame drawn).
    bool present = true;
};

// Where the last frame's time went.
struct RenderStats {
    // Our own work on the CPU: gathering the scene, matrices, batches, text layout.
    double buildSeconds = 0.0;
    // Handing it to GL, up to but without the swap (mostly the driver's time).
    double submitSeconds = 0.0;
    // Copying the frame to the window and swapping (the driver's, waiting for the rasteriser).
    double presentSeconds = 0.0;
    int cameras = 0;
    int meshDraws = 0;
    int batchVertices = 0;
};

class RenderSystem : public EngineSystem {
public:
    // `window` may be null (headless); otherwise its GL context must be current. Should the
    // window go first, drawing stops.
    RenderSystem(Engine& engine, Window* window, RenderOptions options = {});
    ~RenderSystem() override;

    void Render() override;
    bool headless() const { return impl_ == nullptr; }

    // The last drawn frame, rows top to bottom; false when headless or nothing was drawn.
    bool ReadFrame(PixelImage& out) const;
    bool SaveScreenshot(const std::string& path, std::string& error) const;
    // Saves the next drawn frame (the outcome is logged).
    void RequestScreenshot(std::string path) { pendingScreenshot_ = std::move(path); }

    const RenderStats& lastStats() const { return stats_; }
    int msaaSamples() const;
    // How this frame's edges are smoothed (Auto resolved); None when headless.
    EdgeSmoothing smoothing() const;
    // The text atlas (null when headless or the font could not be opened).
    FontAtlas* font();
    // Drawn over the finished frame, before it is saved or shown, with the frame's size in
    // pixels (developer overlays). Null removes it.
    void SetTopLayer(std::function<void(int width, int height)> draw) {
        topLayer_ = std::move(draw);
    }
    Window* window() const { return window_; }

private:
    struct Impl;
    void Build();
    void Submit();
    void ReleaseGl();

    Engine& engine_;
    Window* window_;
    RenderOptions options_;
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
    std::string pendingScreenshot_;
    std::function<void(int, int)> topLayer_;
    int closeListener_ = 0;
};

}  // namespace mv
