// The shipped content holds together: every template loads, the opponent carts are all there
// and are opponents, and the game scene's lists (names, bosses and their arenas, blueprints,
// pairs, arenas) hold what the level builder expects of them.

#include "engine/core/engine.h"
#include "engine/data/content_file.h"
#include "engine/data/resources.h"
#include "engine/data/scene_files.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_settings.h"
#include "engine/platform/preferences.h"
#include "engine/render/render_system.h"
#include "engine/ui/animator.h"
#include "game/combat/boss.h"
#include "game/combat/enemy_controller.h"
#include "game/combat/player_controller.h"
#include "game/drawing/cart.h"
#include "game/drawing/piece.h"
#include "game/flow/level_choice.h"
#include "game/flow/level_manager.h"
#include "game/game_setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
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
        AddGameSystems(*engine);
        engine->AddSystem<RenderSystem>(*engine, nullptr);
    }
    std::unique_ptr<Engine> engine;
};

// What a cart saved before its drawing was finished carries: pieces still waiting to appear
// (inactive) and, on an opponent, the white drawing ring (the active "outline") a player only
// sees while drawing. Empty when the cart is clean.
std::string UnfinishedDrawing(const GameObject& cart, bool opponent) {
    std::string found;
    for (const Piece* p : cart.GetComponentsInChildren<Piece>(true)) {
        const GameObject* g = p->gameObject();
        bool shown = true;
        for (const Transform* t = &g->transform(); t && t != &cart.transform(); t = t->parent())
            shown = shown && t->gameObject()->activeSelf();
        if (!shown) found += " inactive piece " + g->name + ";";
        const Transform* ring = g->transform().Find("outline");
        if (opponent && ring && ring->gameObject()->activeSelf())
            found += " drawing ring on " + g->name + ";";
    }
    return found;
}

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

// Through the paths the level set-up asks for, so a renamed folder or pool size shows here.
TEST_F(ContentTest, EveryOpponentCartIsThereAndIsAnOpponent) {
    const int player = LayerMask::NameToLayer("PlayerLayer");
    const int playerWeapon = LayerMask::NameToLayer("PlayerWeaponLayer");
    for (int i = 0; i < kStoredEnemyCount; ++i) {
        const std::string path = StoredEnemyPath(i);
        GameObject* t = Resources::LoadTemplate(path);
        ASSERT_TRUE(t) << path;
        const Cart* cart = t->GetComponent<Cart>();
        ASSERT_TRUE(cart) << path;
        EXPECT_TRUE(t->GetComponent<EnemyController>()) << path;
        EXPECT_TRUE(cart->seat && cart->wheels.size() >= 2) << path;
        EXPECT_FALSE(cart->pieces.empty()) << path;
        EXPECT_EQ(UnfinishedDrawing(*t, true), "") << path;
        for (const Piece* p : t->GetComponentsInChildren<Piece>(true)) {
            EXPECT_NE(p->gameObject()->layer, player) << path;
            EXPECT_NE(p->gameObject()->layer, playerWeapon) << path;
        }
    }
}

class GameSceneContentTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow("Game", error)) << error;
        lm = engine->FindObjectOfType<LevelManager>();
        ASSERT_TRUE(lm);
    }
    LevelManager* lm = nullptr;
};

bool OnLayer(const GameObject* cart, std::initializer_list<const char*> layers) {
    for (const Piece* p : cart->GetComponentsInChildren<Piece>(true)) {
        bool found = false;
        for (const char* name : layers)
            found |= p->gameObject()->layer == LayerMask::NameToLayer(name);
        if (!found) return false;
    }
    return true;
}

// What the level builder takes for granted: a name for every predefined level and one for every
// boss (a names text ending in a line feed would give the last boss an empty name).
TEST_F(GameSceneContentTest, NamesCoverTheLevelsAndEveryBoss) {
    EXPECT_GE(lm->nameList.size(), 120u);
    EXPECT_GE(lm->nameList.size(), lm->predefinedPairs.size());
    ASSERT_EQ(lm->bossNameList.size(), lm->bosses.size());
    for (const auto* list : {&lm->nameList, &lm->bossNameList})
        for (const std::string& name : *list) {
            EXPECT_FALSE(name.empty());
            EXPECT_EQ(name.find('\r'), std::string::npos) << name;
        }
}

TEST_F(GameSceneContentTest, EveryBossIsAnOpponentInAnArenaOfItsOwn) {
    ASSERT_FALSE(lm->bosses.empty());
    std::set<int> arenas;
    for (const Ref<Cart>& b : lm->bosses) {
        ASSERT_TRUE(b);
        SCOPED_TRACE(b->gameObject()->name);
        const Boss* boss = b->GetComponent<Boss>();
        ASSERT_TRUE(boss);
        EXPECT_TRUE(b->isBoss);
        EXPECT_TRUE(b->GetComponent<EnemyController>());
        EXPECT_TRUE(OnLayer(b->gameObject(), {"EnemyLayer", "EnemyWeaponLayer"}));
        EXPECT_EQ(UnfinishedDrawing(*b->gameObject(), true), "");
        ASSERT_GE(boss->arenaID, 0);
        ASSERT_LT(boss->arenaID, static_cast<int>(lm->bossArenas.size()));
        EXPECT_TRUE(lm->bossArenas[boss->arenaID]);
        EXPECT_TRUE(arenas.insert(boss->arenaID).second) << "shares arena " << boss->arenaID;
    }
}

TEST_F(GameSceneContentTest, BlueprintsAndPredefinedPairsResolve) {
    ASSERT_FALSE(lm->blueprints.empty());
    for (const Ref<Cart>& b : lm->blueprints) {
        ASSERT_TRUE(b);
        SCOPED_TRACE(b->gameObject()->name);
        EXPECT_TRUE(b->seat && b->wheels.size() >= 2);
        EXPECT_TRUE(b->GetComponent<PlayerController>());
        EXPECT_FALSE(b->GetComponent<EnemyController>());
        EXPECT_TRUE(OnLayer(b->gameObject(), {"PlayerLayer", "PlayerWeaponLayer", "PlayerSeat"}));
        EXPECT_EQ(UnfinishedDrawing(*b->gameObject(), false), "");
    }
    ASSERT_FALSE(lm->predefinedPairs.empty());
    for (size_t k = 0; k < lm->predefinedPairs.size(); ++k) {
        const PairPlayerEnemy& pair = lm->predefinedPairs[k];
        SCOPED_TRACE("pair " + std::to_string(k));
        ASSERT_TRUE(pair.player && pair.enemy);
        EXPECT_TRUE(pair.player->GetComponent<PlayerController>());
        EXPECT_TRUE(pair.enemy->GetComponent<EnemyController>());
    }
    EXPECT_TRUE(lm->coin);
    EXPECT_TRUE(lm->enemyMaterial);
}

// Carts are placed on the floor and the fight is tuned on its friction: every arena, ordinary or
// boss, has the same floor.
TEST_F(GameSceneContentTest, EveryArenaHasTheSameFloor) {
    ASSERT_FALSE(lm->arenas.empty());
    std::vector<Ref<GameObject>> all = lm->arenas;
    all.insert(all.end(), lm->bossArenas.begin(), lm->bossArenas.end());
    const BoxCollider2D* first = nullptr;
    Vec3 firstAt{0.f};
    for (const Ref<GameObject>& arena : all) {
        ASSERT_TRUE(arena);
        SCOPED_TRACE(arena->name);
        Transform* floor = arena->transform().Find("Floor");
        ASSERT_TRUE(floor);
        EXPECT_EQ(floor->gameObject()->tag, "Ground");
        EXPECT_EQ(floor->gameObject()->layer, LayerMask::NameToLayer("Ground"));
        const auto* box = floor->gameObject()->GetComponent<BoxCollider2D>();
        ASSERT_TRUE(box);
        if (!first) {
            first = box;
            firstAt = floor->position();
            continue;
        }
        EXPECT_EQ(box->size(), first->size());
        EXPECT_EQ(box->offset(), first->offset());
        EXPECT_EQ(box->friction(), first->friction());
        EXPECT_EQ(floor->position(), firstAt);
    }
}

}  // namespace
}  // namespace mv
