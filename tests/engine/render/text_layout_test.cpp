// Text layout through the real font: Chinese glyphs exist, anchors place the block, wrapping
// breaks at spaces or, in Chinese, between characters.
#include "engine/render/font_atlas.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace mv {
namespace {

// Lays text out with the real font and examines the glyph quads that come back: their number,
// where they lie, and the atlas texels their UVs point to. Positions are relative to the centre of
// the rectangle with y upwards, so a rectangle 400 wide reaches from -200 to 200. UVs hold only
// for the atlas size at the time of the layout, so they are read before the atlas can grow. If the
// font does not open, the fixture skips its tests.
struct Box {
    // Starting inside out lets the first quad set both corners. With no quads the box stays
    // inverted, min above max.
    Vec2 min{1e9f}, max{-1e9f};
};
Box Bounds(const std::vector<GlyphQuad>& quads) {
    Box b;
    for (const auto& q : quads) {
        b.min = glm::min(b.min, q.min);
        b.max = glm::max(b.max, q.max);
    }
    return b;
}

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!font.Open(error)) GTEST_SKIP() << error;
    }
    FontAtlas font;
};

TEST_F(TextLayoutTest, ChineseGlyphsHaveInkInTheAtlas) {
    std::vector<GlyphQuad> quads;
    font.Layout("等级 3", 40.f, Vec2(0.f), TextAnchor::MiddleCenter, false, quads);
    ASSERT_EQ(quads.size(), 3u);  // the space has no picture
    for (const auto& q : quads) {
        const int size = font.size();
        const int x0 = static_cast<int>(q.uvMin.x * size), x1 = static_cast<int>(q.uvMax.x * size),
                  y0 = static_cast<int>(q.uvMin.y * size), y1 = static_cast<int>(q.uvMax.y * size);
        int ink = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                ink += font.pixels()[static_cast<size_t>(y) * size + x] > 128;
        EXPECT_GT(ink, 20);
    }
    // Chinese characters are about as wide as the size; "3" is narrower.
    EXPECT_GT(quads[0].max.x - quads[0].min.x, 30.f);
    EXPECT_LT(quads[2].max.x - quads[2].min.x, quads[0].max.x - quads[0].min.x);
}

TEST_F(TextLayoutTest, AnchorsPlaceTheBlockInsideTheRectangle) {
    const Vec2 rect(400.f, 200.f);
    struct Case {
        TextAnchor anchor;
        int column, row;  // -1 left/bottom, 0 centre, 1 right/top
    };
    const Case cases[] = {{TextAnchor::UpperLeft, -1, 1},  {TextAnchor::MiddleCenter, 0, 0},
                          {TextAnchor::LowerRight, 1, -1}, {TextAnchor::UpperCenter, 0, 1},
                          {TextAnchor::MiddleRight, 1, 0}, {TextAnchor::LowerLeft, -1, -1}};
    for (const Case& c : cases) {
        std::vector<GlyphQuad> quads;
        font.Layout("Level 12", 30.f, rect, c.anchor, true, quads);
        const Box b = Bounds(quads);
        const Vec2 centre = (b.min + b.max) * 0.5f;
        // The column picks which edge to measure: the left one should be near -200, the centre
        // near 0 and the right one near 200, all of them 200 × column. The row does the same with
        // 100.
        const float x = c.column < 0 ? b.min.x : c.column == 0 ? centre.x : b.max.x;
        const float y = c.row < 0 ? b.min.y : c.row == 0 ? centre.y : b.max.y;
        EXPECT_NEAR(x, 200.f * c.column, 6.f) << static_cast<int>(c.anchor);
        EXPECT_NEAR(y, 100.f * c.row, 12.f) << static_cast<int>(c.anchor);
        EXPECT_GE(b.min.x, -201.f);
        EXPECT_LE(b.max.x, 201.f);
    }
}

TEST_F(TextLayoutTest, WrapBreaksAtSpacesOrBetweenChineseCharacters) {
    // Counts lines as the distinct tops of the quads, taking tops less than 1 apart as one line.
    // This relies on the quads of a line sharing a top whatever the letter. The height of 0 passed
    // to Layout does not limit the number of lines.
    auto lines = [&](const std::string& text, float width, bool wrap) {
        std::vector<GlyphQuad> quads;
        font.Layout(text, 30.f, Vec2(width, 0.f), TextAnchor::UpperLeft, wrap, quads);
        std::vector<float> tops;
        for (const auto& q : quads)
            if (std::none_of(tops.begin(), tops.end(),
                             [&](float t) { return std::abs(t - q.max.y) < 1.f; }))
                tops.push_back(q.max.y);
        for (const auto& q : quads) EXPECT_LE(q.max.x, width * 0.5f + 1.f) << text;
        return tops.size();
    };
    EXPECT_EQ(lines("one two three four", 120.f, true), 3u);
    // At about 30 a character, 130 holds four, so the ten characters break as 4, 4 and 2.
    EXPECT_EQ(lines("关卡完成获得金币奖励", 130.f, true), 3u);  // about 4 a line
    EXPECT_EQ(lines("first\nsecond", 1000.f, true), 2u);
    std::vector<GlyphQuad> quads;
    font.Layout("one two three four", 30.f, Vec2(120.f, 0.f), TextAnchor::UpperLeft, false, quads);
    const Box b = Bounds(quads);
    EXPECT_GT(b.max.x - b.min.x, 150.f) << "no wrap: one long line";
}

// Three-byte UTF-8 of a code point of the Chinese block.
std::string Utf8Of(char32_t c) {
    // The top 4 bits, then 6, then 6: U+7B49 (等) becomes E7 AD 89. This form fits only code points
    // from U+0800 to U+FFFF.
    return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))};
}

TEST_F(TextLayoutTest, AFullAtlasGrowsAndItsGlyphsKeepTheirInk) {
    auto texels = [&](const GlyphQuad& q) {
        const int size = font.size();
        std::vector<uint8_t> out;
        for (int y = static_cast<int>(q.uvMin.y * size); y < static_cast<int>(q.uvMax.y * size);
             ++y)
            for (int x = static_cast<int>(q.uvMin.x * size); x < static_cast<int>(q.uvMax.x * size);
                 ++x)
                out.push_back(font.pixels()[static_cast<size_t>(y) * size + x]);
        return out;
    };
    std::vector<GlyphQuad> first;
    font.Layout("等", 40.f, Vec2(0.f), TextAnchor::MiddleCenter, false, first);
    ASSERT_EQ(first.size(), 1u);
    // Copied out now, because first's UVs point at other texels once the atlas has grown.
    const std::vector<uint8_t> before = texels(first[0]);
    const int size = font.size(), generation = font.generation();
    EXPECT_EQ(size, FontAtlas::kStartSize);

    std::vector<GlyphQuad> more;
    // Stops at the first growth, so the atlas doubles just once; the bound of 1000 ends the loop
    // if it never grows.
    for (char32_t c = 0x4E00; font.size() == size && c < 0x4E00 + 1000; ++c)
        font.Layout(Utf8Of(c), 40.f, Vec2(0.f), TextAnchor::MiddleCenter, false, more);
    ASSERT_EQ(font.size(), 2 * size) << "a few hundred characters fill the first atlas";
    EXPECT_NE(font.generation(), generation);
    EXPECT_EQ(font.pixels().size(), static_cast<size_t>(4 * size * size));

    std::vector<GlyphQuad> again;
    font.Layout("等", 40.f, Vec2(0.f), TextAnchor::MiddleCenter, false, again);
    ASSERT_EQ(again.size(), 1u);
    // The glyph keeps its texel position while the side doubles: texel 100 goes from 100 / size to
    // 100 / (2 × size), half the UV.
    EXPECT_EQ(again[0].uvMin, first[0].uvMin * 0.5f);
    EXPECT_EQ(texels(again[0]), before) << "the glyph's texels moved with the growth";
}

TEST(Utf8Test, DecodesAndReplacesBadBytes) {
    EXPECT_EQ(DecodeUtf8("a等"), U"a等");
    // The literal is split because a hex escape takes every hex digit after it, and "\xffb" would
    // be read as one number. The byte FF starts no UTF-8 character, and decoding goes on with the
    // b after it.
    EXPECT_EQ(DecodeUtf8("\xff"
                         "b"),
              U"\uFFFDb");
    // These are the first two of the three bytes of 等; each stranded byte gives its own
    // replacement character.
    EXPECT_EQ(DecodeUtf8("\xe7\xad"), U"\uFFFD\uFFFD");  // cut short
}

}  // namespace
}  // namespace mv
