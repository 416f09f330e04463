/*
 * Keeps the one installed Analytics object and turns call records into JSON. Get can always return
 * an object, because the slot starts with a NullAnalytics and Install puts another in place of a
 * null argument. Separately, each AnalyticsCall factory sets the kind and just the fields that
 * kind uses, and ToJson writes those same fields. A new kind therefore needs a factory, a CallName
 * entry and a ToJson case.
 */
#include "services/analytics/analytics.h"

namespace mv {

namespace {

// Created on first use, so Get works even during the static initialisation of another file.
std::unique_ptr<Analytics>& Slot() {
    static std::unique_ptr<Analytics> installed = std::make_unique<NullAnalytics>();
    return installed;
}

const char* CallName(AnalyticsCall::Kind kind) {
    switch (kind) {
        case AnalyticsCall::Kind::Cohort:
            return "cohort";
        case AnalyticsCall::Kind::GameStarted:
            return "gameStarted";
        case AnalyticsCall::Kind::GameFinished:
            return "gameFinished";
        case AnalyticsCall::Kind::Event:
            return "event";
        case AnalyticsCall::Kind::ShowCohortDebugMenu:
            return "showCohortDebugMenu";
        case AnalyticsCall::Kind::SetCohort:
            return "setCohort";
    }
    // Reached only by a value outside the enum.
    return "unknown";
}

}  // namespace

AnalyticsCall AnalyticsCall::CohortQuery(std::string answer) {
    AnalyticsCall c;
    c.kind = Kind::Cohort;
    c.cohort = std::move(answer);
    return c;
}

AnalyticsCall AnalyticsCall::Started() {
    AnalyticsCall c;
    c.kind = Kind::GameStarted;
    return c;
}

AnalyticsCall AnalyticsCall::Finished(bool levelComplete, float score) {
    AnalyticsCall c;
    c.kind = Kind::GameFinished;
    c.levelComplete = levelComplete;
    c.score = score;
    return c;
}

AnalyticsCall AnalyticsCall::CustomEvent(std::string name, AnalyticsProperties properties) {
    AnalyticsCall c;
    c.kind = Kind::Event;
    c.name = std::move(name);
    c.properties = std::move(properties);
    return c;
}

AnalyticsCall AnalyticsCall::CohortMenu() {
    AnalyticsCall c;
    c.kind = Kind::ShowCohortDebugMenu;
    return c;
}

AnalyticsCall AnalyticsCall::CohortSetting(std::string cohort) {
    AnalyticsCall c;
    c.kind = Kind::SetCohort;
    c.cohort = std::move(cohort);
    return c;
}

nlohmann::ordered_json AnalyticsCall::ToJson() const {
    nlohmann::ordered_json j;
    j["call"] = CallName(kind);
    switch (kind) {
        case Kind::Cohort:
        case Kind::SetCohort:
            j["cohort"] = cohort;
            break;
        case Kind::GameFinished:
            j["levelComplete"] = levelComplete;
            j["score"] = score;
            break;
        case Kind::Event: {
            j["name"] = name;
            // Starts as an object, so an event without properties writes {} instead of null.
            nlohmann::ordered_json props = nlohmann::ordered_json::object();
            // Assigning by key lets the last duplicate win: a=1, b=2, a=3 gives {"a":3,"b":2}.
            for (const auto& [key, value] : properties)
                std::visit([&props, &k = key](const auto& v) { props[k] = v; }, value);
            j["properties"] = std::move(props);
            break;
        }
        case Kind::GameStarted:
        case Kind::ShowCohortDebugMenu:
            break;
    }
    return j;
}

Analytics& Analytics::Get() {
    return *Slot();
}

void Analytics::Install(std::unique_ptr<Analytics> analytics) {
    // The previous object is destroyed here, so references obtained from Get earlier must not be
    // used afterwards.
    Slot() = analytics ? std::move(analytics) : std::make_unique<NullAnalytics>();
}

}  // namespace mv
