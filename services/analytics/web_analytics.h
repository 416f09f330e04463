#pragma once
// The browser's stand-in for the analytics SDK: the desktop one's calls and cohort, with each
// call's line going to the page (its console and local storage) instead of a file.

#include "services/analytics/desktop_analytics.h"

namespace mv {

class WebAnalytics final : public DesktopAnalytics {
public:
    explicit WebAnalytics(std::optional<std::string> commandLineCohort = std::nullopt)
        : DesktopAnalytics(std::move(commandLineCohort)) {}

protected:
    bool Record(const std::string& line) override;
};

}  // namespace mv
