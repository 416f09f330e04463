// The shipped content holds together: every template loads, the opponent carts are all there
// and are opponents, and the names text matches the bosses the game scene lists.

#include "engine/core/engine.h"
#include "engine/data/content_file.h"
#include "engine/data/resources.h"
#include "engine/data/scene_files.h"
#include "engine/input/input.h"
#include "engine/physics/physics_settings.h"
#include "engine/platform/preferences.h"
#include "engine/render/render_system.h"
#include "engine/ui/animator.h"
#include "game/combat/boss.h"
#include "game/combat/enemy_controller.h"
#include "game/drawing/cart.h"
#include "game/drawing/piece.h"
#include "game/flow/level_choice.h"
#include "game/flow/level_manager.h"
#include "game/game_setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace mv {
namespace {

namespace fs = std::filesystem;

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetRoot(MOSSVALE_SOURCE_ASSETS);
        Animator::SetClipRoot(MOSSVALE_SOURCE_ASSETS);
        PlayerPrefs::Install(MakeMemoryPreferences());
        RegisterGameTypes();
        engine = std::make_unique<Engine>();
        InstallSceneFiles(*engine);
        InputFeed::Reset();
        AddGameSystems(*engine);
        engine->AddSystem<RenderSystem>(*engine, nullptr);
    }
    void TearDown() override {
        engine.reset();
        Resources::ClearCache();
        InputFeed::Reset();
    }
    std::unique_ptr<Engine> engine;
};

// Template folders; scenes and settings are checked by loading them, not as templates.
TEST_F(ContentTest, EveryTemplateLoadsWithItsReferences) {
    const fs::path root = MOSSVALE_SOURCE_ASSETS;
    int count = 0;
    for (const char* dir : {"Prefabs", "Prefab", "UI", "Scene", "Arenas"}) {
        if (!fs::exists(root / dir)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root / dir)) {
            if (e.path().extension() != ".json") continue;
            ++count;
            try {
                EXPECT_TRUE(LoadTemplateFile(*engine, e.path())) << e.path();
            } catch (const std::exception& ex) {
                ADD_FAILURE() << e.path() << ": " << ex.what();
            }
        }
    }
    EXPECT_GT(count, 234);
    std::string error;
    EXPECT_TRUE(engine->LoadSceneNow("Game", error)) << error;
}

TEST_F(ContentTest, EveryOpponentCartIsThereAndIsAnOpponent) {
    const int player = LayerMask::NameToLayer("PlayerLayer");
    const int playerWeapon = LayerMask::NameToLayer("PlayerWeaponLayer");
    for (int i = 0; i < 234; ++i) {
        const std::string path = "Prefabs/Enemies/EnemyCart_" + std::to_string(i);
        GameObject* t = Resources::LoadTemplate(path);
        ASSERT_TRUE(t) << path;
        const Cart* cart = t->GetComponent<Cart>();
        ASSERT_TRUE(cart) << path;
        EXPECT_TRUE(t->GetComponent<EnemyController>()) << path;
        EXPECT_TRUE(cart->seat && cart->wheels.size() >= 2) << path;
        EXPECT_FALSE(cart->pieces.empty()) << path;
        for (const Piece* p : t->GetComponentsInChildren<Piece>(true)) {
            EXPECT_NE(p->gameObject()->layer, player) << path;
            EXPECT_NE(p->gameObject()->layer, playerWeapon) << path;
        }
    }
}

TEST_F(ContentTest, NamesAndBossesAgreeWithTheGameScene) {
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("Game", error)) << error;
    LevelManager* lm = engine->FindObjectOfType<LevelManager>();
    ASSERT_TRUE(lm);
    const std::string text = Resources::LoadText("names").value_or("");
    int lines = 0;
    for (char ch : text) lines += ch == '\n';
    if (!text.empty() && text.back() != '\n') ++lines;
    const int bosses = static_cast<int>(lm->bosses.size());
    EXPECT_GE(lines - bosses, 120) << "ordinary names";
    for (const Ref<Cart>& b : lm->bosses) {
        ASSERT_TRUE(b);
        const Boss* boss = b->GetComponent<Boss>();
        ASSERT_TRUE(boss) << b->gameObject()->name;
        EXPECT_TRUE(b->isBoss);
        ASSERT_GE(boss->arenaID, 0);
        ASSERT_LT(boss->arenaID, static_cast<int>(lm->bossArenas.size()));
        EXPECT_TRUE(lm->bossArenas[boss->arenaID]) << "arena " << boss->arenaID;
    }
}

}  // namespace
}  // namespace mv
