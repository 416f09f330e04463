// Sliced sprites: the corners keep their size, the pieces tile the rectangle, and a border
// larger than half a side is capped so short sides become round ends.
#include "engine/render/draw2d.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

TEST(SliceQuadTest, CornersKeepTheirSizeAndThePiecesTileTheRectangle) {
    struct Case {
        Vec2 size;
        float border;
        int pieces;
        Vec2 corner;  // size of the top-left piece
    } cases[] = {
        {{200.f, 200.f}, 40.f, 9, {40.f, 40.f}},
        {{400.f, 64.f}, 48.f, 6, {48.f, 32.f}},  // a pill: no middle row
        {{50.f, 50.f}, 40.f, 4, {25.f, 25.f}},   // four corners only
    };
    for (const Case& c : cases) {
        const Vec2 min(-c.size * 0.5f + Vec2(10.f, -5.f)), max(min + c.size);
        SlicePiece p[9];
        const int n = SliceQuad(min, max, c.border, p);
        ASSERT_EQ(n, c.pieces) << c.size.x << "x" << c.size.y;

        // The first piece is the top-left corner with the picture's top-left quarter.
        EXPECT_FLOAT_EQ(p[0].min.x, min.x);
        EXPECT_FLOAT_EQ(p[0].max.y, max.y);
        EXPECT_FLOAT_EQ(p[0].max.x - p[0].min.x, c.corner.x);
        EXPECT_FLOAT_EQ(p[0].max.y - p[0].min.y, c.corner.y);
        EXPECT_EQ(p[0].uvMin, Vec2(0.f, 0.f));
        EXPECT_EQ(p[0].uvMax, Vec2(kSliceUv, kSliceUv));
        // The last piece is the bottom-right corner, ending at the picture's bottom right.
        EXPECT_FLOAT_EQ(p[n - 1].max.x, max.x);
        EXPECT_FLOAT_EQ(p[n - 1].min.y, min.y);
        EXPECT_EQ(p[n - 1].uvMax, Vec2(1.f, 1.f));

        float area = 0.f;
        for (int i = 0; i < n; ++i) {
            EXPECT_GE(p[i].min.x, min.x);
            EXPECT_LE(p[i].max.x, max.x);
            EXPECT_GE(p[i].min.y, min.y);
            EXPECT_LE(p[i].max.y, max.y);
            area += (p[i].max.x - p[i].min.x) * (p[i].max.y - p[i].min.y);
        }
        EXPECT_NEAR(area, c.size.x * c.size.y, 0.01f);
    }
}

TEST(SliceQuadTest, AnEmptyRectangleGivesNoPieces) {
    SlicePiece p[9];
    EXPECT_EQ(SliceQuad({0.f, 0.f}, {0.f, 30.f}, 10.f, p), 0);
}

}  // namespace
}  // namespace mv
