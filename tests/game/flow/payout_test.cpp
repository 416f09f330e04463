/*
 * Checks the win payout against a table of wins, cohort flag and multiplier, and then the limits
 * of its arithmetic. A payout has a base, a shown sum for the caption and an added sum, and each
 * must stop at the int limits when it grows too large.
 */
#include "game/flow/payout.h"

#include <gtest/gtest.h>

#include <limits>

namespace mv {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

TEST(Payout, TableByWinsCohortAndMultiplier) {
    struct Case {
        int gamesWin;
        bool oldMoney;
        int multiplier;
        int shown, added;
    };
    // The base is 50 plus 50 for each full ten wins, and oldMoney doubles it: 25 wins give 150, or
    // 300 with the flag. Multiplier 2 adds twice the base but shows three times it, hence 600 and
    // 900.
    const Case cases[] = {
        {1, false, 1, 50, 50},    {9, false, 1, 50, 50},   {9, true, 1, 100, 100},
        {10, false, 1, 100, 100}, {10, true, 1, 200, 200}, {19, false, 2, 300, 200},
        {1, false, 2, 150, 100},  {1, true, 2, 300, 200},  {25, false, 1, 150, 150},
        {25, true, 2, 900, 600},  {0, false, 1, 50, 50},   {5, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const WinPayout p = ComputeWinPayout(c.gamesWin, c.oldMoney, c.multiplier);
        EXPECT_EQ(p.shown, c.shown) << c.gamesWin << " " << c.oldMoney << " x" << c.multiplier;
        EXPECT_EQ(p.added, c.added) << c.gamesWin << " " << c.oldMoney << " x" << c.multiplier;
    }
    EXPECT_EQ(PayoutCaption(ComputeWinPayout(19, false, 2).shown), "+300");
}

TEST(Payout, HugeCountersSaturateInsteadOfWrapping) {
    // 214748365 steps of 50 already exceed an int, so the base itself must saturate before
    // anything multiplies it.
    const WinPayout p = ComputeWinPayout(kMax, true, 2);
    EXPECT_EQ(p.base, kMax);
    EXPECT_EQ(p.shown, kMax);
    EXPECT_EQ(p.added, kMax);
    EXPECT_EQ(ComputeWinPayout(1, false, kMax).shown, kMax);
    EXPECT_EQ(ComputeWinPayout(1, false, kMin).added, kMin);
}

TEST(Payout, SumsSaturateAtThe32BitLimits) {
    EXPECT_EQ(SaturatingAdd(100, 50), 150);
    EXPECT_EQ(SaturatingAdd(kMax - 10, 50), kMax);
    EXPECT_EQ(SaturatingAdd(kMax, 1), kMax);
    EXPECT_EQ(SaturatingAdd(10, -30), -20);
    EXPECT_EQ(SaturatingAdd(kMin, -1), kMin);
    // 5 plus the largest int64_t overflows even 64 bits, so a plain wide sum clamped afterwards
    // would not do.
    EXPECT_EQ(SaturatingAdd(5, std::numeric_limits<int64_t>::max()), kMax);
    EXPECT_EQ(SaturatingAdd(5, std::numeric_limits<int64_t>::min()), kMin);
}

}  // namespace
}  // namespace mv
