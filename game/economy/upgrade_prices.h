#pragma once
// What the next level of an upgrade costs, as plain functions.

#include <vector>

namespace mv {

// The default length of a price table.
inline constexpr int kPriceTableLength = 10000;

// 20 × 5^(L−1) with the power taken in single precision and truncated, so level 12 costs
// 976,562,480; from level 13 on the largest 32-bit value, which no balance below it reaches.
int InkPrice(int level);
// 20 × L for speed, health and offline.
int LinearPrice(int level);

// Fills every entry i with the price at level i + 1, whatever the table's length.
void FillInkPrices(std::vector<int>& table);
void FillLinearPrices(std::vector<int>& table);

// The level's entry (L − 1), with the level clamped into 1 … table length first, since a damaged
// record or the developer input can hold any number; 0 for an empty table.
int ClampLevel(int level, const std::vector<int>& table);
int PriceAt(const std::vector<int>& table, int level);

// The top price stands for "no further level": not even a balance held at the limit pays it.
bool CanAfford(int coins, int price);

}  // namespace mv
