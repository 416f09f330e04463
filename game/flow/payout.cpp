/*
 * Works out the coins for a win and adds to balances and counters, computing in 64 bits and
 * narrowing to int only at the end, through Saturate.
 */
#include "game/flow/payout.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace mv {

namespace {

int Saturate(int64_t v) {
    constexpr int64_t lo = std::numeric_limits<int>::min();
    constexpr int64_t hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(v, lo, hi));
}

int64_t Multiply(int64_t a, int64_t b) {
    int64_t r;
    // On overflow the signs of the factors tell which limit the true product passed.
    if (__builtin_mul_overflow(a, b, &r))
        return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min()
                                  : std::numeric_limits<int64_t>::max();
    return r;
}

}  // namespace

WinPayout ComputeWinPayout(int gamesWin, bool oldMoney, int multiplier) {
    const int64_t perTier = oldMoney ? kOldMoneyPayoutPerTier : kPayoutPerTier;
    const int64_t base = (std::max<int64_t>(gamesWin, 0) / 10 + 1) * perTier;  // fits 64 bits
    const int64_t m = multiplier;
    WinPayout p;
    p.base = Saturate(base);
    // With gamesWin 12, perTier 50 and multiplier 2, base is (1 + 1) × 50 = 100, shown is 100 × 3
    // = 300 and added is 100 × 2 = 200.
    p.shown = Saturate(Multiply(base, m <= 1 ? m : m + 1));
    p.added = Saturate(Multiply(base, m));
    return p;
}

std::string PayoutCaption(int shown) {
    return fmt::format("+{0}", shown);
}

int SaturatingAdd(int value, int64_t amount) {
    // amount may be anything; clamp it first so the sum itself cannot overflow.
    constexpr int64_t span = int64_t{1} << 33;
    return Saturate(static_cast<int64_t>(value) + std::clamp(amount, -span, span));
}

int AddCoins(int balance, int64_t amount) {
    return SaturatingAdd(balance, amount);
}

}  // namespace mv
