#pragma once
// The device's wall clock: the moment in UTC and the local offset from UTC at that moment, by the
// C library's time zone rules (so TZ applies, daylight saving included). Tests stand it at a
// moment of their choosing and move it on.

#include <chrono>
#include <optional>

namespace mv {

using ClockDuration = std::chrono::system_clock::duration;
using UtcTime = std::chrono::sys_time<ClockDuration>;
using LocalTime = std::chrono::local_time<ClockDuration>;  // wall time in the device's zone

struct DeviceTime {
    UtcTime utc;
    std::chrono::seconds utcOffset{0};  // local minus UTC: +1 h in Berlin in winter, +2 h in summer
    LocalTime Local() const { return LocalTime(utc.time_since_epoch() + utcOffset); }
};

class DeviceClock {
public:
    static DeviceTime Now();
    static LocalTime NowLocal() { return Now().Local(); }

    // The local offset in force at `utc`.
    static std::chrono::seconds UtcOffsetAt(UtcTime utc);
    static LocalTime ToLocal(UtcTime utc) {
        return LocalTime(utc.time_since_epoch() + UtcOffsetAt(utc));
    }
    // A wall time that happens twice (clocks go back) is read as standard time, the later of the
    // two moments; one that never happens (clocks go forward) is read with the offset in force
    // before the change.
    static UtcTime ToUtc(LocalTime local);

    // From now on the clock stands at `utc` until moved on. With `fixedOffset` the zone is that
    // offset all year round; without it the TZ rules go on applying.
    static void SetForTests(UtcTime utc,
                            std::optional<std::chrono::seconds> fixedOffset = std::nullopt);
    static void AdvanceForTests(ClockDuration by);
    // Back to the real clock and zone.
    static void Reset();
    static bool IsSetForTests();
};

}  // namespace mv
