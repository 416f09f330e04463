/*
 * Checks that analytics calls reach whichever implementation is installed, and what each
 * implementation makes of them. The recorder keeps calls in memory for comparison, while the
 * desktop version appends one JSON line per call to a file in a temporary directory, which the
 * tests read back. Cohort queries are recorded as calls too, so they take a place in the expected
 * order. Preferences are replaced before each test, because the desktop version's cohort setting
 * outlives the object that stored it.
 */
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "services/analytics/desktop_analytics.h"
#include "services/analytics/recording_analytics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace mv {
namespace {

namespace fs = std::filesystem;

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::Install(MakeMemoryPreferences());
        // The test's name is part of the path, so tests do not share a directory. Leftovers of an
        // earlier run are removed, since the file is appended to and old lines would upset the
        // counts.
        dir = fs::temp_directory_path() /
              ("mossvale_analytics_" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override {
        // The installed analytics are global, so they are taken out here to keep them from
        // reaching the next test.
        Analytics::Install(nullptr);
        fs::remove_all(dir);
    }
    std::vector<std::string> Lines() const {
        // A file that does not exist gives an empty list, not an error.
        std::ifstream in(dir / DesktopAnalytics::kEventsFile);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    fs::path dir;
};

// The sequence of one won match, as the game reports it.
void ReportAWin(Analytics& a) {
    a.GameStarted();
    a.GameFinished(true, 0.f);
    a.TrackEvent("win_event", {{"gamesplayed", 1}, {"gameswin", 1}, {"playerwin", "Cart_3"}});
    // Called without properties; the desktop version still writes an empty properties object for
    // it.
    a.TrackEvent("upgrade_ink");
}

TEST_F(AnalyticsTest, RecorderKeepsCallsInOrderWithTheirProperties) {
    RecordingAnalytics& rec = InstallRecordingAnalytics("bosses");
    EXPECT_EQ(Analytics::Get().GetPlayerCohort(), "bosses");
    ReportAWin(Analytics::Get());
    Analytics::Get().ShowCohortDebugMenu();

    const std::vector<AnalyticsCall> expected = {
        AnalyticsCall::CohortQuery("bosses"),
        AnalyticsCall::Started(),
        AnalyticsCall::Finished(true, 0.f),
        AnalyticsCall::CustomEvent("win_event",
                                   {{"gamesplayed", 1}, {"gameswin", 1}, {"playerwin", "Cart_3"}}),
        AnalyticsCall::CustomEvent("upgrade_ink", {}),
        AnalyticsCall::CohortMenu(),
    };
    EXPECT_EQ(rec.calls, expected);
    // Events picks the custom events out of the six recorded calls, leaving out the cohort, start,
    // finish and menu calls.
    ASSERT_EQ(rec.Events().size(), 2u);
    EXPECT_EQ(rec.Events()[0].name, "win_event");
    EXPECT_EQ(rec.CountOf(AnalyticsCall::Kind::GameFinished), 1);
}

TEST_F(AnalyticsTest, WithNothingInstalledCallsAreIgnored) {
    Analytics::Install(nullptr);
    ReportAWin(Analytics::Get());
    EXPECT_EQ(Analytics::Get().GetPlayerCohort(), "");
}

TEST_F(AnalyticsTest, DesktopWritesOneJsonLinePerCallWithPropertiesInOrder) {
    {
        // Lives in its own block, so it is destroyed before the file is read.
        DesktopAnalytics a(dir.string(), std::string("old money"));
        EXPECT_EQ(a.GetPlayerCohort(), "old money");
        ReportAWin(a);
        a.TrackEvent("rvWatched", {{"type", "addCannon"}});
    }
    const std::vector<std::string> expected = {
        R"({"call":"cohort","cohort":"old money"})",
        R"({"call":"gameStarted"})",
        R"({"call":"gameFinished","levelComplete":true,"score":0.0})",
        R"({"call":"event","name":"win_event","properties":{"gamesplayed":1,"gameswin":1,"playerwin":"Cart_3"}})",
        R"({"call":"event","name":"upgrade_ink","properties":{}})",
        R"({"call":"event","name":"rvWatched","properties":{"type":"addCannon"}})",
    };
    EXPECT_EQ(Lines(), expected);

    // A later run appends to the same file.
    DesktopAnalytics again(dir.string());
    again.GameStarted();
    // This object is still alive, so its line must be in the file as soon as the call returns.
    EXPECT_EQ(Lines().size(), expected.size() + 1);
}

TEST_F(AnalyticsTest, DesktopCohortComesFromTheSwitchElseTheDebugMenuSetting) {
    DesktopAnalytics none(dir.string());
    EXPECT_EQ(none.GetPlayerCohort(), "");

    DesktopAnalytics withSwitch(dir.string(), std::string("bosses"));
    EXPECT_EQ(withSwitch.GetPlayerCohort(), "bosses");

    // The menu's choice is stored, wins over the switch from then on, and is what a later run
    // without the switch finds.
    withSwitch.ShowCohortDebugMenu();
    EXPECT_TRUE(withSwitch.cohortMenuRequested());
    withSwitch.SetCohortSetting("emojiBubble");
    EXPECT_EQ(withSwitch.GetPlayerCohort(), "emojiBubble");
    EXPECT_EQ(DesktopAnalytics(dir.string()).GetPlayerCohort(), "emojiBubble");

    const std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 4u);
    // The objects share one file, so their lines are counted together: two cohort queries, then
    // the menu call, then this one at index 3.
    EXPECT_EQ(lines[3], R"({"call":"setCohort","cohort":"emojiBubble"})");
}

TEST_F(AnalyticsTest, DesktopSurvivesAnUnwritableDirectoryAndBadText) {
    fs::create_directories(dir);
    // A plain file stands where a parent directory would be needed, so the path below can never be
    // created.
    std::ofstream(dir / "file") << "x";
    log::Capture capture;
    DesktopAnalytics a((dir / "file" / "sub").string());
    a.GameStarted();
    a.GameStarted();
    // Two events are lost but the warning comes once. The capture begins before construction, so
    // it counts wherever the warning is raised.
    EXPECT_EQ(capture.Count("events are not kept"), 1);

    // Text that is not UTF-8 (a damaged name) is written, not thrown.
    DesktopAnalytics ok(dir.string());
    // The byte 0xFF never occurs in valid UTF-8, so a strict JSON writer would refuse this text.
    EXPECT_NO_THROW(ok.TrackEvent("lose_event", {{"playerlose", std::string("Cart\xff")}}));
    ASSERT_EQ(Lines().size(), 1u);
    // Only the event name is checked; how the bad byte is written is left open.
    EXPECT_NE(Lines()[0].find("lose_event"), std::string::npos);
}

}  // namespace
}  // namespace mv
