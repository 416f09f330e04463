// A line keeps its width through bends: mitred where the bend is gentle, cut square and rounded
// by a cap where it is sharp, and repeated points do not fold it.
#include "engine/render/line_renderer.h"
#include "engine/render/scene_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mv {
namespace {

constexpr unsigned kStrip = 7, kCap = 9;

// Distance of p from the infinite line through a and b, in the xy plane.
float DistanceToLine(Vec3 p, Vec3 a, Vec3 b) {
    const Vec2 d = glm::normalize(Vec2(b - a));
    const Vec2 v = Vec2(p - a);
    return std::abs(v.x * d.y - v.y * d.x);
}

struct Built {
    std::vector<std::array<Vec3, 4>> strips;  // bl, br, tr, tl of each quad
    int caps = 0;
};

Built Build(std::vector<Vec3> points, bool caps) {
    LineRenderer line;
    line.startWidth = line.endWidth = 0.4f;
    line.SetPositions(std::move(points));
    if (caps) line.capSprite = "cap";
    ViewInfo view;  // looking along +z from in front
    view.orthographic = true;
    SpriteBatch batch;
    AddLine(batch, line, view, kStrip, kCap);
    Built out;
    for (const SpriteBatch::Run& run : batch.runs)
        for (int q = run.first; q < run.first + run.count; q += 6) {
            const auto& v = batch.vertices;
            if (run.texture == kCap) {
                ++out.caps;
                continue;
            }
            out.strips.push_back(
                {v[q].position, v[q + 1].position, v[q + 2].position, v[q + 5].position});
        }
    return out;
}

TEST(LineGeometryTest, WidthHoldsThroughBendsAndSharpBendsAreRounded) {
    struct Case {
        const char* what;
        std::vector<Vec3> points;
        int segments, caps;
    } cases[] = {
        {"a right angle is mitred", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, 2, 2},
        {"a zig-zag is mitred", {{0, 0, 0}, {1, 0.5f, 0}, {2, 0, 0}, {3, 0.5f, 0}}, 3, 2},
        {"a hairpin gets a cap at the bend", {{0, 0, 0}, {2, 0, 0}, {0, 0.2f, 0}}, 2, 3},
        {"repeated points are skipped", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Vec3> centre;
        for (const Vec3& p : c.points)
            if (centre.empty() || centre.back() != p) centre.push_back(p);
        const Built b = Build(c.points, true);
        ASSERT_EQ(static_cast<int>(b.strips.size()), c.segments);
        EXPECT_EQ(b.caps, c.caps);
        for (int i = 0; i < c.segments; ++i) {
            // Every corner of a segment's quad sits half the width from the segment's own line:
            // the width never thins at a joint.
            for (const Vec3& corner : b.strips[i]) {
                ASSERT_TRUE(std::isfinite(corner.x) && std::isfinite(corner.y));
                EXPECT_NEAR(DistanceToLine(corner, centre[i], centre[i + 1]), 0.2f, 1e-4f);
            }
        }
    }
    EXPECT_EQ(Build({{0, 0, 0}, {2, 0, 0}}, false).caps, 0) << "no cap sprite, no caps";
}

}  // namespace
}  // namespace mv
