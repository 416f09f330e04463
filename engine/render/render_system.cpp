/*
 * Draws a frame in two stages: Build gathers the enabled cameras and components into CPU-side
 * batches, one pass per camera plus a screen overlay, and Submit turns those batches into GL
 * calls. Render runs both, lets the top layer draw over the result, saves any requested screenshot
 * and presents. The GL objects live in one Impl, made by the constructor and dropped either when
 * the window closes or in the destructor. Without a window, or when a shader fails to build, there
 * is no Impl and Render only empties the overlay list.
 */
#include "engine/render/render_system.h"

#include "engine/core/game_object.h"
#include "engine/data/text_catalogue.h"
#include "engine/platform/gl.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/draw2d.h"
#include "engine/render/driver_leaks.h"
#include "engine/render/font_atlas.h"
#include "engine/render/frame_target.h"
#include "engine/render/gl_resources.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/scene_geometry.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/window.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace mv {

namespace {

// Corners already in the world (one batch for all meshes), each face lit once on the CPU: with
// one normal a face, the light is the same over it, and a software rasteriser would otherwise
// work it out again for every pixel.
const char* kLitVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
flat out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
})";

const char* kLitFragment = R"(flat in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
})";

const char* kSpriteVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMvp * vec4(aPosition, 1.0);
})";

// The threshold is just above 1/255, so fragments too faint to change an 8-bit target by more than
// about one step are thrown away.
const char* kSpriteFragment = R"(in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
    if (fragColor.a < 0.004) discard;
})";

// Towards the light: from above, a little right and in front of the usual camera.
const Vec3 kLightDirection = glm::normalize(Vec3(0.35f, 0.75f, -0.55f));

// One directional light, no shadows: faces towards it are bright, faces away keep 55 %.
Vec4 Lit(const Vec4& color, const Vec3& normal) {
    // The normal arrives through a matrix that may scale it, so it is normalised here. A face
    // square to the light gets factor 1, one with d = 0.5 gets 0.775, and one turned away gets
    // 0.55; alpha is left alone.
    const float d = std::max(glm::dot(glm::normalize(normal), kLightDirection), 0.f);
    return {Vec3(color) * (0.55f + 0.45f * d), color.a};
}

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

}  // namespace

struct RenderSystem::Impl {
    ShaderProgram lit, sprite;
    int litViewProjection = -1;
    int spriteMvp = -1, spriteTexture = -1;
    TextureCache textures;
    FrameTarget frame;
    StreamBuffer stream, litStream;
    FontAtlas font;
    bool fontOk = false;
    unsigned atlas = 0;

    struct Pass {
        Mat4 viewProjection;
        CameraClearFlags clear;
        Color background;
        std::vector<LitVertex> meshes;  // every mesh's faces, front faces turning anticlockwise
        SpriteBatch batch;
    };
    // Grows to the largest camera count seen and keeps its buffers between frames. Only the first
    // passCount entries belong to the current frame; later ones hold old data.
    std::vector<Pass> passes;
    int passCount = 0;
    SpriteBatch overlay;
    int width = 1, height = 1;

    struct WorldItem {
        int order;
        float depth;
        const Component* component;
        // Names the type that Build casts `component` to, so a new kind needs both its own push
        // and its own case in the switch.
        int kind;  // 0 line, 1 sprite, 2 particles, 3 text
    };
    // Scratch space, refilled for each camera. The component pointers are borrowed and mean
    // nothing after Build.
    std::vector<WorldItem> items;
};

RenderSystem::RenderSystem(Engine& engine, Window* window, RenderOptions options)
    : engine_(engine), window_(window), options_(options) {
    if (!window_) return;
    // For side-by-side measurements of the two ways: "multisample", "post" or "none".
    if (const char* env = std::getenv("MOSSVALE_EDGE_SMOOTHING");
        env && options_.smoothing == EdgeSmoothing::Auto) {
        // An unknown word leaves Auto in place, and a choice made in the options is not
        // overridden.
        const std::string asked = env;
        if (asked == "multisample") options_.smoothing = EdgeSmoothing::Multisample;
        if (asked == "post") options_.smoothing = EdgeSmoothing::PostPass;
        if (asked == "none") options_.smoothing = EdgeSmoothing::None;
    }
    DriverLeakGuard guard;
    auto impl = std::make_unique<Impl>();
    std::string error;
    // The sprite program is tried only once the lit one has built, so `error` describes the first
    // failure. Clearing window_ also makes the destructor skip removing a listener that was never
    // added.
    if (!impl->lit.Build(kLitVertex, kLitFragment, error) ||
        !impl->sprite.Build(kSpriteVertex, kSpriteFragment, error)) {
        log::Error("renderer: {}; drawing nothing", error);
        window_ = nullptr;
        return;
    }
    impl->litViewProjection = impl->lit.Uniform("uViewProjection");
    impl->spriteMvp = impl->sprite.Uniform("uMvp");
    impl->spriteTexture = impl->sprite.Uniform("uTexture");
    impl->textures.Init();
    impl->stream.Init();
    impl->litStream.InitLit();
    // A missing font is not fatal: fontOk stays false, text is skipped and everything else still
    // draws.
    impl->fontOk = impl->font.Open(error, TextCatalogue::language());
    if (impl->fontOk)
        impl->atlas = impl->font.Upload();
    else
        log::Warn("text will not show: {}", error);
    // Handed over only once everything is set up, because a non-null impl_ is what tells the other
    // methods that they can draw.
    impl_ = std::move(impl);
    // A window closed first takes the GL objects with it; drawing stops as if headless.
    closeListener_ = window_->AddCloseListener([this] {
        ReleaseGl();
        // With this null, the destructor neither removes the listener nor makes the closed window
        // current.
        window_ = nullptr;
    });
}

// The listener captures `this`, so it must go before the object does. The context is made current
// first because deleting GL objects acts on whichever context is current.
RenderSystem::~RenderSystem() {
    if (window_) {
        window_->RemoveCloseListener(closeListener_);
        window_->MakeCurrent();
        ReleaseGl();
    }
}

// Harmless to call twice: the second call finds impl_ null.
void RenderSystem::ReleaseGl() {
    if (!impl_) return;
    impl_->font.ReleaseTexture();
    impl_.reset();
}

int RenderSystem::msaaSamples() const {
    return impl_ ? impl_->frame.samples() : 0;
}

EdgeSmoothing RenderSystem::smoothing() const {
    return impl_ ? impl_->frame.smoothing() : EdgeSmoothing::None;
}

FontAtlas* RenderSystem::font() {
    return impl_ && impl_->fontOk ? &impl_->font : nullptr;
}

void RenderSystem::Render() {
    OverlayDrawList& overlay = OverlayDrawList::Current();
    if (!impl_) {
        // The list is emptied even when nothing is drawn; otherwise it would keep growing from
        // frame to frame.
        overlay.Clear();
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    // Read before Build so that growth of the atlas during layout shows up as a changed number.
    const int atlasGeneration = impl_->font.generation();
    Build();
    // The glyph atlas grew while the text was laid out: what came before the growth points at
    // the wrong texels. Laid out again, every glyph is already there.
    if (impl_->font.generation() != atlasGeneration) Build();
    stats_.buildSeconds = Seconds(start);
    const auto submitStart = std::chrono::steady_clock::now();
    {
        DriverLeakGuard guard;
        Submit();
    }
    stats_.submitSeconds = Seconds(submitStart);
    // Cleared only now because a second Build reads the same list again.
    overlay.Clear();
    // Runs before the screenshot and the blit. Its time is in none of the build, submit and
    // present figures.
    if (topLayer_) {
        impl_->frame.BindOverlay();
        topLayer_(impl_->width, impl_->height);
    }

    if (!pendingScreenshot_.empty()) {
        std::string error;
        if (SaveScreenshot(pendingScreenshot_, error))
            log::Info("screenshot saved to {}", pendingScreenshot_);
        else
            log::Error("screenshot {}: {}", pendingScreenshot_, error);
        // Cleared after a failure too, so a path that cannot be written is not tried again every
        // frame.
        pendingScreenshot_.clear();
    }
    const auto presentStart = std::chrono::steady_clock::now();
    impl_->frame.BlitToScreen();
    if (options_.present) window_->SwapBuffers();
    stats_.presentSeconds = Seconds(presentStart);
}

// Starts each pass, the overlay and the counters afresh, which is what lets Render call it twice
// in one frame.
void RenderSystem::Build() {
    Impl& r = *impl_;
    r.width = window_->drawableWidth();
    r.height = window_->drawableHeight();

    std::vector<Camera*> cameras;
    for (Camera* c : engine_.FindObjectsOfType<Camera>())
        if (c->enabled()) cameras.push_back(c);
    // Cameras of equal depth keep the order in which they were found.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // A camera that clears to its colour covers the whole screen: nothing drawn before it shows.
    for (size_t i = cameras.size(); i-- > 1;)
        if (cameras[i]->clearFlags == CameraClearFlags::SolidColor) {
            // With cameras A, B and C, where B is the last to clear to a colour, i is 1: A goes
            // and B becomes pass 0. Index 0 is not tested, as nothing comes before it.
            cameras.erase(cameras.begin(), cameras.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    const auto meshRenderers = engine_.FindObjectsOfType<MeshRenderer>();
    const auto lines = engine_.FindObjectsOfType<LineRenderer>();
    const auto sprites = engine_.FindObjectsOfType<SpriteRenderer>();
    const auto particles = engine_.FindObjectsOfType<ParticleSystem>();
    const auto texts = engine_.FindObjectsOfType<TextMesh>();

    // Per object, not per camera.
    struct MeshObject {
        // Borrowed: the shared pointer in the loop below ends with each turn, and the renderer's
        // own cache keeps the mesh alive during Build.
        const Mesh* mesh;
        Mat4 model;
        glm::mat3 normal;
        float det;
        Vec4 color;
        Vec3 center;  // in the world
        float width;  // world units across the turn of a turned built-in (its facets' scale)
    };
    static thread_local std::vector<MeshObject> objects;
    objects.clear();
    for (MeshRenderer* m : meshRenderers) {
        if (!m->enabled()) continue;
        auto mesh = m->GetMesh();
        if (!mesh) continue;
        const Mat4 model = m->transform().localToWorldMatrix();
        // Each column is the world image of one object axis, so its length is the scale along that
        // axis. A cylinder scaled by (0.1, 3, 0.1) gets width 0.1; its length does not count.
        const glm::mat3 m3(model);
        const float det = glm::determinant(m3);
        if (std::abs(det) < 1e-12f) continue;  // flattened to nothing
        const Color c = m->sharedMaterial ? m->sharedMaterial->color() : Color::White();
        // Turned about y with diameter 1: the facets around follow x and z, a sphere's rings y.
        float width = std::max(glm::length(m3[0]), glm::length(m3[2]));
        if (mesh->name == "sphere") width = std::max(width, glm::length(m3[1]));
        // The inverse transpose keeps normals square to their faces under uneven scale. The
        // inverse needs a non-zero determinant, hence the skip above.
        objects.push_back({mesh.get(), model, glm::transpose(glm::inverse(m3)), det, c.ToVec4(),
                           Vec3(model[3]), width});
    }

    r.passCount = static_cast<int>(cameras.size());
    if (r.passes.size() < cameras.size()) r.passes.resize(cameras.size());
    stats_.cameras = r.passCount;
    stats_.meshDraws = 0;
    stats_.batchVertices = 0;
    for (size_t i = 0; i < cameras.size(); ++i) {
        const Camera& cam = *cameras[i];
        Impl::Pass& pass = r.passes[i];
        const Mat4 proj = cam.projectionMatrix();
        const Mat4 view = cam.worldToCameraMatrix();
        pass.viewProjection = proj * view;
        pass.clear = cam.clearFlags;
        pass.background = cam.backgroundColor;
        pass.meshes.clear();
        pass.batch.Clear();
        // Which way round a front face turns on screen depends on the handedness of the whole
        // chain: GL projections and our view each flip it once, a mirrored object once more.
        const float projSign = glm::determinant(proj) < 0.f ? -1.f : 1.f;
        // Pixels on screen per world unit at distance w in front of the camera, over w.
        const float pixelsPerUnit = std::abs(proj[1][1]) * 0.5f * static_cast<float>(r.height);
        for (const MeshObject& o : objects) {
            // With proj[1][1] = 2 and a height of 1000, pixelsPerUnit is 1000, so something 0.1
            // wide at w = 10 is 10 pixels across. At or behind the camera the division means
            // nothing, and the huge value asks for the full mesh.
            const float w = (pass.viewProjection * Vec4(o.center, 1.f)).w;
            const float across = w > 1e-6f ? o.width * pixelsPerUnit / w : 1e9f;
            const Mesh& mesh = MeshForSize(*o.mesh, across);
            // With a negative projection determinant, an unmirrored object gets its second and
            // third corners swapped and a mirrored one keeps its order. Submit can then cull the
            // whole batch with one front-face setting.
            const bool ccw = projSign * o.det > 0.f;
            // The bound written as k + 2 also holds for an empty mesh, where size() - 2 would wrap
            // round. The first corner's normal stands for the whole face.
            for (size_t k = 0; k + 2 < mesh.vertices.size(); k += 3) {
                const Vec4 color = Lit(o.color, o.normal * mesh.vertices[k].normal);
                // This `i` is a vertex index and hides the camera index of the outer loop.
                auto corner = [&](size_t i) {
                    pass.meshes.push_back(
                        {Vec3(o.model * Vec4(mesh.vertices[i].position, 1.f)), color});
                };
                corner(k);
                corner(ccw ? k + 1 : k + 2);
                corner(ccw ? k + 2 : k + 1);
            }
        }
        // Counts objects times cameras, not GL calls: 10 objects seen by 2 cameras count as 20,
        // though each camera draws them in one batch.
        stats_.meshDraws += static_cast<int>(objects.size());

        ViewInfo info;
        const Transform& ct = cam.transform();
        info.position = ct.position();
        const Quat rot = ct.rotation();
        info.forward = rot * Vec3(0, 0, 1);
        info.right = rot * Vec3(1, 0, 0);
        info.up = rot * Vec3(0, 1, 0);
        info.orthographic = cam.orthographic && !cam.hasCustomProjection();
        auto depthOf = [&](const Component* c) {
            // Distance along the view direction, not straight-line distance; it is negative behind
            // the camera.
            return glm::dot(c->transform().position() - info.position, info.forward);
        };
        r.items.clear();
        for (const LineRenderer* l : lines)
            if (l->enabled() && l->positionCount() >= (l->capSprite.empty() ? 2 : 1)) {
                // The count test above guarantees at least one point, so this index is valid. Of 5
                // points it takes the third, of 2 the second.
                const Vec3 mid = l->positions[l->positions.size() / 2];
                const Vec3 w = l->useWorldSpace ? mid : l->transform().TransformPoint(mid);
                r.items.push_back(
                    {l->sortingOrder, glm::dot(w - info.position, info.forward), l, 0});
            }
        for (const SpriteRenderer* s : sprites)
            if (s->enabled()) r.items.push_back({s->sortingOrder, depthOf(s), s, 1});
        for (const ParticleSystem* p : particles)
            if (p->enabled() && p->particleCount() > 0)
                r.items.push_back({p->sortingOrder, depthOf(p), p, 2});
        for (const TextMesh* t : texts)
            if (t->enabled() && !t->text.empty())
                r.items.push_back({t->sortingOrder, depthOf(t), t, 3});
        std::stable_sort(r.items.begin(), r.items.end(),
                         [](const Impl::WorldItem& a, const Impl::WorldItem& b) {
                             // A higher order wins over depth: an item of order 1 at depth 20 is
                             // drawn after one of order 0 at depth 5. Within one order the farther
                             // goes first, so nearer ones blend over it; full ties stay in the
                             // order lines, sprites, particles, texts.
                             if (a.order != b.order) return a.order < b.order;
                             return a.depth > b.depth;
                         });
        for (const Impl::WorldItem& it : r.items) {
            switch (it.kind) {
                case 0: {
                    const auto& l = static_cast<const LineRenderer&>(*it.component);
                    AddLine(pass.batch, l, info, r.textures.Get(l.sprite),
                            r.textures.Get(l.capSprite));
                    break;
                }
                case 1: {
                    const auto& s = static_cast<const SpriteRenderer&>(*it.component);
                    AddSprite(pass.batch, s, r.textures.Get(s.sprite));
                    break;
                }
                case 2: {
                    const auto& p = static_cast<const ParticleSystem&>(*it.component);
                    AddParticles(pass.batch, p, info, r.textures.Get(p.sprite));
                    break;
                }
                default:
                    // Laying out text can add glyphs and grow the atlas, which is what Render
                    // checks for after Build.
                    if (r.fontOk)
                        AddTextMesh(pass.batch, static_cast<const TextMesh&>(*it.component), r.font,
                                    r.atlas);
                    break;
            }
        }
        stats_.batchVertices += static_cast<int>(pass.batch.vertices.size());
    }

    r.overlay.Clear();
    AddOverlay(r.overlay, OverlayDrawList::Current(), r.textures, r.fontOk ? &r.font : nullptr,
               r.atlas);
    stats_.batchVertices += static_cast<int>(r.overlay.vertices.size());
}

void RenderSystem::Submit() {
    Impl& r = *impl_;
    r.frame.Ensure(r.width, r.height, options_.smoothing, options_.msaaSamples);
    if (r.font.language() != TextCatalogue::language()) {
        // Another language may need another font: the atlas starts over.
        r.font.ReleaseTexture();
        r.font.Close();
        std::string error;
        r.fontOk = r.font.Open(error, TextCatalogue::language());
        if (!r.fontOk) log::Error("text will not show: {}", error);
    }
    // Sends the glyphs added during Build before a draw samples them.
    if (r.fontOk) r.atlas = r.font.Upload();
    bool worldEmpty = true;
    for (int i = 0; i < r.passCount; ++i)
        worldEmpty = worldEmpty && r.passes[i].meshes.empty() && r.passes[i].batch.vertices.empty();
    r.frame.BindWorld(worldEmpty);
    // glClear obeys both the scissor box and the depth mask, so state left by earlier drawing
    // could keep parts of the target from being cleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // One clear: to the first camera's colour when it clears to one (only the first can, Build
    // drops the cameras a later one would hide), else to black.
    const bool firstClears = r.passCount > 0 && r.passes[0].clear == CameraClearFlags::SolidColor;
    const Color bg = firstClears ? r.passes[0].background : Color(0.f, 0.f, 0.f, 1.f);
    glClearColor(bg.r, bg.g, bg.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    // Alpha takes the source at full weight so that covered pixels stay opaque: 0.5 over 1 gives
    // 0.5 + 0.5 = 1, where weighting by source alpha would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    for (int i = 0; i < r.passCount; ++i) {
        Impl::Pass& pass = r.passes[i];
        if (i > 0 && pass.clear == CameraClearFlags::SolidColor) {
            const Color& c = pass.background;
            glClearColor(c.r, c.g, c.b, 1.f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (i > 0 && pass.clear == CameraClearFlags::Depth) {
            // Lets this camera draw over the earlier ones whatever their distance; without it, its
            // meshes are tested against the depth they left.
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Relies on the corner order Build chose for each triangle.
        glFrontFace(GL_CCW);
        r.lit.Use();
        glUniformMatrix4fv(r.litViewProjection, 1, GL_FALSE, glm::value_ptr(pass.viewProjection));
        r.litStream.Draw(pass.meshes);
        // See-through things: tested against the meshes, but they do not hide each other.
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        r.sprite.Use();
        glUniform1i(r.spriteTexture, 0);
        glUniformMatrix4fv(r.spriteMvp, 1, GL_FALSE, glm::value_ptr(pass.viewProjection));
        r.stream.Draw(pass.batch);
        // Must be back on before the next pass, whose depth clear would otherwise do nothing.
        glDepthMask(GL_TRUE);
    }

    r.frame.FinishWorld();
    r.frame.BindOverlay();
    // The overlay is layered purely by its order in the batch.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    r.sprite.Use();
    glUniform1i(r.spriteTexture, 0);
    // One unit is one pixel, with the origin at the bottom left and y upwards.
    const Mat4 screen =
        glm::ortho(0.f, static_cast<float>(r.width), 0.f, static_cast<float>(r.height), -1.f, 1.f);
    glUniformMatrix4fv(r.spriteMvp, 1, GL_FALSE, glm::value_ptr(screen));
    r.stream.Draw(r.overlay);
}

bool RenderSystem::ReadFrame(PixelImage& out) const {
    if (!impl_) return false;
    return impl_->frame.Read(out);
}

bool RenderSystem::SaveScreenshot(const std::string& path, std::string& error) const {
    PixelImage img;
    if (!ReadFrame(img)) {
        // A failed read has two causes, and impl_ tells them apart.
        error = impl_ ? "no frame drawn yet" : "no window (headless)";
        return false;
    }
    // The frame's alpha is not meant to be seen through.
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return WritePng(path, img, error);
}

}  // namespace mv
