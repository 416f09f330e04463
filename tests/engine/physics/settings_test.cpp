// The physics settings file: the game's own table, files that must be refused, and a table
// for each world.
#include "engine/physics/physics_settings.h"

#include "engine/core/engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace mv {
namespace {

// The settings are the engine's: each test's world starts from the defaults.
class SettingsTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(SettingsTest, GameTableGivesTheLayersTheRulesNeed) {
    std::string error;
    ASSERT_TRUE(Physics2D::LoadSettingsFile(
        std::string(MOSSVALE_SOURCE_ASSETS) + "/ProjectSettings/physics.json", error))
        << error;
    const PhysicsSettings& s = Physics2D::settings();
    EXPECT_EQ(s.fixedStep, 0.02f);
    EXPECT_EQ(s.gravity, Vec2(0.f, -9.81f));
    EXPECT_EQ(s.velocityIterations, 8);
    EXPECT_EQ(s.positionIterations, 3);

    const int enemy = LayerMask::NameToLayer("EnemyLayer");
    const int enemyWeapon = LayerMask::NameToLayer("EnemyWeaponLayer");
    const int dead = LayerMask::NameToLayer("DeadParts");
    ASSERT_GE(enemy, 0);
    ASSERT_GE(dead, 0);
    EXPECT_EQ(LayerMask::LayerToName(enemy), "EnemyLayer");
    // Opponent weapons strike from a weapon layer; the player's strike from the other one.
    ASSERT_TRUE(enemyWeapon == 11 || enemyWeapon == 12);
    const int playerWeapon = enemyWeapon == 11 ? 12 : 11;
    EXPECT_TRUE(Physics2D::LayersCollide(playerWeapon, enemy));
    // The player's side (9 and 18 collect coins) meets every layer of the opponent.
    for (int player : {9, 18})
        for (int other : {enemy, enemyWeapon}) {
            EXPECT_TRUE(Physics2D::LayersCollide(player, other)) << player << " / " << other;
            EXPECT_NE(player, other);
        }
    EXPECT_NE(dead, enemy);
    EXPECT_EQ(LayerMask::GetMask({"EnemyLayer", "DeadParts", "NoSuchLayer"}),
              (1u << enemy) | (1u << dead));
}

TEST_F(SettingsTest, BadFileIsRefusedWithAReasonAndChangesNothing) {
    std::string error;
    ASSERT_TRUE(Physics2D::LoadSettingsText(R"({"layers": {"9": "Kept"}})", error)) << error;
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"not json", "not a JSON object"},
        {R"({"layers": {"32": "Beyond"}})", "\"32\""},
        {R"({"layers": {"nine": "Word"}})", "\"nine\""},
        {R"({"ignore": [["Default", "NoSuchLayer"]]})", "NoSuchLayer"},
        {R"({"ignore": [[9]]})", "pair"},
        {R"({"gravity": [0]})", "gravity"},
        {R"({"fixedStep": -1})", "fixedStep"},
        {R"({"velocityIterations": 0})", "velocityIterations"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        error.clear();
        EXPECT_FALSE(Physics2D::LoadSettingsText(c.text, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(LayerMask::NameToLayer("Kept"), 9);
        EXPECT_TRUE(Physics2D::LayersCollide(9, 9));
    }
    EXPECT_FALSE(Physics2D::LoadSettingsFile("/nonexistent/physics.json", error));
}

TEST_F(SettingsTest, EachWorldHasATableOfItsOwn) {
    std::string error;
    ASSERT_TRUE(Physics2D::LoadSettingsText(
        R"({"fixedStep": 0.01, "layers": {"9": "Kept"}, "ignore": [["Kept", "Kept"]]})", error))
        << error;
    {
        // Game code asks the current world: a new one starts from the defaults.
        auto next = std::make_unique<Engine>();
        EXPECT_EQ(LayerMask::NameToLayer("Kept"), -1);
        EXPECT_TRUE(Physics2D::LayersCollide(9, 9));
        EXPECT_EQ(Physics2D::settings().fixedStep, PhysicsSettings{}.fixedStep);
        Physics2D::IgnoreLayerCollision(3, 4);
    }
    // The first world's table is as it was left, the other's edit is gone with it.
    EXPECT_EQ(LayerMask::NameToLayer("Kept"), 9);
    EXPECT_FALSE(Physics2D::LayersCollide(9, 9));
    EXPECT_TRUE(Physics2D::LayersCollide(3, 4));
    EXPECT_EQ(Physics2D::settings().fixedStep, 0.01f);
}

}  // namespace
}  // namespace mv
