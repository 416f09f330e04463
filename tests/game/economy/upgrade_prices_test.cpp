/*
 * Checks the price functions alone, without engine or save record: how tables are filled, how
 * levels are clamped, and how INT_MAX acts as a price nobody can pay.
 */
#include "game/economy/upgrade_prices.h"

#include <gtest/gtest.h>

#include <climits>

namespace mv {
namespace {

// At level 12, 5^11 = 48828125 becomes 48828124 as a float, and 20 times that is 976562480. Level
// 13 would exceed INT_MAX.
TEST(UpgradePrices, InkGrowsByFivesInSinglePrecisionThenStopsAtTheLimit) {
    const struct {
        int level;
        int price;
    } cases[] = {{1, 20},         {2, 100},        {3, 500},      {4, 2500},     {8, 1562500},
                 {11, 195312500}, {12, 976562480}, {13, INT_MAX}, {14, INT_MAX}, {10000, INT_MAX}};
    for (const auto& c : cases) EXPECT_EQ(InkPrice(c.level), c.price) << "level " << c.level;
}

TEST(UpgradePrices, TablesHoldThePriceOfEachLevelAtIndexLevelMinusOne) {
    std::vector<int> ink(kPriceTableLength), linear(kPriceTableLength);
    FillInkPrices(ink);
    FillLinearPrices(linear);
    EXPECT_EQ(ink[0], 20);
    EXPECT_EQ(ink[11], 976562480);
    EXPECT_EQ(ink[12], INT_MAX);
    EXPECT_EQ(linear[0], 20);
    EXPECT_EQ(linear[1], 40);
    EXPECT_EQ(linear[9999], 200000);
}

TEST(UpgradePrices, LevelsOutsideTheTableAreHeldAtItsEnds) {
    std::vector<int> table(10);
    FillLinearPrices(table);
    const struct {
        int level;
        int clamped;
    } cases[] = {{INT_MIN, 1}, {-3, 1}, {0, 1}, {1, 1}, {10, 10}, {11, 10}, {INT_MAX, 10}};
    for (const auto& c : cases) {
        EXPECT_EQ(ClampLevel(c.level, table), c.clamped) << c.level;
        EXPECT_EQ(PriceAt(table, c.level), 20 * c.clamped) << c.level;
    }
    // An empty table has no last entry to clamp to, so the price is 0.
    EXPECT_EQ(PriceAt({}, 5), 0);
}

TEST(UpgradePrices, TheTopPriceIsNeverAffordable) {
    EXPECT_TRUE(CanAfford(20, 20));
    EXPECT_FALSE(CanAfford(19, 20));
    EXPECT_TRUE(CanAfford(INT_MAX, INT_MAX - 1));
    // Equal amounts normally suffice, as with 20 and 20; INT_MAX is the exception.
    EXPECT_FALSE(CanAfford(INT_MAX, INT_MAX));
}

}  // namespace
}  // namespace mv
