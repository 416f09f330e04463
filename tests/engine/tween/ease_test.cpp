/*
 * Checks the curve function Evaluate(ease, t), which turns a tween's progress t from 0 to 1 into
 * the eased fraction of the way. The tests call it directly, with no engine or clock, and share no
 * state. They cover the end points, hand-worked values along some of the curves, and the symmetry
 * between the In and Out forms.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // The loop counts through the enum by number, so InOutBounce has to stay its last entry: a
    // curve added after it would go untested here.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(Evaluate(static_cast<Ease>(e), 0.f), 0.f);
        EXPECT_EQ(Evaluate(static_cast<Ease>(e), 1.f), 1.f);
        // Progress beyond the end holds the end value.
        EXPECT_EQ(Evaluate(static_cast<Ease>(e), 2.f), 1.f);
        // Near the ends the curves must agree with their end values, or tweens jump at the end.
        EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 1e-4f), 0.f, 0.01f);
        EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 1.f - 1e-4f), 1.f, 0.01f);
    }
}

TEST(Ease, KnownValues) {
    struct Case {
        Ease ease;
        float t, value;
    };
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutSine, 0.5f, 0.70710677f}, {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InOutQuart, 0.5f, 0.5f},     {Ease::OutExpo, 0.5f, 0.96875f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.value, 1e-5f);
    }
}

TEST(Ease, BackOvershootsAndInIsTheMirrorOfOut) {
    float highest = 0.f;
    for (float t = 0.f; t <= 1.f; t += 0.01f)
        highest = std::max(highest, Evaluate(Ease::OutBack, t));
    EXPECT_GT(highest, 1.05f);
    const Ease pairs[][2] = {{Ease::InQuad, Ease::OutQuad},   {Ease::InCubic, Ease::OutCubic},
                             {Ease::InBack, Ease::OutBack},   {Ease::InBounce, Ease::OutBounce},
                             {Ease::InSine, Ease::OutSine},   {Ease::InExpo, Ease::OutExpo},
                             {Ease::InQuart, Ease::OutQuart}, {Ease::InElastic, Ease::OutElastic}};
    for (const auto& p : pairs)
        for (float t : {0.1f, 0.35f, 0.8f}) {
            SCOPED_TRACE(static_cast<int>(p[0]));
            // For example InQuad(0.1) = 0.01, and 1 - OutQuad(0.9) = 1 - 0.99 = 0.01.
            EXPECT_NEAR(Evaluate(p[0], t), 1.f - Evaluate(p[1], 1.f - t), 1e-5f);
        }
}

}  // namespace
}  // namespace mv
