#include "engine/render/font_atlas.h"

#include "engine/platform/log.h"
#include "engine/render/driver_leaks.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace mv {

std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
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

void FontAtlas::Close() {
    if (font_) {
        TTF_CloseFont(font_);
        if (TTF_WasInit()) TTF_Quit();
    }
    font_ = nullptr;
    glyphs_.clear();
    pixels_.clear();
    shelfX_ = shelfY_ = 1;
    shelfH_ = 0;
    dirtyMinY_ = kAtlasSize;
    dirtyMaxY_ = 0;
    fullWarned_ = false;
}

std::string FontAtlas::FindFontFile(const std::string& language) {
    if (const char* env = std::getenv("MOSSVALE_FONT"); env && *env) return env;
    // fontconfig speaks in its own language tags.
    const std::string tag = language == "zh" ? "zh-cn" : language;
    // fontconfig keeps its configuration and caches for the life of the process.
    DriverLeakGuard guard;
    if (!FcInit()) return {};
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    FcLangSet* wanted = FcLangSetCreate();
    FcLangSetAdd(wanted, reinterpret_cast<const FcChar8*>(tag.c_str()));
    FcPatternAddLangSet(pattern, FC_LANG, wanted);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    if (match) {
        FcChar8* path = nullptr;
        FcLangSet* has = nullptr;
        // fontconfig always answers with some font; only one that covers the language will do.
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
            FcPatternGetLangSet(match, FC_LANG, 0, &has) == FcResultMatch &&
            FcLangSetHasLang(has, reinterpret_cast<const FcChar8*>(tag.c_str())) == FcLangEqual &&
            std::filesystem::exists(reinterpret_cast<const char*>(path)))
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcLangSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return file;
}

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
        TTF_Quit();
        return false;
    }
    language_ = language;
    lineSkip_ = TTF_FontLineSkip(font_);
    fontHeight_ = TTF_FontHeight(font_);
    pixels_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    return true;
}

float FontAtlas::LineHeight(float pixelSize) const {
    return static_cast<float>(lineSkip_) * pixelSize / kBasePixels;
}

bool FontAtlas::Pack(int w, int h, int& x, int& y) {
    if (shelfX_ + w + 1 > kAtlasSize) {
        shelfX_ = 1;
        shelfY_ += shelfH_ + 1;
        shelfH_ = 0;
    }
    if (shelfY_ + h + 1 > kAtlasSize || w + 2 > kAtlasSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

const FontAtlas::Glyph& FontAtlas::GetGlyph(char32_t c) {
    if (auto it = glyphs_.find(c); it != glyphs_.end()) return it->second;
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font_, c, &minx, &maxx, &miny, &maxy, &advance) == 0)
        g.advance = static_cast<float>(advance);
    if (c != U' ' && c != U'\t') {
        SDL_Surface* s = TTF_RenderGlyph32_Blended(font_, c, SDL_Color{255, 255, 255, 255});
        SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        int x = 0, y = 0;
        if (rgba && Pack(rgba->w, rgba->h, x, y)) {
            SDL_LockSurface(rgba);
            for (int row = 0; row < rgba->h; ++row) {
                const auto* src = static_cast<const uint8_t*>(rgba->pixels) + row * rgba->pitch;
                uint8_t* dst = &pixels_[static_cast<size_t>(y + row) * kAtlasSize + x];
                for (int col = 0; col < rgba->w; ++col) dst[col] = src[col * 4 + 3];
            }
            SDL_UnlockSurface(rgba);
            g.width = rgba->w;
            g.height = rgba->h;
            g.uvMin = Vec2(x, y) / static_cast<float>(kAtlasSize);
            g.uvMax = Vec2(x + rgba->w, y + rgba->h) / static_cast<float>(kAtlasSize);
            g.hasImage = true;
            dirtyMinY_ = std::min(dirtyMinY_, y);
            dirtyMaxY_ = std::max(dirtyMaxY_, y + rgba->h);
        } else if (rgba && !fullWarned_) {
            fullWarned_ = true;
            log::Warn("glyph atlas is full; some characters will not show");
        }
        if (rgba) SDL_FreeSurface(rgba);
        if (s) SDL_FreeSurface(s);
    }
    return glyphs_.emplace(c, g).first->second;
}

void FontAtlas::Layout(const std::string& utf8, float pixelSize, Vec2 rectSize, TextAnchor anchor,
                       bool wrap, std::vector<GlyphQuad>& out) {
    if (!font_ || pixelSize <= 0.f) return;
    const float scale = pixelSize / kBasePixels;
    struct Item {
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
        if (maxWidth > 0.f && widths.back() + adv > maxWidth && !lines.back().empty()) {
            if (c == U' ') {  // a break at a space eats the space
                lines.emplace_back();
                widths.push_back(0.f);
                continue;
            }
            auto& line = lines.back();
            std::vector<Item> carry;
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
    const int a = static_cast<int>(anchor);
    const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    float top = row == 0 ? rectSize.y * 0.5f : row == 1 ? total * 0.5f : -rectSize.y * 0.5f + total;
    for (size_t i = 0; i < lines.size(); ++i, top -= lineH) {
        float x = column == 0   ? -rectSize.x * 0.5f
                  : column == 1 ? -widths[i] * 0.5f
                                : rectSize.x * 0.5f - widths[i];
        for (const Item& it : lines[i]) {
            const Glyph& g = *it.glyph;
            if (g.hasImage)
                out.push_back({Vec2(x, top - cellH + (fontHeight_ - g.height) * scale),
                               Vec2(x + g.width * scale, top), g.uvMin, g.uvMax});
            x += g.advance * scale;
        }
    }
}

unsigned FontAtlas::Upload() {
    if (!font_) return 0;
    if (!texture_) {
        GLuint t = 0;
        glGenTextures(1, &t);
        texture_ = t;
        glBindTexture(GL_TEXTURE_2D, t);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                     pixels_.data());
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenerateMipmap(GL_TEXTURE_2D);
        dirtyMinY_ = kAtlasSize;
        dirtyMaxY_ = 0;
    } else if (dirtyMaxY_ > dirtyMinY_) {
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, dirtyMinY_, kAtlasSize, dirtyMaxY_ - dirtyMinY_,
                        GL_RED, GL_UNSIGNED_BYTE,
                        &pixels_[static_cast<size_t>(dirtyMinY_) * kAtlasSize]);
        glGenerateMipmap(GL_TEXTURE_2D);
        dirtyMinY_ = kAtlasSize;
        dirtyMaxY_ = 0;
    }
    return texture_;
}

void FontAtlas::ReleaseTexture() {
    if (texture_) {
        GLuint t = texture_;
        glDeleteTextures(1, &t);
        texture_ = 0;
    }
}

}  // namespace mv
