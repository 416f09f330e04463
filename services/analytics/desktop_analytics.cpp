/*
 * Turns each analytics call into one line of JSON and appends it to a file that the constructor
 * opens. The public calls build an AnalyticsCall and hand it to Write, which serialises it and
 * passes the text to the virtual Record, so a subclass can change where lines go without touching
 * the rest.
 */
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
    // Neither a failed directory creation nor a failed open throws here; the failure shows at the
    // first Write, when Record finds the stream closed.
    std::filesystem::create_directories(dir, ec);
    path_ = (dir / kEventsFile).string();
    out_.open(path_, std::ios::app);
}

std::string DesktopAnalytics::GetPlayerCohort() {
    // The test is on the optional, not on its text, so an empty command-line cohort still wins
    // over the stored one.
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
    // Without this reset GetPlayerCohort would go on answering with the command-line cohort and
    // hide the stored choice.
    commandLineCohort_.reset();
    Write(AnalyticsCall::CohortSetting(cohort));
}

bool DesktopAnalytics::Record(const std::string& line) {
    if (!out_.is_open()) return false;
    out_ << line << '\n';
    // Flushing each line makes the good() below reflect the write itself and not just a filled
    // buffer.
    out_.flush();
    return out_.good();
}

void DesktopAnalytics::Write(const AnalyticsCall& call) {
    // Texts that are not valid UTF-8 are written with replacement characters, never thrown.
    const std::string line =
        call.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // A report that cannot be kept changes nothing in play: say so once and go on.
    if (Record(line)) return;
    if (!warned_) {
        warned_ = true;
        log::Warn("analytics: cannot write {0}; events are not kept", path_);
    }
}

}  // namespace mv
