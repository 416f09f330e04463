#pragma once
// The win payout and the coin arithmetic of the balance. Sums saturate at the 32-bit limits
// instead of wrapping, so a huge balance can never turn negative.

#include <cstdint>
#include <string>

namespace mv {

// Coins per tier of ten wins; the "old money" cohort is paid double.
inline constexpr int kPayoutPerTier = 50;
inline constexpr int kOldMoneyPayoutPerTier = 100;

struct WinPayout {
    int base = 0;   // (gamesWin / 10 + 1) × the tier payout
    int shown = 0;  // what the win screen's caption shows
    int added = 0;  // what goes into the balance
};

// `gamesWin` already counts the match just won. Multiplier 1 pays the single payout; 2 pays the
// two parts that make it triple, while the caption shows the whole tripled payout.
WinPayout ComputeWinPayout(int gamesWin, bool oldMoney, int multiplier);

// The caption text: "+150".
std::string PayoutCaption(int shown);

// value + amount, held within the 32-bit range (balances and counters).
int SaturatingAdd(int value, int64_t amount);
// The balance after a change of `amount` coins; defined with the offline earnings, which share
// it.
int AddCoins(int balance, int64_t amount);

}  // namespace mv
