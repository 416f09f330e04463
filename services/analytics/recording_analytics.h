#pragma once
// Keeps every analytics call in memory, in order, for tests to read back.

#include "services/analytics/analytics.h"

#include <string>
#include <vector>

namespace mv {

class RecordingAnalytics : public Analytics {
public:
    explicit RecordingAnalytics(std::string cohort = {}) : cohort(std::move(cohort)) {}

    std::string GetPlayerCohort() override;
    void GameStarted() override;
    void GameFinished(bool levelComplete, float score) override;
    void TrackEvent(const std::string& name, const AnalyticsProperties& properties) override;
    void ShowCohortDebugMenu() override;
    void SetCohortSetting(const std::string& newCohort) override;

    // The custom events only, in order.
    std::vector<AnalyticsCall> Events() const;
    int CountOf(AnalyticsCall::Kind kind) const;

    std::string cohort;  // what the cohort query answers
    std::vector<AnalyticsCall> calls;
};

// Installs a fresh recorder as the game's analytics and returns it (owned by Analytics).
RecordingAnalytics& InstallRecordingAnalytics(std::string cohort = {});

}  // namespace mv
