#pragma once
// The analytics and A/B-testing SDK as the game sees it: the player's cohort, game started and
// finished reports, custom events with properties, and the cohort debug menu. The phone build
// wraps the vendor's SDK; the desktop build writes every call to events.jsonl; tests record the
// calls in memory. The game reaches the installed one through Analytics::Get().

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace mv {

// Property values are whole numbers or texts.
using AnalyticsValue = std::variant<int, std::string>;
// Kept in the order the caller gives them; a repeated key keeps its first place and the last
// value.
using AnalyticsProperties = std::vector<std::pair<std::string, AnalyticsValue>>;

// One call made to the SDK, as the recorder keeps it and the desktop build writes it.
struct AnalyticsCall {
    enum class Kind { Cohort, GameStarted, GameFinished, Event, ShowCohortDebugMenu, SetCohort };
    Kind kind = Kind::Event;
    std::string name;                // Event: the event name
    std::string cohort;              // Cohort: the answer; SetCohort: the new setting
    bool levelComplete = false;      // GameFinished
    float score = 0.f;               // GameFinished
    AnalyticsProperties properties;  // Event

    static AnalyticsCall CohortQuery(std::string answer);
    static AnalyticsCall Started();
    static AnalyticsCall Finished(bool levelComplete, float score);
    static AnalyticsCall CustomEvent(std::string name, AnalyticsProperties properties);
    static AnalyticsCall CohortMenu();
    static AnalyticsCall CohortSetting(std::string cohort);

    // {"call":"event","name":"win_event","properties":{"gamesplayed":1,...}} and so on.
    nlohmann::ordered_json ToJson() const;
    bool operator==(const AnalyticsCall&) const = default;
};

class Analytics {
public:
    virtual ~Analytics() = default;

    // The player's cohort; empty when the player is in none.
    virtual std::string GetPlayerCohort() = 0;
    virtual void GameStarted() = 0;
    virtual void GameFinished(bool levelComplete, float score) = 0;
    virtual void TrackEvent(const std::string& name,
                            const AnalyticsProperties& properties = {}) = 0;
    virtual void ShowCohortDebugMenu() = 0;
    // What the cohort debug menu stores when the player picks a cohort (empty: none). Takes
    // effect at the next cohort query, so the game sees it at the next scene load.
    virtual void SetCohortSetting(const std::string& cohort) = 0;

    // The SDK the game talks to; one that ignores every call until the app installs another.
    static Analytics& Get();
    static void Install(std::unique_ptr<Analytics> analytics);
};

// Does nothing and answers an empty cohort.
class NullAnalytics : public Analytics {
public:
    std::string GetPlayerCohort() override { return {}; }
    void GameStarted() override {}
    void GameFinished(bool, float) override {}
    void TrackEvent(const std::string&, const AnalyticsProperties&) override {}
    void ShowCohortDebugMenu() override {}
    void SetCohortSetting(const std::string&) override {}
};

}  // namespace mv
