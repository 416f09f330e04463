/*
 * Stands in for the web page where there is none: Exists is false, the other calls do nothing, and
 * handlers are dropped uncalled.
 */
#include "engine/platform/page.h"

namespace mv::page {

bool Exists() {
    return false;
}
void PersistFiles() {}
void OnHidden(std::function<void()>) {}
void CallHost(const std::string&, const std::string&) {}
void SetHostReplyHandler(std::function<void(const std::string&, const std::string&)>) {}
void Answer(const std::string&, std::function<std::string(const std::string&)>) {}
void RecordAnalytics(const std::string&) {}

}  // namespace mv::page
