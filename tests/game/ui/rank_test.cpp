// The rank scheme of the win count: rank, badge and colour tier.
#include "game/ui/rank.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

TEST(Rank, ValuesBadgesAndColourTiers) {
    struct Case {
        int wins, rank, badge, colour;
    };
    // Ranks go in steps of ten, so 39 wins give 30. Badges end at 310, so rank 320 keeps badge
    // 310. The colour rises every 40 wins up to tier 7: 279 gives 6, 280 gives 7.
    for (const Case& c : {Case{0, 0, 0, 0}, Case{1, 0, 0, 0}, Case{9, 0, 0, 0}, Case{10, 10, 10, 0},
                          Case{20, 20, 20, 0}, Case{39, 30, 30, 0}, Case{40, 40, 40, 1},
                          Case{279, 270, 270, 6}, Case{280, 280, 280, 7}, Case{315, 310, 310, 7},
                          Case{320, 320, 310, 7}, Case{5000, 5000, 310, 7}}) {
        EXPECT_EQ(RankValue(c.wins), c.rank) << c.wins;
        EXPECT_EQ(BadgeValue(RankValue(c.wins)), c.badge) << c.wins;
        EXPECT_EQ(RankColourIndex(c.wins), c.colour) << c.wins;
    }
    // A negative count still gives a valid colour index.
    EXPECT_EQ(RankColourIndex(-5), 0);
}

}  // namespace
}  // namespace mv
