#pragma once
// Turns lines, sprites, particles, 3D text and the overlay list into sprite-batch triangles.
// Plain CPU work, no GL: the renderer builds every batch first and submits afterwards.

#include "engine/render/draw2d.h"
#include "engine/render/gl_resources.h"

namespace mv {

class FontAtlas;
class LineRenderer;
class ParticleSystem;
class SpriteRenderer;
class TextMesh;

struct ViewInfo {
    Vec3 position{0.f}, forward{0.f, 0.f, 1.f}, right{1.f, 0.f, 0.f}, up{0.f, 1.f, 0.f};
    bool orthographic = false;
};

// `strip` is the texture across the line (u from one edge to the other), `cap` the round piece
// drawn at its ends and sharp bends when the line has a cap sprite.
void AddLine(SpriteBatch& batch, const LineRenderer& line, const ViewInfo& view, unsigned strip,
             unsigned cap);
void AddSprite(SpriteBatch& batch, const SpriteRenderer& sprite, unsigned texture);
void AddParticles(SpriteBatch& batch, const ParticleSystem& system, const ViewInfo& view,
                  unsigned texture);
void AddTextMesh(SpriteBatch& batch, const TextMesh& text, FontAtlas& font, unsigned atlas);
// Overlay items in drawable pixels, in list order.
void AddOverlay(SpriteBatch& batch, const OverlayDrawList& list, TextureCache& textures,
                FontAtlas* font, unsigned atlas);

}  // namespace mv
