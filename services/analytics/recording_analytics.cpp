/*
 * Appends analytics calls to a public vector that a test can inspect directly or through the
 * Events and CountOf filters. The cohort is a plain member: the query returns it and the setter
 * replaces it, without touching the preferences store.
 */
#include "services/analytics/recording_analytics.h"

#include <algorithm>
#include <memory>

namespace mv {

std::string RecordingAnalytics::GetPlayerCohort() {
    // The query is recorded together with the cohort it answered, so merely asking for the cohort
    // adds to what CountOf reports for that kind.
    calls.push_back(AnalyticsCall::CohortQuery(cohort));
    return cohort;
}

void RecordingAnalytics::GameStarted() {
    calls.push_back(AnalyticsCall::Started());
}

void RecordingAnalytics::GameFinished(bool levelComplete, float score) {
    calls.push_back(AnalyticsCall::Finished(levelComplete, score));
}

void RecordingAnalytics::TrackEvent(const std::string& name,
                                    const AnalyticsProperties& properties) {
    calls.push_back(AnalyticsCall::CustomEvent(name, properties));
}

void RecordingAnalytics::ShowCohortDebugMenu() {
    calls.push_back(AnalyticsCall::CohortMenu());
}

void RecordingAnalytics::SetCohortSetting(const std::string& newCohort) {
    calls.push_back(AnalyticsCall::CohortSetting(newCohort));
    cohort = newCohort;
}

std::vector<AnalyticsCall> RecordingAnalytics::Events() const {
    std::vector<AnalyticsCall> out;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                 [](const AnalyticsCall& c) { return c.kind == AnalyticsCall::Kind::Event; });
    return out;
}

int RecordingAnalytics::CountOf(AnalyticsCall::Kind kind) const {
    return static_cast<int>(std::count_if(
        calls.begin(), calls.end(), [kind](const AnalyticsCall& c) { return c.kind == kind; }));
}

RecordingAnalytics& InstallRecordingAnalytics(std::string cohort) {
    auto recorder = std::make_unique<RecordingAnalytics>(std::move(cohort));
    // Taken before the move, which leaves the unique_ptr empty; the reference holds only as long
    // as Analytics keeps this recorder alive.
    RecordingAnalytics& ref = *recorder;
    Analytics::Install(std::move(recorder));
    return ref;
}

}  // namespace mv
