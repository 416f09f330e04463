/*
 * Hands each JSON line to the page and reports success every time.
 */
#include "services/analytics/web_analytics.h"

#include "engine/platform/page.h"

namespace mv {

bool WebAnalytics::Record(const std::string& line) {
    page::RecordAnalytics(line);
    return true;
}

}  // namespace mv
