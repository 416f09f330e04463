/*
 * Checks what the win and loss reports send to analytics by comparing the whole list of recorded
 * calls, so a missing, extra or reordered call fails too. Each report test counts the match on a
 * SaveGame first and reports it afterwards, because the event carries the counters as they stand
 * at that moment. The fixture installs a recorder before each test and uninstalls it afterwards.
 */
#include "game/flow/match_report.h"
#include "services/analytics/recording_analytics.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace mv {
namespace {

class MatchReportTest : public ::testing::Test {
protected:
    void SetUp() override { rec = &InstallRecordingAnalytics(); }
    void TearDown() override { Analytics::Install(nullptr); }
    RecordingAnalytics* rec = nullptr;
};

TEST_F(MatchReportTest, FirstEverWinReportsOneAndOne) {
    SaveGame live;
    CountWin(live);
    ReportWin(live, "Blueprint_2(Clone)");
    const std::vector<AnalyticsCall> expected = {
        AnalyticsCall::Finished(true, 0.f),
        AnalyticsCall::CustomEvent(
            "win_event",
            {{"gamesplayed", 1}, {"gameswin", 1}, {"playerwin", "Blueprint_2(Clone)"}}),
    };
    EXPECT_EQ(rec->calls, expected);
}

TEST_F(MatchReportTest, LossAfterThreeWinsAndOneLossReportsFiveAndThree) {
    SaveGame live;
    // A win raises both counters and a loss only gamesPlayed, so three wins and two losses give 5
    // and 3.
    for (int i = 0; i < 3; ++i) CountWin(live);
    CountLoss(live);
    CountLoss(live);
    ReportLose(live, "Cart");
    const std::vector<AnalyticsCall> expected = {
        AnalyticsCall::Finished(false, 0.f),
        AnalyticsCall::CustomEvent("lose_event",
                                   {{"gamesplayed", 5}, {"gameswin", 3}, {"playerlose", "Cart"}}),
    };
    EXPECT_EQ(rec->calls, expected);
}

TEST_F(MatchReportTest, CountersStopAtTheLimitAndRewardedVideosCarryTheirType) {
    SaveGame live;
    live.gamesWin = live.gamesPlayed = std::numeric_limits<int>::max();
    CountWin(live);
    EXPECT_EQ(live.gamesWin, std::numeric_limits<int>::max());
    EXPECT_EQ(live.gamesPlayed, std::numeric_limits<int>::max());

    ReportRewardedVideo("addCannon");
    // Stops here on an empty list, which calls[0] would read past; a size of 1 also shows that
    // CountWin sends nothing itself.
    ASSERT_EQ(rec->calls.size(), 1u);
    EXPECT_EQ(rec->calls[0], AnalyticsCall::CustomEvent("rvWatched", {{"type", "addCannon"}}));
}

}  // namespace
}  // namespace mv
