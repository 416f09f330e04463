#pragma once
// The player's rank from the saved win count w: a rank spans ten wins, badges exist for
// 0, 10, ..., 310, and the colour changes every 40 wins up to the eighth.

namespace mv {

inline constexpr int kWinsPerRank = 10;
inline constexpr int kMaxBadge = 310;
inline constexpr int kWinsPerColour = 40;
inline constexpr int kRankColourCount = 8;

// 10 × (w div 10).
inline int RankValue(int wins) {
    return kWinsPerRank * (wins / kWinsPerRank);
}
// The badge shown for a rank value (or a win count): never above 310.
inline int BadgeValue(int rankValue) {
    const int r = kWinsPerRank * (rankValue / kWinsPerRank);
    return r < kMaxBadge ? r : kMaxBadge;
}
// Index into GameController::rankColors.
inline int RankColourIndex(int wins) {
    const int i = wins / kWinsPerColour;
    return i < kRankColourCount - 1 ? (i < 0 ? 0 : i) : kRankColourCount - 1;
}

}  // namespace mv
