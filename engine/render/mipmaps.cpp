/*
 * Shrinks 8-bit images into mip chains with a 2 × 2 box filter on the CPU and hands the levels to
 * GL. A chain starts from a base image or as zeros; after level 0 is edited in place,
 * UpdateMipChain carries the change down. Each level is computed from the one just above it, so
 * levels must be redone in order from the top.
 */
#include "engine/render/mipmaps.h"

#include "engine/platform/gl.h"

#include <algorithm>

namespace mv {

namespace {

// Averages 2 × 2 blocks of `from` into `rect` of `to`. A level of odd size loses its last row or
// column, as GL's halving does; a side of 1 averages the one texel with itself.
void Downsample(const MipLevel& from, MipLevel& to, int channels, const TexelRect& rect) {
    const int fw = from.width, fh = from.height;
    for (int y = rect.y0; y < rect.y1; ++y) {
        // The clamps matter only for a source one row high, where both reads fall on row 0 instead
        // of running past the texels.
        const int sy0 = std::min(2 * y, fh - 1), sy1 = std::min(2 * y + 1, fh - 1);
        const uint8_t* r0 = &from.texels[static_cast<size_t>(sy0) * fw * channels];
        const uint8_t* r1 = &from.texels[static_cast<size_t>(sy1) * fw * channels];
        uint8_t* out = &to.texels[(static_cast<size_t>(y) * to.width + rect.x0) * channels];
        for (int x = rect.x0; x < rect.x1; ++x) {
            const int a = std::min(2 * x, fw - 1) * channels,
                      b = std::min(2 * x + 1, fw - 1) * channels;
            // Adding 2 before dividing rounds to nearest: texels 1, 1, 0, 0 give (2 + 2) / 4 = 1,
            // where plain division would give 0 and darken every level further.
            for (int c = 0; c < channels; ++c)
                *out++ =
                    static_cast<uint8_t>((r0[a + c] + r0[b + c] + r1[a + c] + r1[b + c] + 2) / 4);
        }
    }
}

}  // namespace

std::vector<MipLevel> MakeMipChain(const uint8_t* base, int width, int height, int channels) {
    std::vector<MipLevel> chain;
    MipLevel level{width, height, {}};
    level.texels.assign(base, base + static_cast<size_t>(width) * height * channels);
    chain.push_back(std::move(level));
    while (chain.back().width > 1 || chain.back().height > 1) {
        // This reference dies when push_back reallocates the chain, so the next level is finished
        // before it is pushed.
        const MipLevel& up = chain.back();
        MipLevel next{std::max(1, up.width / 2), std::max(1, up.height / 2), {}};
        next.texels.resize(static_cast<size_t>(next.width) * next.height * channels);
        Downsample(up, next, channels, {0, 0, next.width, next.height});
        chain.push_back(std::move(next));
    }
    return chain;
}

std::vector<MipLevel> BlankMipChain(int width, int height, int channels) {
    std::vector<MipLevel> chain;
    for (;;) {
        chain.push_back(
            {width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * channels)});
        // Sides halve separately and stop at 1: 6 × 3 gives 3 × 1, then 1 × 1.
        if (width == 1 && height == 1) return chain;
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
    }
}

std::vector<TexelRect> UpdateMipChain(std::vector<MipLevel>& chain, int channels,
                                      TexelRect changed) {
    std::vector<TexelRect> rects;
    if (chain.empty()) return rects;
    TexelRect r{std::max(changed.x0, 0), std::max(changed.y0, 0),
                std::min(changed.x1, chain[0].width), std::min(changed.y1, chain[0].height)};
    rects.push_back(r);
    // Changed columns [5, 8) become [2, 4), then [1, 2). In a level 5 wide, a change to column 4
    // alone becomes [2, 2), which is empty because halving drops that column; the loop then ends,
    // so fewer rectangles than levels may come back.
    for (size_t k = 1; k < chain.size() && !r.empty(); ++k) {
        // A texel below covers two above: the rectangle halves outwards.
        r = {r.x0 / 2, r.y0 / 2, std::min((r.x1 + 1) / 2, chain[k].width),
             std::min((r.y1 + 1) / 2, chain[k].height)};
        Downsample(chain[k - 1], chain[k], channels, r);
        rects.push_back(r);
    }
    return rects;
}

void UploadMipChain(const std::vector<MipLevel>& chain, int internalFormat, unsigned format) {
    // Rows are packed without padding; GL's default alignment of 4 would misread a one-channel row
    // 3 texels wide.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (size_t k = 0; k < chain.size(); ++k)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(k), internalFormat, chain[k].width,
                     chain[k].height, 0, format, GL_UNSIGNED_BYTE, chain[k].texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(chain.size()) - 1);
}

}  // namespace mv
