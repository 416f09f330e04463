// The physics settings file: the game's own table, and files that must be refused.
#include "engine/physics/physics_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace mv {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Physics2D::ResetSettings(); }
    void TearDown() override { Physics2D::ResetSettings(); }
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

}  // namespace
}  // namespace mv
