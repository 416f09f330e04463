#pragma once
// The frame the renderer draws into, and how its edges are smoothed:
// - multisampling, resolved for the screen and for read-back, where the GPU does it in hardware;
// - a post pass (FXAA-like: blend across an edge found by its contrast) where GL runs on the
//   CPU (llvmpipe, SwiftShader), which shades every sample of a multisampled frame and spent
//   more on that than on the rest of the frame. Only the world goes through the pass, which
//   draws into the window itself: the overlay's text and panels are drawn sharp after it.
// Internal to engine/render; needs a current GL context.

#include "engine/render/gl_resources.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"

#include <string>

namespace mv {

// Whether a GL_RENDERER string names a rasteriser that runs on the CPU.
bool IsSoftwareRenderer(const std::string& renderer);

class FrameTarget {
public:
    ~FrameTarget();
    // (Re)makes the buffers for a size; false when GL refuses them (then drawing goes nowhere).
    bool Ensure(int width, int height, EdgeSmoothing smoothing, int wantedSamples);
    // Where the cameras draw (with a depth buffer). A world with nothing in it but its clear is
    // cleared where the overlay goes: the post pass would give the same pixels back.
    void BindWorld(bool empty);
    // Ends the world: after it the overlay and what goes over it draw into the bound frame.
    void FinishWorld();
    void BindOverlay() const;
    void BlitToScreen() const;
    // The last frame's pixels, rows top to bottom.
    bool Read(PixelImage& out) const;
    EdgeSmoothing smoothing() const { return smoothing_; }
    int samples() const { return samples_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void Release();
    bool MakeMultisampled(int samples);
    bool MakePostPass();
    bool MakeOutput();

    // The multisampled world and overlay, or the world's texture for the post pass.
    unsigned worldFbo_ = 0, worldColor_ = 0, worldDepth_ = 0;
    bool worldIsTexture_ = false;
    bool worldEmpty_ = false;
    // The multisampled frame resolved, for read-back (the post pass draws into the window).
    unsigned outFbo_ = 0, outColor_ = 0;
    ShaderProgram smooth_;
    int smoothFrame_ = -1;
    unsigned emptyVao_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0, wantedSamples_ = -1;
    EdgeSmoothing smoothing_ = EdgeSmoothing::None, asked_ = EdgeSmoothing::Auto;
    bool made_ = false;
};

}  // namespace mv
