/*
 * Owns the framebuffers behind a frame and carries it from the cameras to the window. Ensure
 * settles size and smoothing first; a frame then goes through BindWorld, FinishWorld, BindOverlay
 * and BlitToScreen, and Read copies the result out. worldIsTexture_ decides what these steps do:
 * with the post pass the world is a texture that FinishWorld filters into the window, and the
 * overlay follows there. Otherwise world and overlay share one offscreen framebuffer, which
 * BlitToScreen resolves into the window.
 */
#include "engine/render/frame_target.h"

#include "engine/platform/gl.h"
#include "engine/platform/log.h"

#include <algorithm>

namespace mv {

namespace {

// One triangle that covers the screen, from the vertex number alone.
const char* kSmoothVertex = R"(void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
})";

// Each pixel and its four neighbours, read unfiltered (a software rasteriser runs every line of
// a shader for every pixel, so the pass is kept to five plain reads): where their contrast shows
// an edge, the pixel is blended towards the neighbour across it, the more the further it stands
// from their average, which softens the steps along an edge as a coverage estimate would.
const char* kSmoothFragment = R"(uniform sampler2D uFrame;
out vec4 fragColor;
float Luma(vec4 c) { return dot(c.rgb, vec3(0.299, 0.587, 0.114)); }
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(uFrame, 0) - 1;
    vec4 m = texelFetch(uFrame, p, 0);
    vec4 n = texelFetch(uFrame, min(p + ivec2(0, 1), last), 0);
    vec4 s = texelFetch(uFrame, max(p - ivec2(0, 1), ivec2(0)), 0);
    vec4 e = texelFetch(uFrame, min(p + ivec2(1, 0), last), 0);
    vec4 w = texelFetch(uFrame, max(p - ivec2(1, 0), ivec2(0)), 0);
    float lm = Luma(m), ln = Luma(n), ls = Luma(s), le = Luma(e), lw = Luma(w);
    float lo = min(lm, min(min(ln, ls), min(le, lw)));
    float hi = max(lm, max(max(ln, ls), max(le, lw)));
    float range = hi - lo;
    // Steps of luma across rows (a horizontal edge) against across columns.
    bool horizontal = abs(ln + ls - 2.0 * lm) >= abs(le + lw - 2.0 * lm);
    vec4 a = horizontal ? n : e, b = horizontal ? s : w;
    float la = horizontal ? ln : le, lb = horizontal ? ls : lw;
    vec4 across = abs(la - lm) >= abs(lb - lm) ? a : b;
    float sub = clamp(abs(0.25 * (ln + ls + le + lw) - lm) / max(range, 1e-4), 0.0, 1.0);
    float weight = smoothstep(0.0, 1.0, sub);
    weight = weight * weight * 0.5 * step(max(0.0312, hi * 0.063), range);
    fragColor = vec4(mix(m.rgb, across.rgb, weight), m.a);
})";

}  // namespace

// Looks for the name anywhere in the string, as drivers add version details around it. An empty
// string matches nothing and counts as hardware.
bool IsSoftwareRenderer(const std::string& renderer) {
    for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (renderer.find(name) != std::string::npos) return true;
    return false;
}

// Deletes GL objects, so the context must still be current. The vertex array is separate from
// Release because it does not depend on the size and outlives a resize.
FrameTarget::~FrameTarget() {
    Release();
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

// Also clears up after a half-finished Make call, as GL ignores the name 0 when deleting.
void FrameTarget::Release() {
    const GLuint fbos[2] = {worldFbo_, outFbo_};
    glDeleteFramebuffers(2, fbos);
    if (worldIsTexture_) {
        glDeleteTextures(1, &worldColor_);
        // Textures and renderbuffers are numbered separately. Without this reset, the texture's
        // number would go into the renderbuffer list below and could delete an unrelated one.
        worldColor_ = 0;
    }
    const GLuint rbs[3] = {worldColor_, worldDepth_, outColor_};
    glDeleteRenderbuffers(3, rbs);
    worldFbo_ = worldColor_ = worldDepth_ = outFbo_ = outColor_ = 0;
    worldIsTexture_ = false;
    made_ = false;
}

// Colour only and one sample per pixel: nothing is drawn here, it just receives the blit in Read.
bool FrameTarget::MakeOutput() {
    glGenFramebuffers(1, &outFbo_);
    glGenRenderbuffers(1, &outColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, outColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, outFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, outColor_);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

// With 0 samples this makes an ordinary single-sampled framebuffer, which serves when smoothing is
// off. A failed attempt leaves its objects for the Release at the start of the next one.
bool FrameTarget::MakeMultisampled(int samples) {
    Release();
    glGenFramebuffers(1, &worldFbo_);
    glGenRenderbuffers(1, &worldColor_);
    glGenRenderbuffers(1, &worldDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, worldColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width_, height_);
    glBindRenderbuffer(GL_RENDERBUFFER, worldDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width_,
                                     height_);
    glBindFramebuffer(GL_FRAMEBUFFER, worldFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, worldColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              worldDepth_);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    samples_ = samples;
    made_ = ok && MakeOutput();
    return made_;
}

// The program and the vertex array are built once and kept across resizes; only the buffers are
// made anew. On false, Ensure falls back to multisampling.
bool FrameTarget::MakePostPass() {
    Release();
    if (!smooth_.id()) {
        std::string error;
        if (!smooth_.Build(kSmoothVertex, kSmoothFragment, error)) {
            log::Warn("edge smoothing off: {}", error);
            return false;
        }
        smoothFrame_ = smooth_.Uniform("uFrame");
        // A core profile refuses to draw without a bound vertex array, even when the shader reads
        // no attributes.
        glGenVertexArrays(1, &emptyVao_);
    }
    glGenFramebuffers(1, &worldFbo_);
    glGenTextures(1, &worldColor_);
    // Set before anything can fail, so that Release deletes worldColor_ as a texture.
    worldIsTexture_ = true;
    glBindTexture(GL_TEXTURE_2D, worldColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    // The default minifying filter expects mipmaps, and with level 0 alone the texture would count
    // as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &worldDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, worldDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, worldFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, worldColor_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              worldDepth_);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    samples_ = 0;
    made_ = ok;
    return made_;
}

// Cheap to call every frame, since an unchanged request returns at once. The comparison uses what
// was asked for, not what came out: Auto is replaced by a real mode and a refused mode by a
// simpler one, so comparing those would rebuild every time.
bool FrameTarget::Ensure(int width, int height, EdgeSmoothing smoothing, int wantedSamples) {
    if (made_ && width == width_ && height == height_ && smoothing == asked_ &&
        wantedSamples == wantedSamples_)
        return true;
    // A side of 0 would make the framebuffer incomplete.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    asked_ = smoothing;
    wantedSamples_ = wantedSamples;
    if (smoothing == EdgeSmoothing::Auto) {
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        smoothing = IsSoftwareRenderer(renderer ? renderer : "") ? EdgeSmoothing::PostPass
                                                                 : EdgeSmoothing::Multisample;
    }
    smoothing_ = smoothing;
    if (smoothing == EdgeSmoothing::PostPass) {
        if (MakePostPass()) return true;
        smoothing_ = EdgeSmoothing::Multisample;
    }
    if (smoothing_ == EdgeSmoothing::Multisample) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // Halves until GL accepts: 8 wanted with a maximum of 4 tries 4, 2 and 1. When none works,
        // or none was wanted, the plain framebuffer below is the last resort.
        for (int samples = std::min(wantedSamples, static_cast<int>(maxSamples)); samples > 0;
             samples /= 2)
            if (MakeMultisampled(samples)) return true;
    }
    smoothing_ = EdgeSmoothing::None;
    return MakeMultisampled(0);
}

// Has to come before FinishWorld in each frame, which relies on worldEmpty_ from here. The flag is
// only set for the post pass; a multisampled world uses its own framebuffer even when empty.
void FrameTarget::BindWorld(bool empty) {
    worldEmpty_ = empty && worldIsTexture_;
    glBindFramebuffer(GL_FRAMEBUFFER, worldEmpty_ ? 0 : worldFbo_);
    glViewport(0, 0, width_, height_);
}

// For a multisampled frame there is nothing to do, as the overlay goes on in the same framebuffer.
void FrameTarget::FinishWorld() {
    if (!worldIsTexture_ || worldEmpty_) return;
    // Straight into the window: a frame of its own would cost one more full-screen copy.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    // The triangle must reach every pixel and replace what is there, whatever state the cameras
    // left. Blending comes back on at the end; depth test and culling stay off.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // The shader mixes in at most half of the neighbour, and leaves a pixel alone when the
    // contrast around it is below max(0.0312, 0.063 of the brightest luma).
    smooth_.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, worldColor_);
    glUniform1i(smoothFrame_, 0);
    glBindVertexArray(emptyVao_);
    // Vertex numbers 0, 1 and 2 become (-1,-1), (3,-1) and (-1,3), a triangle whose clipped part
    // is exactly the window.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glEnable(GL_BLEND);
}

// Binds the framebuffer that holds the finished world, so the overlay lands on top of it and is
// not filtered.
void FrameTarget::BindOverlay() const {
    glBindFramebuffer(GL_FRAMEBUFFER, worldIsTexture_ ? 0 : worldFbo_);
    glViewport(0, 0, width_, height_);
}

void FrameTarget::BlitToScreen() const {
    if (worldIsTexture_) return;  // the pass and the overlay drew into the window itself
    glBindFramebuffer(GL_READ_FRAMEBUFFER, worldFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Source and target have the same size because a multisampled resolve cannot scale. Depth is
    // left behind, as the window only needs colour.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Leaves `out` untouched and returns false when no buffers were made. Framebuffer 0 is bound
// afterwards, so further drawing has to bind its target again.
bool FrameTarget::Read(PixelImage& out) const {
    if (!made_) return false;
    if (!worldIsTexture_) {
        // Resolved (or copied) into the output first: a multisampled frame cannot be read.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, worldFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, outFbo_);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    // The window's own buffer keeps the post pass's frame: llvmpipe and the other software
    // rasterisers copy their back buffer out on a swap and leave it as it was.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, worldIsTexture_ ? 0 : outFbo_);
    std::vector<uint8_t> raw(static_cast<size_t>(width_) * height_ * 4);
    // Rows are read without padding, to match the size of `raw` whatever alignment was set before.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL reads bottom row first; images are top row first.
    out.width = width_;
    out.height = height_;
    out.rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width_) * 4;
    // Turns the rows over: with a height of 3, row 0 of the image comes from row 2 of the
    // read-back.
    for (int y = 0; y < height_; ++y)
        std::copy_n(&raw[static_cast<size_t>(height_ - 1 - y) * row], row, &out.rgba[y * row]);
    return true;
}

}  // namespace mv
