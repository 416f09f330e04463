#include "engine/platform/device_clock.h"

#include <time.h>

#include <mutex>

namespace mv {
namespace {

using std::chrono::seconds;

struct FakeClock {
    std::mutex mutex;
    std::optional<UtcTime> now;
    std::optional<seconds> fixedOffset;
};

FakeClock& Fake() {
    static FakeClock fake;
    return fake;
}

struct ZoneAt {
    seconds offset{0};
    bool daylightSaving = false;
};

ZoneAt ZoneRulesAt(UtcTime utc) {
    tzset();  // follow a changed TZ; cheap when it did not change
    const time_t t = std::chrono::floor<seconds>(utc).time_since_epoch().count();
    tm local{};
    if (!localtime_r(&t, &local)) return {};
    return {seconds(local.tm_gmtoff), local.tm_isdst > 0};
}

std::optional<seconds> FixedOffset() {
    FakeClock& fake = Fake();
    std::lock_guard lock(fake.mutex);
    return fake.fixedOffset;
}

}  // namespace

DeviceTime DeviceClock::Now() {
    UtcTime utc;
    {
        FakeClock& fake = Fake();
        std::lock_guard lock(fake.mutex);
        utc = fake.now ? *fake.now : std::chrono::system_clock::now();
    }
    return {utc, UtcOffsetAt(utc)};
}

seconds DeviceClock::UtcOffsetAt(UtcTime utc) {
    if (auto fixed = FixedOffset()) return *fixed;
    return ZoneRulesAt(utc).offset;
}

UtcTime DeviceClock::ToUtc(LocalTime local) {
    if (auto fixed = FixedOffset()) return UtcTime(local.time_since_epoch() - *fixed);
    // The offsets a day either side bracket any change near this wall time; each gives one
    // candidate moment, which holds if that offset is in force at it.
    const UtcTime asIfUtc(local.time_since_epoch());
    const ZoneAt before = ZoneRulesAt(asIfUtc - std::chrono::hours(24));
    const ZoneAt after = ZoneRulesAt(asIfUtc + std::chrono::hours(24));
    const UtcTime withBefore = asIfUtc - before.offset;
    const UtcTime withAfter = asIfUtc - after.offset;
    const bool beforeHolds = ZoneRulesAt(withBefore).offset == before.offset;
    const bool afterHolds = ZoneRulesAt(withAfter).offset == after.offset;
    if (beforeHolds && afterHolds && before.offset != after.offset) {
        // Happens twice: prefer standard time, else the later moment.
        if (before.daylightSaving != after.daylightSaving) {
            return before.daylightSaving ? withAfter : withBefore;
        }
        return std::max(withBefore, withAfter);
    }
    if (afterHolds && !beforeHolds) return withAfter;
    return withBefore;  // holds, or the wall time falls in a gap
}

void DeviceClock::SetForTests(UtcTime utc, std::optional<seconds> fixedOffset) {
    FakeClock& fake = Fake();
    std::lock_guard lock(fake.mutex);
    fake.now = utc;
    fake.fixedOffset = fixedOffset;
}

void DeviceClock::AdvanceForTests(ClockDuration by) {
    FakeClock& fake = Fake();
    std::lock_guard lock(fake.mutex);
    fake.now = (fake.now ? *fake.now : UtcTime(std::chrono::system_clock::now())) + by;
}

void DeviceClock::Reset() {
    FakeClock& fake = Fake();
    std::lock_guard lock(fake.mutex);
    fake.now.reset();
    fake.fixedOffset.reset();
}

bool DeviceClock::IsSetForTests() {
    FakeClock& fake = Fake();
    std::lock_guard lock(fake.mutex);
    return fake.now.has_value();
}

}  // namespace mv
