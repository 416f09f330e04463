// Mipmaps made on the CPU: GL's level sizes, the 2 × 2 average, and a chain redone only where
// the base changed ending up as a chain made afresh (the glyph atlas relies on that).
#include "engine/render/mipmaps.h"

#include <gtest/gtest.h>

#include <random>

namespace mv {
namespace {

TEST(MipmapsTest, LevelsHalveRoundingDownToOneAndAverageTheirBlocks) {
    // 5 × 3, one channel: the odd column and row fall outside the 2 × 2 blocks of level 1.
    const std::vector<uint8_t> base = {10,  20,  30,  40,  250,  //
                                       30,  40,  50,  62,  250,  //
                                       250, 250, 250, 250, 250};
    const auto chain = MakeMipChain(base.data(), 5, 3, 1);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[1].width, 2);
    EXPECT_EQ(chain[1].height, 1);
    EXPECT_EQ(chain[2].width, 1);
    EXPECT_EQ(chain[2].height, 1);
    EXPECT_EQ(chain[1].texels,
              (std::vector<uint8_t>{25, 46}));               // 100 / 4; 182 / 4 rounded to nearest
    EXPECT_EQ(chain[2].texels, (std::vector<uint8_t>{36}));  // a side of 1 pairs with itself

    const auto blank = BlankMipChain(5, 3, 4);
    ASSERT_EQ(blank.size(), chain.size());
    for (size_t k = 0; k < blank.size(); ++k) {
        EXPECT_EQ(blank[k].width, chain[k].width);
        EXPECT_EQ(blank[k].texels.size(), chain[k].texels.size() * 4);
    }
}

TEST(MipmapsTest, RedoingTheChangedRectangleGivesTheWholeChainAfresh) {
    struct Case {
        int width, height, channels;
        TexelRect changed;
    } cases[] = {
        {64, 64, 1, {13, 7, 30, 22}},   // odd corners: the rectangle grows outwards
        {64, 64, 1, {60, 60, 64, 64}},  // at the far corner
        {37, 21, 4, {0, 0, 5, 21}},     // odd sizes, a full-height strip
        {16, 16, 1, {-3, 10, 99, 12}},  // reaching past the edges is clamped
    };
    std::mt19937 random(5);
    for (const Case& c : cases) {
        std::vector<uint8_t> base(static_cast<size_t>(c.width) * c.height * c.channels);
        for (auto& v : base) v = static_cast<uint8_t>(random());
        auto chain = MakeMipChain(base.data(), c.width, c.height, c.channels);
        for (int y = std::max(c.changed.y0, 0); y < std::min(c.changed.y1, c.height); ++y)
            for (int x = std::max(c.changed.x0, 0); x < std::min(c.changed.x1, c.width); ++x)
                for (int ch = 0; ch < c.channels; ++ch) {
                    const size_t i = (static_cast<size_t>(y) * c.width + x) * c.channels + ch;
                    base[i] = chain[0].texels[i] = static_cast<uint8_t>(random());
                }
        const auto rects = UpdateMipChain(chain, c.channels, c.changed);
        const auto fresh = MakeMipChain(base.data(), c.width, c.height, c.channels);
        ASSERT_EQ(chain.size(), fresh.size());
        for (size_t k = 0; k < chain.size(); ++k)
            EXPECT_EQ(chain[k].texels, fresh[k].texels)
                << c.width << "x" << c.height << " level " << k;
        ASSERT_EQ(rects.size(), chain.size());  // every level was reached
        EXPECT_EQ(rects.back().x1 - rects.back().x0, 1);
    }
}

}  // namespace
}  // namespace mv
