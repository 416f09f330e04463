#pragma once
// The desktop stand-in for the analytics SDK: every call becomes one JSON line appended to
// events.jsonl in the data directory. The cohort is the one given on the command line
// (--cohort NAME), else the one the debug menu stored in the preferences store.

#include "services/analytics/analytics.h"

#include <fstream>
#include <optional>
#include <string>

namespace mv {

class DesktopAnalytics : public Analytics {
public:
    // Preference key of the debug menu's cohort (the SDK's own key, beside the game's).
    static constexpr const char* kCohortSettingKey = "analytics_cohort";
    static constexpr const char* kEventsFile = "events.jsonl";

    // `commandLineCohort`: the --cohort switch, when given (an empty name means no cohort).
    DesktopAnalytics(const std::string& dataDirectory,
                     std::optional<std::string> commandLineCohort = std::nullopt);

    std::string GetPlayerCohort() override;
    void GameStarted() override;
    void GameFinished(bool levelComplete, float score) override;
    void TrackEvent(const std::string& name, const AnalyticsProperties& properties) override;
    // Raises a request that the development overlay answers by showing its cohort menu.
    void ShowCohortDebugMenu() override;
    // Stores the choice and lets it win over the command line from now on.
    void SetCohortSetting(const std::string& cohort) override;

    bool cohortMenuRequested() const { return cohortMenuRequested_; }
    void CloseCohortMenu() { cohortMenuRequested_ = false; }
    const std::string& eventsPath() const { return path_; }

protected:
    // No events file: a subclass keeps the lines (Record).
    explicit DesktopAnalytics(std::optional<std::string> commandLineCohort)
        : commandLineCohort_(std::move(commandLineCohort)) {}
    // Keeps one call's line; false when it could not be kept.
    virtual bool Record(const std::string& line);

private:
    void Write(const AnalyticsCall& call);

    std::string path_;
    std::ofstream out_;
    bool warned_ = false;
    std::optional<std::string> commandLineCohort_;
    bool cohortMenuRequested_ = false;
};

}  // namespace mv
