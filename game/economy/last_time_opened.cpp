#include "game/economy/last_time_opened.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace mv {

namespace {

using std::chrono::duration_cast;
using std::chrono::floor;
using UtcTicks = std::chrono::sys_time<Ticks>;

constexpr Ticks kHalfHour = std::chrono::minutes(30);
constexpr int kCapHours = 48;

// The device clock counts in its own (finer) unit over a shorter span than ticks: moments
// outside it look up the offset at the nearest moment it can hold.
UtcTime ToClockTime(UtcTicks t) {
    const auto lo = floor<Ticks>(UtcTime::min()) + Ticks(1);
    const auto hi = floor<Ticks>(UtcTime::max());
    return UtcTime(duration_cast<ClockDuration>(std::clamp(t, lo, hi).time_since_epoch()));
}

int Saturate(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

}  // namespace

std::string EncodeLastTimeOpened(const DeviceTime& now) {
    // The local wall time back to UTC with the offset of that moment: that is the clock's UTC.
    const LocalTime local = now.Local();
    const UtcTime utc(local.time_since_epoch() - now.utcOffset);
    const int64_t ticks = std::clamp<int64_t>(
        floor<Ticks>(utc.time_since_epoch()).count() + kTicksTo1970, 0, kMaxTicks);
    const uint64_t bits = static_cast<uint64_t>(ticks) | kLocalKindMark;
    return std::to_string(static_cast<int64_t>(bits));
}

std::optional<LocalTicks> DecodeLastTimeOpened(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;

    int64_t stored = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, stored);
    if (error != std::errc() || stop != end) return std::nullopt;

    const int64_t ticks = static_cast<int64_t>(static_cast<uint64_t>(stored) & kTicksMask);
    if (ticks > kMaxTicks) return std::nullopt;
    if (ticks == 0) return kMinDate;  // the minimum date is no moment, in any zone
    const UtcTicks utc{Ticks(ticks - kTicksTo1970)};
    const auto offset = DeviceClock::UtcOffsetAt(ToClockTime(utc));
    return LocalTicks(utc.time_since_epoch() + duration_cast<Ticks>(offset));
}

OfflineReward ComputeOfflineReward(Ticks away, int level, int hourlyCoinsPerLevel) {
    OfflineReward r;
    const int64_t hourly = std::max<int64_t>(0, int64_t{level} * hourlyCoinsPerLevel);
    r.hourlyRate = Saturate(hourly);
    r.cap = Saturate(int64_t{kCapHours} * r.hourlyRate);
    r.halfHours = std::max<int64_t>(0, away / kHalfHour);
    const int64_t perHalfHour = r.hourlyRate / 2;
    // perHalfHour × halfHours can overflow for a clock far in the future; past the cap it is
    // the cap anyway.
    if (perHalfHour > 0 && r.halfHours > r.cap / perHalfHour)
        r.coins = r.cap;
    else
        r.coins = Saturate(std::min<int64_t>(perHalfHour * r.halfHours, r.cap));
    return r;
}

}  // namespace mv
