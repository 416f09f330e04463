#include "services/analytics/desktop_analytics.h"

#include "engine/platform/log.h"
#include "engine/platform/preferences.h"

#include <filesystem>
#include <system_error>

namespace mv {

DesktopAnalytics::DesktopAnalytics(const std::string& dataDirectory,
                                   std::optional<std::string> commandLineCohort)
    : commandLineCohort_(std::move(commandLineCohort)) {
    const std::filesystem::path dir(dataDirectory.empty() ? "." : dataDirectory);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    path_ = (dir / kEventsFile).string();
    out_.open(path_, std::ios::app);
}

std::string DesktopAnalytics::GetPlayerCohort() {
    std::string cohort =
        commandLineCohort_ ? *commandLineCohort_ : PlayerPrefs::GetString(kCohortSettingKey, "");
    Write(AnalyticsCall::CohortQuery(cohort));
    return cohort;
}

void DesktopAnalytics::GameStarted() {
    Write(AnalyticsCall::Started());
}

void DesktopAnalytics::GameFinished(bool levelComplete, float score) {
    Write(AnalyticsCall::Finished(levelComplete, score));
}

void DesktopAnalytics::TrackEvent(const std::string& name, const AnalyticsProperties& properties) {
    Write(AnalyticsCall::CustomEvent(name, properties));
}

void DesktopAnalytics::ShowCohortDebugMenu() {
    cohortMenuRequested_ = true;
    Write(AnalyticsCall::CohortMenu());
}

void DesktopAnalytics::SetCohortSetting(const std::string& cohort) {
    PlayerPrefs::SetString(kCohortSettingKey, cohort);
    commandLineCohort_.reset();
    Write(AnalyticsCall::CohortSetting(cohort));
}

void DesktopAnalytics::Write(const AnalyticsCall& call) {
    // A report that cannot be kept changes nothing in play: say so once and go on.
    if (out_.is_open()) {
        // Texts that are not valid UTF-8 are written with replacement characters, never thrown.
        out_ << call.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
             << '\n';
        out_.flush();
        if (out_.good()) return;
    }
    if (!warned_) {
        warned_ = true;
        log::Warn("analytics: cannot write {0}; events are not kept", path_);
    }
}

}  // namespace mv
