/*
 * Checks how coins earned while away are worked out, offered and paid, and how the moment the game
 * was last open is kept as text. The Offline tests fix the device clock, store a record and an
 * earlier moment, and start the controller, whose first frame runs the check and fills the dialog;
 * a claim then pays into the record. The plain tests call the reward and text functions directly,
 * with no engine. The StoredMoment tests change the time zone of the whole process and have to put
 * it back.
 */
#include "economy_fixture.h"
#include "game/flow/payout.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>

namespace mv::test {
namespace {

using namespace std::chrono;
using std::chrono::hours;
using std::chrono::minutes;

// A Saturday in summer, far from any clock change; the zone is UTC all year.
const UtcTime kNow = sys_days(year(2024) / 6 / 15) + hours(12);

class Offline : public EconomyFixture {
protected:
    // The game was last seen `away` ago at offline level `level`; then the level loads.
    void LoadAfter(ClockDuration away, int level, int hourly = 10, int coins = 0) {
        // The clock is fixed before anything reads it, with no offset from UTC, so the time away
        // is exactly `away`. A negative value puts the stored moment in the future.
        DeviceClock::SetForTests(kNow, seconds(0));
        SaveGame r;
        r.Coins = coins;
        r.lvlOffline = level;
        StoreRecord(r);
        PlayerPrefs::SetString(OfflineEarningsView::kLastTimeOpenedKey,
                               EncodeLastTimeOpened(DeviceTime{kNow - away, seconds(0)}));
        // The view has to exist before the controller starts, because the offline check runs in
        // that first frame.
        MakeOffline(hourly);
        StartController();
    }
    bool DialogShown() const { return offlineView->view->activeSelf(); }
};

TEST_F(Offline, TheRewardCountsWholeHalfHoursUpToTheCap) {
    const struct {
        ClockDuration away;
        int level;
        bool shown;
        int reward;
    } cases[] = {
        {minutes(29), 1, false, 0},
        {minutes(30), 1, true, 5},
        {hours(3) + minutes(20), 1, true, 30},
        {hours(47) + minutes(59), 1, true, 475},
        {hours(72), 1, true, 480},
        {hours(10), 4, true, 400},
        {-hours(5), 1, false, 0},  // the clock was set back
        {hours(5), 0, false, 0},   // a damaged record
    };
    // At level 1 with 10 coins an hour, a half hour pays 5. 3 h 20 min holds 6 whole half hours
    // and pays 30; 47 h 59 min holds 95 and pays 475. 72 h stops at the 48-hour cap of 480. At
    // level 4 each half hour pays 20, so 10 h pays 400.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << duration_cast<minutes>(c.away).count() << " min, level " << c.level);
        LoadAfter(c.away, c.level);
        EXPECT_EQ(DialogShown(), c.shown);
        if (c.shown) {
            EXPECT_EQ(offlineView->rewardCoins, c.reward);
            EXPECT_EQ(offlineView->coinsText->text, std::to_string(c.reward));
            EXPECT_EQ(offlineView->maxDailyCoins, 48 * 10 * c.level);
        }
        // Storing starts at once, whatever the check found.
        EXPECT_EQ(PlayerPrefs::GetString(OfflineEarningsView::kLastTimeOpenedKey),
                  EncodeLastTimeOpened(DeviceTime{kNow, seconds(0)}));
        // Removes this case's view and controller and runs a frame, so the next case starts with
        // its own.
        engine.Destroy(offlineView->gameObject());
        engine.Destroy(gc->gameObject());
        Frames(1);
    }
}

// At 15 coins an hour a half hour pays 7, rounded down from 7.5, while the cap is still 48 times
// 15, or 720. 102 half hours give 714, and 103 would give 721 and are cut to 720. With exact
// halves the cap would be reached after 96.
TEST(OfflineReward, AnOddRateRoundsTheHalfHourDownAndReachesTheCapLate) {
    const auto halfHours = [](int n) { return Ticks(minutes(30) * n); };
    const struct {
        int halfHours;
        int coins;
    } cases[] = {{1, 7}, {102, 714}, {103, 720}, {5000, 720}};
    for (const auto& c : cases) {
        const OfflineReward r = ComputeOfflineReward(halfHours(c.halfHours), 1, 15);
        EXPECT_EQ(r.hourlyRate, 15);
        EXPECT_EQ(r.cap, 720);
        EXPECT_EQ(r.coins, c.coins) << c.halfHours;
    }
    // A clock thousands of years ahead or an absurd level saturates, never wraps.
    EXPECT_EQ(ComputeOfflineReward(Ticks(kMaxTicks), 1, 10).coins, 480);
    // 100 hours lie past the cap, so this asks for 48 hours at a rate far beyond an int and must
    // stop at INT_MAX. A negative rate pays nothing rather than taking coins away.
    EXPECT_EQ(ComputeOfflineReward(hours(100), INT_MAX, 10).coins, INT_MAX);
    EXPECT_EQ(ComputeOfflineReward(hours(100), 1, -10).coins, 0);
    EXPECT_EQ(AddCoins(INT_MAX - 1, 1200), INT_MAX);
}

TEST_F(Offline, APlainClaimPaysOnceAndShowsTheSmallCoins) {
    LoadAfter(hours(3) + minutes(20), 1, 10, 7);
    ASSERT_EQ(offlineView->rewardCoins, 30);
    // Moves the clock without running a frame, so the later moment found in the store can only
    // have been written by the claim itself.
    DeviceClock::AdvanceForTests(seconds(5));
    offlineView->ClaimBtn();
    EXPECT_EQ(gc->Coins(), 37);
    EXPECT_EQ(StoredRecord().Coins, 37);
    EXPECT_FALSE(DialogShown());
    EXPECT_TRUE(offlineView->coinsParticles->activeSelf());
    EXPECT_FALSE(offlineView->bigCoinsParticles->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetString(OfflineEarningsView::kLastTimeOpenedKey),
              EncodeLastTimeOpened(DeviceTime{kNow + seconds(5), seconds(0)}));
    // Both ways of claiming are tried again after the payment, and the balance must stay at 7 + 30
    // = 37.
    offlineView->ClaimBtn();
    offlineView->TripleCoinCallback();
    EXPECT_EQ(gc->Coins(), 37);
}

TEST_F(Offline, ATripledClaimPaysThreeTimesAndReinitialisesTheUpgrades) {
    // The upgrades are built before the level loads, so that the manager is in place when the
    // claim asks for a new Init.
    MakeUpgrades();
    LoadAfter(hours(10), 4);
    ASSERT_EQ(offlineView->rewardCoins, 400);
    // Read after the controller has started, so an Init from the start-up is not counted as the
    // claim's.
    const int initsBefore = upgrades->initCount();
    offlineView->TripleCoinCallback();
    // The record starts with no coins, so the balance is exactly 3 times 400.
    EXPECT_EQ(gc->Coins(), 1200);
    EXPECT_TRUE(offlineView->bigCoinsParticles->activeSelf());
    EXPECT_FALSE(offlineView->coinsParticles->activeSelf());
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(upgrades->initCount(), initsBefore + 1);
    EXPECT_FALSE(speed.InactiveShown());  // the buttons see the new balance
    // The size check is fatal because the first event is read next. It also shows that loading the
    // level sent no event of its own.
    ASSERT_EQ(analytics->Events().size(), 1u);
    EXPECT_EQ(analytics->Events()[0].name, "rvWatched");
    EXPECT_EQ(analytics->Events()[0].properties,
              (AnalyticsProperties{{"type", std::string("tripleCoinEarnings")}}));
    offlineView->TripleCoinCallback();
    EXPECT_EQ(gc->Coins(), 1200);
}

TEST_F(Offline, NoOrUnreadableStoredMomentShowsNothing) {
    // The long number is 2 to the power of 63, one more than a signed 64-bit integer can hold.
    for (const char* stored : {"", "abc", "12x", "-", "9223372036854775808", " "}) {
        SCOPED_TRACE(stored);
        DeviceClock::SetForTests(kNow, seconds(0));
        SaveGame r;
        // A valid level, so the unreadable moment is the only reason left for the dialog to stay
        // hidden; level 0 would hide it too.
        r.lvlOffline = 3;
        StoreRecord(r);
        PlayerPrefs::SetString(OfflineEarningsView::kLastTimeOpenedKey, stored);
        MakeOffline();
        StartController();
        EXPECT_FALSE(DialogShown());
        EXPECT_EQ(offlineView->lastTimeOpened, kMinDate);
        EXPECT_EQ(PlayerPrefs::GetString(OfflineEarningsView::kLastTimeOpenedKey),
                  EncodeLastTimeOpened(DeviceTime{kNow, seconds(0)}));
        engine.Destroy(offlineView->gameObject());
        engine.Destroy(gc->gameObject());
        Frames(1);
    }
}

TEST_F(Offline, TheMomentIsStoredOnceASecondOfGameTime) {
    LoadAfter(minutes(1), 1);
    const std::string first = PlayerPrefs::GetString(OfflineEarningsView::kLastTimeOpenedKey);
    // The device clock jumps by 30 s while hardly any game time passes. The store must still wait
    // for a full second of game time: it is unchanged after 0.9 s and written by 1.1 s.
    DeviceClock::AdvanceForTests(seconds(30));
    Seconds(0.9f);
    EXPECT_EQ(PlayerPrefs::GetString(OfflineEarningsView::kLastTimeOpenedKey), first);
    Seconds(0.2f);
    EXPECT_EQ(PlayerPrefs::GetString(OfflineEarningsView::kLastTimeOpenedKey),
              EncodeLastTimeOpened(DeviceTime{kNow + seconds(30), seconds(0)}));
    // Paused game time holds the store still.
    DeviceClock::AdvanceForTests(seconds(30));
    // With a time scale of 0, the 180 frames below add no game time, so the second jump of the
    // clock is never stored.
    engine.time().timeScale = 0.f;
    Seconds(3.f);
    EXPECT_EQ(PlayerPrefs::GetString(OfflineEarningsView::kLastTimeOpenedKey),
              EncodeLastTimeOpened(DeviceTime{kNow + seconds(30), seconds(0)}));
}

// The stored format against a value worked out by hand, and a read across a clock change.
class StoredMoment : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // Copied into a string because the pointer from getenv may not survive the setenv below.
        // An empty optional records that the variable was not set at all. It is saved before the
        // first ASSERT, so TearDown can restore it even if the fixture file is missing.
        savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        std::ifstream in(std::string(MOSSVALE_TEST_DATA) + "/last_time_opened.json");
        ASSERT_TRUE(in) << "fixture missing";
        fixture_ = nlohmann::json::parse(in);
        setenv("TZ", fixture_["zone"].get<std::string>().c_str(), 1);
        // The C library takes up the changed TZ only after tzset, so TearDown calls it again once
        // the variable is restored.
        tzset();
    }
    void TearDown() override {
        if (savedTz_)
            setenv("TZ", savedTz_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        DeviceClock::Reset();
    }
    // Builds the wall time from an array in the order year, month, day, hour, minute, second. It
    // carries no offset; that comes from the zone set in SetUp.
    LocalTime FixtureLocal() const {
        const auto& l = fixture_["local"];
        const local_days day{year(l[0].get<int>()) / l[1].get<int>() / l[2].get<int>()};
        return LocalTime(day + hours(l[3].get<int>()) + minutes(l[4].get<int>()) +
                         seconds(l[5].get<int>()));
    }
    nlohmann::json fixture_;

private:
    std::optional<std::string> savedTz_;
};

TEST_F(StoredMoment, AKnownLocalMomentIsStoredAsTheHandComputedNumber) {
    DeviceClock::SetForTests(DeviceClock::ToUtc(FixtureLocal()));
    ASSERT_EQ(DeviceClock::Now().utcOffset, hours(1));  // winter time
    const std::string stored = EncodeLastTimeOpened(DeviceClock::Now());
    EXPECT_EQ(stored, fixture_["stored"].get<std::string>());
    // The mask leaves just the tick count, so the ticks are checked apart from the other bits that
    // the stored number carries.
    EXPECT_EQ(static_cast<int64_t>(std::stoll(stored) & static_cast<int64_t>(kTicksMask)),
              fixture_["ticks"].get<int64_t>());
}

// The text was stored at an offset of +1 and is read when the clock is at +2. Decoding has to use
// the offset that held at the stored moment; with the present one the result would be an hour off.
TEST_F(StoredMoment, ReadingBackAfterTheClocksGoForwardGivesTheSameWallTime) {
    const std::string stored = fixture_["stored"].get<std::string>();
    // The next day is summer time: the offset is now +2, but the stored moment had +1.
    DeviceClock::SetForTests(DeviceClock::ToUtc(FixtureLocal() + hours(24)));
    ASSERT_EQ(DeviceClock::Now().utcOffset, hours(2));
    const auto read = DecodeLastTimeOpened(stored);
    ASSERT_TRUE(read);
    // The decoded value is in ticks, so the expected time is brought to the same unit before
    // comparing.
    EXPECT_EQ(*read, floor<Ticks>(FixtureLocal()));
    // Round trip in summer as well.
    EXPECT_EQ(DecodeLastTimeOpened(EncodeLastTimeOpened(DeviceClock::Now())),
              floor<Ticks>(FixtureLocal() + hours(24)));
}

TEST(StoredMomentText, OnlyDecimalIntegersWithinTheCalendarAreRead) {
    const struct {
        const char* text;
        bool read;
    } cases[] = {{"-8584898104854775808", true},
                 {"638473932000000000", true},
                 {"0", true},
                 {"abc", false},
                 {"1.5", false},
                 {"1e9", false},
                 {"--1", false},
                 {"", false},
                 {"4611686018427387903", false}};
    // Negative text is valid, because the stored 64-bit number may have its top bit set. The last
    // case is a proper integer too, but its ticks lie beyond the calendar, so it is refused.
    for (const auto& c : cases)
        EXPECT_EQ(DecodeLastTimeOpened(c.text).has_value(), c.read) << c.text;
}

}  // namespace
}  // namespace mv::test
