#pragma once
// The stored moment of the last run and the reward for the time away, as plain functions.
//
// "lastTimeOpened" holds the decimal text of a signed 64-bit number: bits 0–61 count 100-ns ticks
// in UTC since 0001-01-01 00:00:00, bit 63 is set and bit 62 clear (the mark of a local time), so
// the text is negative. Written from the device's local time converted to UTC with the offset at
// that moment; read back to local time with the offset in force at the stored moment.

#include "engine/platform/device_clock.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mv {

using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
using LocalTicks = std::chrono::local_time<Ticks>;

// 0001-01-01 00:00:00 in ticks before 1970-01-01.
inline constexpr int64_t kTicksTo1970 = 621'355'968'000'000'000;
// 9999-12-31 23:59:59.9999999, the last representable tick.
inline constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;
inline constexpr uint64_t kLocalKindMark = 0x8000'0000'0000'0000ull;
inline constexpr uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;

// 0001-01-01 00:00:00: no stored moment.
inline constexpr LocalTicks kMinDate{Ticks(-kTicksTo1970)};

std::string EncodeLastTimeOpened(const DeviceTime& now);
// Not a decimal integer, or a tick count past the last representable moment: no stored moment.
// A count of 0 is the minimum date itself.
std::optional<LocalTicks> DecodeLastTimeOpened(std::string_view text);

struct OfflineReward {
    int hourlyRate = 0;  // level × coins per hour per level
    int cap = 0;         // 48 × the hourly rate
    int64_t halfHours = 0;
    int coins = 0;  // min((rate div 2) × half hours, cap)
};
// For a non-negative time away; saturates rather than overflow on absurd levels.
OfflineReward ComputeOfflineReward(Ticks away, int level, int hourlyCoinsPerLevel);

}  // namespace mv
