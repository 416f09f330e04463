/*
 * Checks how a cohort text becomes flags on an ABTestManager, which manager counts as the current
 * one and whether a scene can make it by type name. A test first installs a recording analytics
 * that answers with the cohort text and then adds the component, because the flags are already set
 * when AddComponent returns. The current manager is held in a static handle, so the tests also
 * follow it through the marking and the removal of its object.
 */
#include "game/flow/ab_test_manager.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "game/flow/flow_types.h"
#include "services/analytics/recording_analytics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mv {
namespace {

class ABTestManagerTest : public ::testing::Test {
protected:
    // The installed analytics is shared by the process, so a cohort left behind could set flags in
    // a later test.
    void TearDown() override { Analytics::Install(nullptr); }

    ABTestManager* Make(const char* name = "ABTest") {
        return engine.CreateGameObject(name)->AddComponent<ABTestManager>();
    }
    Engine engine;
};

// Lists the names of the flags that are on, in the order of Flags(), so one comparison catches
// both a missing flag and an extra one.
std::vector<std::string> TrueFlags(const ABTestManager& m) {
    std::vector<std::string> out;
    for (const auto& [name, on] : m.Flags())
        if (on) out.push_back(name);
    return out;
}

TEST_F(ABTestManagerTest, CohortTextSetsAtMostOneFlagByExactMatch) {
    struct Case {
        const char* cohort;
        std::vector<std::string> flags;
    };
    // The near misses matter most: "oldMoney" is the flag's name and not its cohort text, "Old
    // money" differs in case and "old money " by a trailing space, so none of them sets a flag.
    const Case cases[] = {
        {"", {}},
        {"old money", {"oldMoney"}},
        {"oldMoney", {}},
        {"Old money", {}},
        {"old money ", {}},
        {"coins", {}},
        {"visualUpgrades", {}},
        {"rewardedVideos", {"rewardedVideos"}},
        {"emojiBubble", {"emojiBubble"}},
        {"bosses", {"bosses"}},
        {"dynamicResolutionCamera", {"dynamicResolutionCamera"}},
        {"incremental", {"incremental"}},
        {"highSpeed", {"highSpeed"}},
    };
    for (const Case& c : cases) {
        RecordingAnalytics& rec = InstallRecordingAnalytics(c.cohort);
        ABTestManager* m = Make();
        EXPECT_EQ(TrueFlags(*m), c.flags) << '"' << c.cohort << '"';
        // One query per flag that depends on the cohort.
        EXPECT_EQ(rec.CountOf(AnalyticsCall::Kind::Cohort), 7) << c.cohort;
        // Destroy marks the object and the frame removes it, so the next round starts without an
        // earlier manager.
        engine.Destroy(m->gameObject());
        engine.Frame();
    }
}

TEST_F(ABTestManagerTest, SecondManagerDestroysItsOwnObject) {
    InstallRecordingAnalytics("bosses");
    ABTestManager* first = Make("First");
    ABTestManager* second = Make("Second");
    EXPECT_EQ(ABTestManager::Instance(), first);
    EXPECT_TRUE(second->gameObject()->isDestroying());
    EXPECT_TRUE(second->bosses);  // it still sets its flags before it goes
    engine.Frame();
    EXPECT_EQ(engine.Find("Second"), nullptr);
    EXPECT_NE(engine.Find("First"), nullptr);
    EXPECT_EQ(ABTestManager::instance.Get(), first);
}

TEST_F(ABTestManagerTest, ManagerOfADestroyedObjectCountsAsAbsent) {
    InstallRecordingAnalytics("emojiBubble");
    ABTestManager* old = Make("Old");
    engine.Destroy(old->gameObject());
    // The flag on the old manager was set from its cohort, yet On answers false because it goes by
    // the current manager, and a marked one no longer counts.
    EXPECT_EQ(ABTestManager::Instance(), nullptr);  // already on its way out
    EXPECT_FALSE(ABTestManager::On(&ABTestManager::emojiBubble));
    engine.Frame();
    EXPECT_FALSE(ABTestManager::instance);

    // The next scene's manager takes over.
    InstallRecordingAnalytics("highSpeed");
    ABTestManager* fresh = Make("New");
    EXPECT_EQ(ABTestManager::Instance(), fresh);
    EXPECT_FALSE(fresh->gameObject()->isDestroying());
    EXPECT_TRUE(ABTestManager::On(&ABTestManager::highSpeed));
    EXPECT_FALSE(fresh->emojiBubble);
}

TEST_F(ABTestManagerTest, RegisteredSoScenesCanMakeItByName) {
    RegisterFlowTypes();
    const TypeInfo* type = TypeRegistry::Find("ABTestManager");
    ASSERT_NE(type, nullptr);
    auto made = type->create();
    EXPECT_NE(dynamic_cast<ABTestManager*>(made.get()), nullptr);
    // Ties the two lists of names together: a flag reported by Flags() but not registered as a
    // field fails here.
    for (const auto& [name, on] : ABTestManager().Flags())
        EXPECT_NE(type->FindField(name), nullptr) << name;
}

}  // namespace
}  // namespace mv
