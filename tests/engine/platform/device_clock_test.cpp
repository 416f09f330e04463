/*
 * Checks the device clock in its two states, following the system clock and set by a test, and its
 * conversions between UTC and local time. The cases pin down named instants around daylight saving
 * changes in a northern and a southern zone. Both the zone and the clock are state of the whole
 * process, so the fixture remembers TZ when it is constructed and puts both back after each test.
 */
#include "engine/platform/device_clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>
#include <string>

namespace mv {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

UtcTime Utc(int y, unsigned mo, unsigned d, int h, int mi) {
    return UtcTime(sys_days(year(y) / mo / d) + hours(h) + minutes(mi));
}
// Built on local_days, so the result is a wall-clock reading with no zone attached. The type
// differs from UtcTime, and the compiler refuses to compare the two by mistake.
LocalTime Local(int y, unsigned mo, unsigned d, int h, int mi) {
    return LocalTime(local_days(year(y) / mo / d) + hours(h) + minutes(mi));
}

// Runs a test in a named zone and puts the process's zone and clock back afterwards.
class DeviceClockTest : public ::testing::Test {
protected:
    void UseZone(const char* zone) {
        setenv("TZ", zone, 1);
        // The C library holds zone data derived from TZ; tzset makes it read the changed variable.
        tzset();
    }
    // A TZ that was not set has to be removed again, since leaving the test's zone in place would
    // shift local times in later tests. The second tzset makes the restored value take effect.
    void TearDown() override {
        if (oldTz_) {
            setenv("TZ", oldTz_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        DeviceClock::Reset();
    }

private:
    // Initialised with the fixture, before a test body can call UseZone, so it holds the original
    // value. The text is copied because setenv may invalidate what getenv returned.
    std::optional<std::string> oldTz_ =
        std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
};

// The reading is bracketed by two system clock readings, so no tolerance is needed.
TEST_F(DeviceClockTest, RealClockFollowsTheSystemClock) {
    const auto before = system_clock::now();
    const DeviceTime now = DeviceClock::Now();
    const auto after = system_clock::now();
    EXPECT_FALSE(DeviceClock::IsSetForTests());
    EXPECT_LE(before, now.utc);
    EXPECT_LE(now.utc, after);
}

TEST_F(DeviceClockTest, TestsSetAndAdvanceTheClock) {
    UseZone("UTC");
    const UtcTime start = Utc(2025, 1, 15, 23, 30);
    DeviceClock::SetForTests(start, 8h);
    EXPECT_TRUE(DeviceClock::IsSetForTests());
    EXPECT_EQ(DeviceClock::Now().utc, start);
    EXPECT_EQ(DeviceClock::Now().utcOffset, 8h);
    // 23:30 UTC plus 8 hours is 07:30 on the next day, so the date has to carry over too.
    EXPECT_EQ(DeviceClock::NowLocal(), Local(2025, 1, 16, 7, 30));

    DeviceClock::AdvanceForTests(90min);
    EXPECT_EQ(DeviceClock::Now().utc, start + 90min);
    // A fixed offset is the zone for conversions too.
    EXPECT_EQ(DeviceClock::ToUtc(Local(2025, 7, 1, 8, 0)), Utc(2025, 7, 1, 0, 0));

    // Reset drops the fixed 8 hours along with the set time, and the offset comes from the zone
    // again, which UseZone made UTC.
    DeviceClock::Reset();
    EXPECT_FALSE(DeviceClock::IsSetForTests());
    EXPECT_EQ(DeviceClock::Now().utcOffset, 0s);
}

TEST_F(DeviceClockTest, OffsetFollowsDaylightSavingChanges) {
    UseZone("Europe/Berlin");
    // Clocks go forward at 01:00 UTC on 2024-03-31 and back at 01:00 UTC on 2024-10-27.
    DeviceClock::SetForTests(Utc(2024, 3, 31, 0, 59));
    EXPECT_EQ(DeviceClock::Now().utcOffset, 1h);
    DeviceClock::AdvanceForTests(1min);
    EXPECT_EQ(DeviceClock::Now().utcOffset, 2h);
    // 01:00 UTC plus the new 2 hours is 03:00: the local clock jumps from 01:59 to 03:00 within
    // that one minute.
    EXPECT_EQ(DeviceClock::NowLocal(), Local(2024, 3, 31, 3, 0));

    struct Case {
        UtcTime utc;
        LocalTime local;
    } cases[] = {
        {Utc(2024, 1, 10, 12, 0), Local(2024, 1, 10, 13, 0)},
        {Utc(2024, 7, 10, 12, 0), Local(2024, 7, 10, 14, 0)},
        {Utc(2024, 3, 31, 0, 30), Local(2024, 3, 31, 1, 30)},
        {Utc(2024, 3, 31, 1, 30), Local(2024, 3, 31, 3, 30)},
        {Utc(2024, 10, 27, 0, 59), Local(2024, 10, 27, 2, 59)},
        {Utc(2024, 10, 27, 1, 0), Local(2024, 10, 27, 2, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeviceClock::ToLocal(c.utc), c.local);
    }
    // The last two cases lie in the repeated hour and are left out. 02:59 there is read as
    // standard time, giving 01:59 UTC instead of the 00:59 it came from.
    for (const Case& c : {cases[0], cases[1], cases[2], cases[3]}) {
        EXPECT_EQ(DeviceClock::ToUtc(c.local), c.utc);
    }
    // 02:30 on 2024-10-27 happens twice: standard time is meant.
    EXPECT_EQ(DeviceClock::ToUtc(Local(2024, 10, 27, 2, 30)), Utc(2024, 10, 27, 1, 30));
    // 02:30 on 2024-03-31 never happens: read with the winter offset.
    EXPECT_EQ(DeviceClock::ToUtc(Local(2024, 3, 31, 2, 30)), Utc(2024, 3, 31, 1, 30));
}

// January has the larger offset here, so code that takes the January offset as standard time
// fails. For 02:30 on 2024-04-07 it would subtract 11 hours and give 15:30 UTC, where standard
// time, 10 hours, gives 16:30 on the 6th.
TEST_F(DeviceClockTest, SouthernZoneWithDaylightSavingInJanuary) {
    UseZone("Australia/Sydney");
    EXPECT_EQ(DeviceClock::UtcOffsetAt(Utc(2024, 1, 10, 0, 0)), 11h);
    EXPECT_EQ(DeviceClock::UtcOffsetAt(Utc(2024, 7, 10, 0, 0)), 10h);
    // Clocks go back from 03:00 to 02:00 on 2024-04-07; 02:30 is meant as standard time.
    EXPECT_EQ(DeviceClock::ToUtc(Local(2024, 4, 7, 2, 30)), Utc(2024, 4, 6, 16, 30));
}

}  // namespace
}  // namespace mv
