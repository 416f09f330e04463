/*
 * Turns text into textured quads by drawing each glyph once into a CPU-side atlas and later
 * sending what changed to GL. Open has to succeed first; Layout then decodes the text, fetches
 * glyphs through GetGlyph, which packs new ones into level 0, and appends placed quads. Upload,
 * the step that needs a GL context, brings the mipmaps and the texture up to date with the glyphs
 * added since its last call. When the atlas doubles, the stored glyph coordinates are rescaled and
 * the generation number goes up, so quads from earlier layouts have to be laid out again.
 */
#include "engine/render/font_atlas.h"

#include "engine/platform/font_files.h"
#include "engine/platform/gl.h"
#include "engine/platform/log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace mv {

// A sequence that fails costs one U+FFFD and one byte, so decoding picks up again at the next byte
// that can start a character. Stray bytes therefore never swallow the valid text after them.
std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        // The lead byte's top bits give the length; a continuation byte or anything from 0xF8 up
        // gives 0 and is replaced.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Strips the length bits: for C3 A9 the mask is 0xFF >> 3 = 0x1F, leaving 3, and the loop
        // makes (3 << 6) | 0x29 = 0xE9.
        char32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Surrogates are no characters in UTF-8. ED A0 80 would give 0xD800, so it ends up as
        // three U+FFFD, one for each byte.
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

FontAtlas::~FontAtlas() {
    Close();
}

// Puts the packing state back to that of a new atlas but leaves texture_ alone. If the texture
// were still there, a later Upload would take it for up to date and keep showing the old glyphs.
// The generation still rises, since quads from before no longer match anything.
void FontAtlas::Close() {
    if (font_) {
        TTF_CloseFont(font_);
        // Pairs with the TTF_Init in Open; the check covers a library that was already shut down
        // elsewhere.
        if (TTF_WasInit()) TTF_Quit();
    }
    font_ = nullptr;
    glyphs_.clear();
    levels_.clear();
    size_ = kStartSize;
    ++generation_;
    shelfX_ = shelfY_ = 1;
    shelfH_ = 0;
    dirty_ = {};
    grown_ = false;
    fullWarned_ = false;
}

// The environment variable wins over the language; set but empty counts as not set.
std::string FontAtlas::FindFontFile(const std::string& language) {
    if (const char* env = std::getenv("MOSSVALE_FONT"); env && *env) return env;
    return FindSystemFont(language);
}

// An atlas that is already open returns true whatever language is asked for, so a change of
// language needs Close first. On failure font_ stays null and the error text is filled in.
bool FontAtlas::Open(std::string& error, const std::string& language) {
    if (font_) return true;
    const std::string path = FindFontFile(language);
    if (path.empty()) {
        error = "no font for the language \"" + language +
                "\" found through fontconfig (install fonts-wqy-microhei)";
        return false;
    }
    if (TTF_Init() != 0) {
        error = std::string("SDL_ttf: ") + TTF_GetError();
        return false;
    }
    font_ = TTF_OpenFont(path.c_str(), kBasePixels);
    if (!font_) {
        error = "cannot open " + path + ": " + TTF_GetError();
        // Balances the TTF_Init above, because Close only quits the library when a font is open.
        TTF_Quit();
        return false;
    }
    language_ = language;
    lineSkip_ = TTF_FontLineSkip(font_);
    fontHeight_ = TTF_FontHeight(font_);
    // Level 0 has to exist before the first glyph, as GetGlyph writes straight into it.
    levels_ = BlankMipChain(size_, size_, 1);
    return true;
}

const std::vector<uint8_t>& FontAtlas::pixels() const {
    static const std::vector<uint8_t> none;
    return levels_.empty() ? none : levels_[0].texels;
}

float FontAtlas::LineHeight(float pixelSize) const {
    return static_cast<float>(lineSkip_) * pixelSize / kBasePixels;
}

// Shelf packing: glyphs go left to right in a row as high as its tallest one, and the next row
// starts below. Starting at 1 and adding 1 after each glyph keeps an empty texel around it, so
// filtering does not pick up a neighbour. False means that even the largest atlas has no room; x
// and y are then left untouched.
bool FontAtlas::Pack(int w, int h, int& x, int& y) {
    for (;;) {
        // The shelf goes on to the right after a growth, then the next starts below it.
        if (shelfX_ + w + 1 > size_ && shelfX_ > 1) {
            shelfX_ = 1;
            shelfY_ += shelfH_ + 1;
            shelfH_ = 0;
        }
        if (shelfY_ + h + 1 <= size_ && w + 2 <= size_) break;
        if (size_ >= kMaxSize) return false;
        Grow();
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

// The old texels keep their row and column in the upper left quarter of the new square, so the
// shelf position stays valid and packing simply goes on.
void FontAtlas::Grow() {
    const int from = size_;
    size_ *= 2;
    std::vector<uint8_t> base(static_cast<size_t>(size_) * size_);
    for (int y = 0; y < from; ++y)
        std::copy_n(&levels_[0].texels[static_cast<size_t>(y) * from], from,
                    &base[static_cast<size_t>(y) * size_]);
    levels_ = MakeMipChain(base.data(), size_, size_, 1);
    // Same texels, twice the side: every coordinate halves (exactly, in binary).
    for (auto& [c, g] : glyphs_) {
        // A glyph starting at texel 128 moves from 0.25 in a side of 512 to 0.125 in one of 1024.
        g.uvMin *= 0.5f;
        g.uvMax *= 0.5f;
    }
    // Glyphs still waiting to be sent are part of the copied base, and grown_ makes Upload send
    // everything.
    dirty_ = {};
    grown_ = true;
    ++generation_;
}

// Each character is tried once: one without an image is remembered too, so a failure is not
// repeated for every layout. The returned reference survives later insertions, because
// unordered_map does not move its elements.
const FontAtlas::Glyph& FontAtlas::GetGlyph(char32_t c) {
    if (auto it = glyphs_.find(c); it != glyphs_.end()) return it->second;
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font_, c, &minx, &maxx, &miny, &maxy, &advance) == 0)
        g.advance = static_cast<float>(advance);
    if (c != U' ' && c != U'\t') {
        SDL_Surface* s = TTF_RenderGlyph32_Blended(font_, c, SDL_Color{255, 255, 255, 255});
        // RGBA32 fixes the byte order in memory on every platform, so coverage is the fourth byte
        // of each pixel.
        SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        int x = 0, y = 0;
        if (rgba && Pack(rgba->w, rgba->h, x, y)) {
            SDL_LockSurface(rgba);
            for (int row = 0; row < rgba->h; ++row) {
                const auto* src = static_cast<const uint8_t*>(rgba->pixels) + row * rgba->pitch;
                // Read after Pack, which may have grown the atlas and replaced both the level and
                // the size.
                uint8_t* dst = &levels_[0].texels[static_cast<size_t>(y + row) * size_ + x];
                for (int col = 0; col < rgba->w; ++col) dst[col] = src[col * 4 + 3];
            }
            SDL_UnlockSurface(rgba);
            g.width = rgba->w;
            g.height = rgba->h;
            g.uvMin = Vec2(x, y) / static_cast<float>(size_);
            g.uvMax = Vec2(x + rgba->w, y + rgba->h) / static_cast<float>(size_);
            g.hasImage = true;
            // One rectangle around all new glyphs: 1,1..20,40 joined with 21,1..50,30 gives
            // 1,1..50,40.
            dirty_ = dirty_.empty() ? TexelRect{x, y, x + rgba->w, y + rgba->h}
                                    : TexelRect{std::min(dirty_.x0, x), std::min(dirty_.y0, y),
                                                std::max(dirty_.x1, x + rgba->w),
                                                std::max(dirty_.y1, y + rgba->h)};
        } else if (rgba && !fullWarned_) {
            fullWarned_ = true;
            log::Warn("glyph atlas is full; some characters will not show");
        }
        if (rgba) SDL_FreeSurface(rgba);
        if (s) SDL_FreeSurface(s);
    }
    return glyphs_.emplace(c, g).first->second;
}

// Works in two passes, first breaking the text into lines, then placing them around the
// rectangle's centre. Quads are appended, so the caller clears `out` when it wants a fresh list.
void FontAtlas::Layout(const std::string& utf8, float pixelSize, Vec2 rectSize, TextAnchor anchor,
                       bool wrap, std::vector<GlyphQuad>& out) {
    if (!font_ || pixelSize <= 0.f) return;
    const float scale = pixelSize / kBasePixels;
    struct Item {
        // A pointer, not a copy: a later character may grow the atlas and halve the coordinates,
        // and the second pass then reads the corrected ones.
        const Glyph* glyph;
        char32_t c;
    };
    std::vector<std::vector<Item>> lines(1);
    std::vector<float> widths(1, 0.f);
    const float maxWidth = wrap && rectSize.x > 0.f ? rectSize.x : 0.f;
    for (char32_t c : DecodeUtf8(utf8)) {
        if (c == U'\r') continue;
        if (c == U'\n') {
            lines.emplace_back();
            widths.push_back(0.f);
            continue;
        }
        const Glyph& g = GetGlyph(c);
        const float adv = g.advance * scale;
        // A line takes at least one glyph, however narrow the rectangle.
        if (maxWidth > 0.f && widths.back() + adv > maxWidth && !lines.back().empty()) {
            if (c == U' ') {  // a break at a space eats the space
                lines.emplace_back();
                widths.push_back(0.f);
                continue;
            }
            auto& line = lines.back();
            std::vector<Item> carry;
            // Goes back to the last space, drops it and carries the unfinished word over. With 10
            // pixels per character and a width of 45, the last b of "aa bb" does not fit: "aa"
            // stays and "b" moves down to meet it. Without a space nothing is carried and the
            // break falls right before the new character.
            for (size_t k = line.size(); k-- > 0;)
                if (line[k].c == U' ') {
                    carry.assign(line.begin() + static_cast<long>(k) + 1, line.end());
                    line.resize(k);
                    break;
                }
            float w = 0.f;
            for (const Item& it : line) w += it.glyph->advance * scale;
            widths.back() = w;
            float cw = 0.f;
            for (const Item& it : carry) cw += it.glyph->advance * scale;
            lines.push_back(std::move(carry));
            widths.push_back(cw);
        }
        lines.back().push_back({&g, c});
        widths.back() += adv;
    }

    const float lineH = static_cast<float>(lineSkip_) * scale;
    const float cellH = static_cast<float>(fontHeight_) * scale;
    const float total = lineH * static_cast<float>(lines.size());
    // Relies on TextAnchor listing its values row by row, three to a row: LowerCenter is 7, so
    // column 1 and row 2.
    const int a = static_cast<int>(anchor);
    const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    // For a height of 100 and 60 of text, the first line's top is at 50, 30 or 10; in the last
    // case the text ends at -50.
    float top = row == 0 ? rectSize.y * 0.5f : row == 1 ? total * 0.5f : -rectSize.y * 0.5f + total;
    for (size_t i = 0; i < lines.size(); ++i, top -= lineH) {
        float x = column == 0   ? -rectSize.x * 0.5f
                  : column == 1 ? -widths[i] * 0.5f
                                : rectSize.x * 0.5f - widths[i];
        for (const Item& it : lines[i]) {
            const Glyph& g = *it.glyph;
            // The lower edge comes to `top` minus the scaled image height, so images hang from the
            // top of the line. Spaces have no image but still advance.
            if (g.hasImage)
                out.push_back({Vec2(x, top - cellH + (fontHeight_ - g.height) * scale),
                               Vec2(x + g.width * scale, top), g.uvMin, g.uvMax});
            x += g.advance * scale;
        }
    }
}

namespace {

// Where single-channel textures cannot be swizzled: luminance-alpha pairs, white with the
// glyph's coverage as alpha (half the memory of RGBA).
std::vector<uint8_t> WhiteWithAlpha(const uint8_t* alpha, size_t count) {
    // Filling with 255 makes every luminance byte white; only the alpha bytes are then
    // overwritten.
    std::vector<uint8_t> out(count * 2, 255);
    for (size_t i = 0; i < count; ++i) out[i * 2 + 1] = alpha[i];
    return out;
}

// The texels of `rect` in one level, packed row after row.
std::vector<uint8_t> Cut(const MipLevel& level, const TexelRect& rect) {
    // x1 and y1 lie just outside the rectangle.
    const int w = rect.x1 - rect.x0;
    std::vector<uint8_t> out(static_cast<size_t>(w) * (rect.y1 - rect.y0));
    for (int y = rect.y0; y < rect.y1; ++y)
        std::copy_n(&level.texels[static_cast<size_t>(y) * level.width + rect.x0], w,
                    &out[static_cast<size_t>(y - rect.y0) * w]);
    return out;
}

}  // namespace

// Sends nothing when nothing changed, every level for a new or grown texture, and otherwise one
// rectangle per level.
unsigned FontAtlas::Upload() {
    if (!font_) return 0;
    const bool fresh = texture_ == 0;
    if (!fresh && !grown_ && dirty_.empty()) return texture_;
    // Comes before both ways of sending: glyphs are drawn into level 0 alone, and those added
    // after a growth are missing from the smaller levels too.
    const std::vector<TexelRect> changed = UpdateMipChain(levels_, 1, dirty_);
    dirty_ = {};
    if (fresh || grown_) {
        // A grown atlas keeps its texture's name: this frame's quads were batched with it.
        grown_ = false;
        if (fresh) {
            GLuint t = 0;
            glGenTextures(1, &t);
            texture_ = t;
        }
        glBindTexture(GL_TEXTURE_2D, texture_);
        // Both branches make a sample read as white with the coverage in alpha, so the shader need
        // not know which was used.
        if constexpr (gl::kHasTextureSwizzle) {
            UploadMipChain(levels_, GL_R8, GL_RED);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        } else {
            std::vector<MipLevel> pairs;
            for (const MipLevel& level : levels_)
                pairs.push_back({level.width, level.height,
                                 WhiteWithAlpha(level.texels.data(), level.texels.size())});
            UploadMipChain(pairs, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return texture_;
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Cut packs rows without padding. At the default alignment of 4, GL would step 8 bytes for a
    // row 5 wide and skew the glyphs.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (size_t k = 0; k < changed.size(); ++k) {
        const TexelRect& r = changed[k];
        if (r.empty()) continue;
        const auto texels = Cut(levels_[k], r);
        if constexpr (gl::kHasTextureSwizzle) {
            glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(k), r.x0, r.y0, r.x1 - r.x0,
                            r.y1 - r.y0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
        } else {
            const auto pairs = WhiteWithAlpha(texels.data(), texels.size());
            glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(k), r.x0, r.y0, r.x1 - r.x0,
                            r.y1 - r.y0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, pairs.data());
        }
    }
    return texture_;
}

// The levels stay in memory, so the next Upload can fill a new texture without drawing any glyph
// again.
void FontAtlas::ReleaseTexture() {
    if (texture_) {
        GLuint t = texture_;
        glDeleteTextures(1, &t);
        texture_ = 0;
    }
}

}  // namespace mv
