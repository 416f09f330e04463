/*
 * Computes upgrade prices on a power curve and a linear one, and looks them up by a clamped level.
 * INT_MAX marks a level that cannot be bought, which CanAfford refuses.
 */
#include "game/economy/upgrade_prices.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace mv {

namespace {
constexpr int kBasePrice = 20;
constexpr int kLastInkLevel = 12;  // the next power of five no longer fits the balance
}  // namespace

int InkPrice(int level) {
    if (level > kLastInkLevel) return INT_MAX;
    // The power is taken in single precision on purpose: level 12 costs 976,562,480, not ...500.
    const float power = std::pow(5.f, static_cast<float>(level - 1));
    // Level 3 gives 20 × 25 = 500. At level 12 the float nearest to 48,828,125 is 48,828,124,
    // hence 976,562,480.
    return kBasePrice * static_cast<int>(power);
}

int LinearPrice(int level) {
    const long long price = static_cast<long long>(kBasePrice) * level;
    return static_cast<int>(std::clamp<long long>(price, INT_MIN, INT_MAX));
}

void FillInkPrices(std::vector<int>& table) {
    for (size_t i = 0; i < table.size(); ++i) table[i] = InkPrice(static_cast<int>(i) + 1);
}

void FillLinearPrices(std::vector<int>& table) {
    for (size_t i = 0; i < table.size(); ++i) table[i] = LinearPrice(static_cast<int>(i) + 1);
}

int ClampLevel(int level, const std::vector<int>& table) {
    const int last = static_cast<int>(std::min<size_t>(table.size(), INT_MAX));
    // The inner max keeps the upper bound at 1 for an empty table, as std::clamp needs low ≤ high.
    return std::clamp(level, 1, std::max(last, 1));
}

int PriceAt(const std::vector<int>& table, int level) {
    if (table.empty()) return 0;
    return table[static_cast<size_t>(ClampLevel(level, table) - 1)];
}

bool CanAfford(int coins, int price) {
    return price < INT_MAX && coins >= price;
}

}  // namespace mv
