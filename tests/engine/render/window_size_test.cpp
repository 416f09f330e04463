#include "engine/render/window.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

TEST(WindowSize, PortraitWithinNinetyPercentOfTheUsableArea) {
    struct Case {
        int usableWidth, usableHeight;
        WindowSize expected;
    } cases[] = {
        // A 1366 × 768 laptop with a 32-point panel: the old 540 × 960 stood 76 points off it.
        {1366, 736, {372, 662}},
        {1366, 768, {388, 691}},
        // 1920 × 1080 with a 40-point panel.
        {1920, 1040, {526, 936}},
        {1920, 1080, {546, 972}},
        // A display turned on its side is so narrow that the width decides.
        {600, 1920, {540, 960}},
    };
    for (const Case& c : cases) {
        const WindowSize s = DefaultWindowSize(c.usableWidth, c.usableHeight);
        EXPECT_EQ(s.width, c.expected.width) << c.usableWidth << "x" << c.usableHeight;
        EXPECT_EQ(s.height, c.expected.height) << c.usableWidth << "x" << c.usableHeight;
        EXPECT_LE(s.height, c.usableHeight * 0.9);
        EXPECT_LE(s.width, c.usableWidth * 0.9);
        EXPECT_NEAR(double(s.width) / s.height, 9.0 / 16.0, 0.005);
    }
}

}  // namespace
}  // namespace mv
