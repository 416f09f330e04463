#pragma once
// Mipmaps made on the CPU. A software GL (llvmpipe) builds each glGenerateMipmap through a blit
// shader it compiles first, which cost more of the start-up than everything else drawn; the
// box filter here gives the same levels without that, and lets the glyph atlas redo only the
// part of each level that new glyphs touched.

#include <cstdint>
#include <vector>

namespace mv {

// One level: width × height texels of `channels` bytes each, rows in upload order.
struct MipLevel {
    int width = 0, height = 0;
    std::vector<uint8_t> texels;
};

// A rectangle of texels, [x0, x1) × [y0, y1).
struct TexelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The whole chain from `base` (level 0, copied) down to 1 × 1, each level half the one above
// rounded down, as GL counts them.
std::vector<MipLevel> MakeMipChain(const uint8_t* base, int width, int height, int channels);

// The chain of an image that is still all zeros.
std::vector<MipLevel> BlankMipChain(int width, int height, int channels);

// Makes levels 1.. again where `changed` (in level 0's texels) reaches them, and returns the
// rectangle redone in each level (index 0 is `changed` itself, clamped).
std::vector<TexelRect> UpdateMipChain(std::vector<MipLevel>& chain, int channels,
                                      TexelRect changed);

// Sends every level to the bound GL_TEXTURE_2D as `internalFormat` from `format` texels, and
// tells GL that the chain is complete.
void UploadMipChain(const std::vector<MipLevel>& chain, int internalFormat, unsigned format);

}  // namespace mv
