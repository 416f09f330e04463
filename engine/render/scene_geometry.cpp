/*
 * Works out the corners, texture coordinates and colour of every quad and appends them to the
 * caller's SpriteBatch. Sprites and 3D text are placed by their object's matrix, while lines and
 * particles are turned towards the camera with the axes in ViewInfo. Overlay items skip the world
 * altogether and are given in pixels with z at 0. The scratch vectors are static and thread_local,
 * so they keep their memory between calls, and each function resets the ones it uses before
 * reading them.
 */
#include "engine/render/scene_geometry.h"

#include "engine/core/transform.h"
#include "engine/data/text_catalogue.h"
#include "engine/render/font_atlas.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"

namespace mv {

namespace {

// The w of 1 makes the matrix's translation count, so this is for points and not for directions.
Vec3 Apply(const Mat4& m, const Vec3& p) {
    return Vec3(m * Vec4(p, 1.f));
}

// Cuts an axis-aligned quad to a clip box, moving its texture coordinates with it.
bool Clip(Vec2& min, Vec2& max, Vec2& uvMin, Vec2& uvMax, Vec2 clipMin, Vec2 clipMax) {
    // Empty quads leave here, which also keeps the divisions by size below from dividing by zero.
    // Whenever the result is false the arguments are left as they came.
    const Vec2 size = max - min;
    if (size.x <= 0.f || size.y <= 0.f) return false;
    const Vec2 cmin = glm::max(min, clipMin), cmax = glm::min(max, clipMax);
    if (cmin.x >= cmax.x || cmin.y >= cmax.y) return false;
    // v runs downwards (uvMin is the top), y upwards.
    const Vec2 uvSize = uvMax - uvMin;
    // The share cut off an edge is cut off the texture too. With x from 0 to 10 and a clip
    // starting at 4, u starts at 0.4 of its range; with y from 0 to 10 and a clip ending at 8, v
    // starts at (10 - 8) / 10 = 0.2.
    const Vec2 nuvMin(uvMin.x + uvSize.x * (cmin.x - min.x) / size.x,
                      uvMin.y + uvSize.y * (max.y - cmax.y) / size.y);
    const Vec2 nuvMax(uvMin.x + uvSize.x * (cmax.x - min.x) / size.x,
                      uvMin.y + uvSize.y * (max.y - cmin.y) / size.y);
    // Written only now, since both texture corners are worked out from the old min and max.
    min = cmin;
    max = cmax;
    uvMin = nuvMin;
    uvMax = nuvMax;
    return true;
}

// A rectangle around `center`, turned by `degrees`, in pixels.
void AddScreenRect(SpriteBatch& batch, unsigned texture, Vec2 center, Vec2 min, Vec2 max,
                   Vec2 uvMin, Vec2 uvMax, float degrees, const Vec4& color) {
    const float a = degrees * kDeg2Rad, c = std::cos(a), s = std::sin(a);
    // Turns a point about the origin and then moves it to the center, so min and max are offsets
    // from center. A caller with finished screen positions passes a zero center and 0 degrees.
    auto at = [&](float x, float y) {
        return Vec3(center.x + x * c - y * s, center.y + x * s + y * c, 0.f);
    };
    const Vec3 corners[4] = {at(min.x, min.y), at(max.x, min.y), at(max.x, max.y),
                             at(min.x, max.y)};
    batch.Quad(texture, corners, uvMin, uvMax, color);
}

}  // namespace

void AddLine(SpriteBatch& batch, const LineRenderer& line, const ViewInfo& view, unsigned strip,
             unsigned cap) {
    static thread_local std::vector<Vec3> pts;
    pts.clear();
    const Mat4 m = line.useWorldSpace ? Mat4(1.f) : line.transform().localToWorldMatrix();
    // Repeated points have no direction; they would fold the strip.
    for (const Vec3& p : line.positions) {
        // Each point is compared with the last one kept, not with its neighbour in the list, so a
        // run of tiny steps still yields a point once it has moved far enough. The test is made in
        // world space, after the object's scale.
        const Vec3 w = line.useWorldSpace ? p : Apply(m, p);
        if (pts.empty() || glm::distance(pts.back(), w) > 1e-5f) pts.push_back(w);
    }
    const int n = static_cast<int>(pts.size());
    const Vec4 color = line.color.ToVec4();
    // Half the width at point i, blended by the point's index and not by the distance along the
    // line. With three points and widths from 0.4 to 0.2, the middle one is 0.3 wide and this
    // gives 0.15.
    auto halfAt = [&](int i) {
        const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.f;
        return 0.5f * (line.startWidth + (line.endWidth - line.startWidth) * t);
    };
    // An orthographic camera looks along one direction everywhere, so its position must not affect
    // which way the strip faces.
    auto toEye = [&](const Vec3& p) {
        return view.orthographic ? -view.forward : view.position - p;
    };
    auto addCap = [&](const Vec3& p, float half) {
        const Vec3 r = view.right * half, u = view.up * half;
        const Vec3 corners[4] = {p - r - u, p + r - u, p + r + u, p - r + u};
        batch.Quad(cap, corners, Vec2(0.f), Vec2(1.f), color);
    };
    // A single point has no segment to draw, but it still shows as a cap when the line has a cap
    // sprite. No points draw nothing.
    if (n < 2) {
        if (n == 1 && !line.capSprite.empty()) addCap(pts[0], halfAt(0));
        return;
    }
    // The side of each segment, across it and facing the camera.
    static thread_local std::vector<Vec3> side;
    side.resize(n - 1);
    for (int i = 0; i + 1 < n; ++i) {
        // The cross product is at right angles to both the segment and the view. For a segment
        // along +x seen by an orthographic camera looking along +z it points to +y.
        Vec3 s = glm::cross(pts[i + 1] - pts[i], toEye(pts[i]));
        const float len = glm::length(s);
        // A segment pointing straight at the eye gives a cross product of zero length, which
        // cannot be normalised, so the camera's up stands in.
        side[i] = len > 1e-9f ? s / len : view.up;
    }
    // Joins are mitred so the width stays the same through a bend; a bend sharper than the
    // mitre limit is cut square on both sides and rounded by a cap instead.
    constexpr float kMitreLimit = 2.f;
    // One entry for each segment, holding the left and right corners at its two ends. The first
    // start, the joins and the last end together fill every entry, so values from an earlier line
    // never show through.
    static thread_local std::vector<Vec3> startL, startR, endL, endR;
    static thread_local std::vector<int> rounded;
    startL.resize(n - 1);
    startR.resize(n - 1);
    endL.resize(n - 1);
    endR.resize(n - 1);
    rounded.clear();
    startL[0] = pts[0] + side[0] * halfAt(0);
    startR[0] = pts[0] - side[0] * halfAt(0);
    for (int i = 1; i + 1 < n; ++i) {
        const float half = halfAt(i);
        const Vec3 sum = side[i - 1] + side[i];
        const float sumLen = glm::length(sum);
        // The dot product is the cosine of half the bend, so a right angle gives about 1.41 and a
        // bend of 120 degrees reaches the limit of 2. When the line doubles back the two sides
        // cancel out, and the huge value sends it to the square cut without dividing by zero.
        const float scale = sumLen > 1e-6f ? 1.f / glm::dot(sum / sumLen, side[i]) : 1e9f;
        if (scale <= kMitreLimit) {
            // Both segments share these corners, so the strip has neither a gap nor an overlap at
            // the join.
            const Vec3 offset = sum / sumLen * (half * scale);
            endL[i - 1] = startL[i] = pts[i] + offset;
            endR[i - 1] = startR[i] = pts[i] - offset;
        } else {
            endL[i - 1] = pts[i] + side[i - 1] * half;
            endR[i - 1] = pts[i] - side[i - 1] * half;
            startL[i] = pts[i] + side[i] * half;
            startR[i] = pts[i] - side[i] * half;
            rounded.push_back(i);
        }
    }
    endL[n - 2] = pts[n - 1] + side[n - 2] * halfAt(n - 1);
    endR[n - 2] = pts[n - 1] - side[n - 2] * halfAt(n - 1);
    // Each segment takes the whole texture, so the strip texture starts afresh at every point.
    for (int i = 0; i + 1 < n; ++i) {
        const Vec3 corners[4] = {startL[i], startR[i], endR[i], endL[i]};
        batch.Quad(strip, corners, Vec2(0.f), Vec2(1.f), color);
    }
    if (line.capSprite.empty()) return;
    addCap(pts[0], halfAt(0));
    for (int i : rounded) addCap(pts[i], halfAt(i));
    addCap(pts[n - 1], halfAt(n - 1));
}

void AddSprite(SpriteBatch& batch, const SpriteRenderer& sprite, unsigned texture) {
    // The quad is centred on the object's origin, and the matrix then applies its scale, rotation
    // and position.
    const Mat4 m = sprite.transform().localToWorldMatrix();
    const Vec2 h = sprite.size * 0.5f;
    const Vec3 corners[4] = {Apply(m, {-h.x, -h.y, 0.f}), Apply(m, {h.x, -h.y, 0.f}),
                             Apply(m, {h.x, h.y, 0.f}), Apply(m, {-h.x, h.y, 0.f})};
    // Flipping swaps the texture coordinates and leaves the corners alone, so the quad keeps its
    // place and its corner order.
    Vec2 uvMin(0.f), uvMax(1.f);
    if (sprite.flipX) std::swap(uvMin.x, uvMax.x);
    if (sprite.flipY) std::swap(uvMin.y, uvMax.y);
    batch.Quad(texture, corners, uvMin, uvMax, sprite.color.ToVec4());
}

void AddParticles(SpriteBatch& batch, const ParticleSystem& system, const ViewInfo& view,
                  unsigned texture) {
    // The positions are used as they are, without the system's matrix, so they must already be in
    // world space. Building on the camera's right and up makes each square face the view.
    for (const Particle& p : system.particles()) {
        const float h = system.SizeAt(p) * 0.5f;
        const Vec3 r = view.right * h, u = view.up * h;
        const Vec3 corners[4] = {p.position - r - u, p.position + r - u, p.position + r + u,
                                 p.position - r + u};
        batch.Quad(texture, corners, Vec2(0.f), Vec2(1.f), system.ColorAt(p).ToVec4());
    }
}

void AddTextMesh(SpriteBatch& batch, const TextMesh& text, FontAtlas& font, unsigned atlas) {
    if (text.text.empty() || !font.isOpen()) return;
    static thread_local std::vector<GlyphQuad> quads;
    quads.clear();
    const float px = static_cast<float>(FontAtlas::kBasePixels);
    // Laid out at the atlas's base size whatever fontSize says; the size in the world comes from
    // the scale below.
    font.Layout(TextCatalogue::Translate(text.text), px, Vec2(0.f), text.anchor, false, quads);
    // If a line is 40 pixels high in the font and the text's lineHeight() is 1, each pixel becomes
    // 0.025 world units.
    const float worldPerPixel = text.lineHeight() / font.LineHeight(px);
    const Mat4 m = text.transform().localToWorldMatrix();
    const Vec4 color = text.color.ToVec4();
    for (const GlyphQuad& q : quads) {
        const Vec2 a = q.min * worldPerPixel, b = q.max * worldPerPixel;
        const Vec3 corners[4] = {Apply(m, {a.x, a.y, 0.f}), Apply(m, {b.x, a.y, 0.f}),
                                 Apply(m, {b.x, b.y, 0.f}), Apply(m, {a.x, b.y, 0.f})};
        batch.Quad(atlas, corners, q.uvMin, q.uvMax, color);
    }
}

void AddOverlay(SpriteBatch& batch, const OverlayDrawList& list, TextureCache& textures,
                FontAtlas* font, unsigned atlas) {
    static thread_local std::vector<GlyphQuad> quads;
    for (const OverlayItem& item : list.items()) {
        if (const auto* q = std::get_if<OverlayQuad>(&item)) {
            const float fill = Clamp01(q->fill);
            if (fill <= 0.f || q->color.a <= 0.f) continue;
            Vec2 min = -q->size * 0.5f, max = q->size * 0.5f;
            // A partial fill keeps the left edge and pulls in the right one. A width of 200 at a
            // fill of 0.25 runs from -100 to -50. Without a border u also ends at 0.25, so the
            // picture is cut off and not squeezed.
            max.x = min.x + q->size.x * fill;
            SlicePiece pieces[9];
            int count = 1;
            if (q->border > 0.f)
                count = SliceQuad(min, max, q->border, pieces);
            else
                pieces[0] = {min, max, Vec2(0.f), Vec2(fill, 1.f)};
            const unsigned texture = textures.Get(q->sprite.empty() ? "white" : q->sprite);
            const Vec4 color = q->color.ToVec4();
            for (int i = 0; i < count; ++i) {
                SlicePiece p = pieces[i];
                // The clip box is in screen pixels, so an upright piece is moved to its place
                // before it is cut, and is then drawn about a zero center. Clip handles only
                // axis-aligned boxes, so turned pieces do not go through it.
                if (q->rotation == 0.f) {
                    p.min += q->center;
                    p.max += q->center;
                    if (!Clip(p.min, p.max, p.uvMin, p.uvMax, q->clipMin, q->clipMax)) continue;
                    AddScreenRect(batch, texture, Vec2(0.f), p.min, p.max, p.uvMin, p.uvMax, 0.f,
                                  color);
                } else {
                    AddScreenRect(batch, texture, q->center, p.min, p.max, p.uvMin, p.uvMax,
                                  q->rotation, color);
                }
            }
        } else if (const auto* t = std::get_if<OverlayText>(&item)) {
            // Without a font the texts are skipped and the quads in the list are still drawn.
            if (!font || t->text.empty() || t->color.a <= 0.f) continue;
            quads.clear();
            font->Layout(t->text, t->fontSize, t->size, t->anchor, t->wrap, quads);
            const Vec4 color = t->color.ToVec4();
            // Glyph positions are offsets from the item's center, so the whole text turns about
            // that point as one.
            for (const GlyphQuad& g : quads)
                AddScreenRect(batch, atlas, t->center, g.min, g.max, g.uvMin, g.uvMax, t->rotation,
                              color);
        }
    }
}

}  // namespace mv
