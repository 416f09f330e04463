#pragma once
// Text through SDL2_ttf and a font that fontconfig offers for the language shown: glyphs are
// rasterised once at a base size into one atlas (alpha only) and scaled for every text size, so
// Chinese and Latin text share one texture. Layout works without GL; the GL texture is made and
// updated by Upload.
//
// The font is fontconfig's sans-serif choice that covers the language (WenQuanYi Micro Hei for
// Chinese on Debian), unless MOSSVALE_FONT names a file.

#include "engine/core/math.h"
#include "engine/render/draw2d.h"
#include "engine/render/mipmaps.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace mv {

// One glyph's rectangle in the layout's coordinates (pixels at the asked size, y up, origin at
// the centre of the layout rectangle) and its place in the atlas.
struct GlyphQuad {
    Vec2 min, max;
    Vec2 uvMin, uvMax;  // uvMin is the glyph's top left in the atlas
};

// UTF-8 to code points; bad bytes become U+FFFD.
std::u32string DecodeUtf8(const std::string& text);

class FontAtlas {
public:
    // The atlas starts small and doubles when full (an English session fills a fraction of
    // the largest, whose texture and the copy kept beside it came to 11 MB).
    static constexpr int kStartSize = 512;
    static constexpr int kMaxSize = 2048;
    static constexpr int kBasePixels = 48;

    FontAtlas() = default;
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // The font file for a language ("zh", "en"); empty when no installed font covers it.
    static std::string FindFontFile(const std::string& language = "zh");
    bool Open(std::string& error, const std::string& language = "zh");
    // Forgets the font and every glyph; the GL texture must be released first.
    void Close();
    const std::string& language() const { return language_; }
    bool isOpen() const { return font_ != nullptr; }

    // Lays text out inside a rectangle of rectSize pixels (zero: around the point, by anchor),
    // wrapping at spaces, or anywhere in a run without spaces (Chinese), when wrap is set.
    void Layout(const std::string& utf8, float pixelSize, Vec2 rectSize, TextAnchor anchor,
                bool wrap, std::vector<GlyphQuad>& out);
    // Height of one line at that pixel size.
    float LineHeight(float pixelSize) const;

    // The GL texture (GL_R8 shown as white with alpha); sends new glyphs first, only the
    // rectangle they changed in each mipmap level. GL context required.
    unsigned Upload();
    // Deletes the GL texture while its context is still current; the next Upload makes it anew.
    void ReleaseTexture();
    // The atlas pixels (for tests): size()² alpha bytes.
    const std::vector<uint8_t>& pixels() const;
    // The atlas's side in texels.
    int size() const { return size_; }
    // Changes when the atlas grows: the glyphs keep their texels, but quads laid out before
    // point at the wrong place and must be laid out again.
    int generation() const { return generation_; }

private:
    struct Glyph {
        Vec2 uvMin{0.f}, uvMax{0.f};
        int width = 0, height = 0;  // base pixels
        float advance = 0.f;
        bool hasImage = false;
    };
    const Glyph& GetGlyph(char32_t c);
    bool Pack(int w, int h, int& x, int& y);
    void Grow();

    TTF_Font* font_ = nullptr;
    std::string language_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::vector<MipLevel> levels_;  // the atlas and its mipmaps, kept to redo them in part
    int size_ = kStartSize;
    int generation_ = 0;
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
    TexelRect dirty_;     // glyphs drawn into level 0 since the last Upload
    bool grown_ = false;  // since the last Upload: the texture is made anew at the new size
    unsigned texture_ = 0;
    int lineSkip_ = 0, fontHeight_ = 0;
    bool fullWarned_ = false;
};

}  // namespace mv
