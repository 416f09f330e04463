// Resources by path and scene files: caching, what survives a scene load, refused paths.
#include "engine/data/resources.h"
#include "engine/data/instantiate.h"
#include "engine/data/scene_files.h"
#include "engine/platform/log.h"
#include "tests/engine/data/test_types.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace mv {
namespace {

using namespace testing_types;

// The engine is built before SetUp runs, so Resources already has a world when the root is set.
// Scene changes in these tests go through "Empty", which is built in code and adds no objects, so
// what remains after a load was not put there by the scene.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        Resources::SetRoot(MOSSVALE_TEST_DATA);
        // The counter is static and outlives each fixture, so without this reset the Awakes of an
        // earlier test would be counted too.
        AwakeProbe::awakes = 0;
        engine.RegisterScene("Empty", [](Engine&, std::string&) { return true; });
    }
    Engine engine;
};

TEST_F(ResourcesTest, TemplatesAreCachedAndSurviveSceneLoads) {
    GameObject* coin = Resources::LoadTemplate("Prefabs/Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(Resources::PathOf(coin), "Prefabs/Coin");
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow("Empty", error)) << error;
    // coin is a plain pointer and is valid only because the cache still holds the tree after the
    // load.
    EXPECT_TRUE(coin->IsAlive());
    EXPECT_EQ(Resources::LoadTemplate("Prefabs/Coin"), coin);
    EXPECT_EQ(engine.FindObjectOfType<TestPiece>(true), nullptr)
        << "templates are not in the scene";
}

TEST_F(ResourcesTest, CachedTemplatesStayOutOfTheLiveObjects) {
    engine.CreateGameObject("Live");
    GameObject* cart = Resources::LoadTemplate("Prefabs/Cart");
    ASSERT_NE(cart, nullptr);
    // Only "Live" is counted: the template's objects have a count of their own, templateCount.
    EXPECT_EQ(engine.objectCount(), 1u);
    const size_t held = engine.templateCount();
    EXPECT_GT(held, 1u) << "the cart's whole tree is held";

    GameObject* clone = Instantiate(cart);
    EXPECT_EQ(engine.objectCount(), 1u + 4u) << "a clone's four objects are live";
    EXPECT_EQ(engine.templateCount(), held);
    engine.Destroy(clone);
    // The counts are read after a whole frame, so the check does not depend on Destroy removing
    // the objects at once.
    engine.Frame();
    EXPECT_EQ(engine.objectCount(), 1u);
    EXPECT_EQ(engine.templateCount(), held);
    EXPECT_TRUE(cart->IsAlive());

    Resources::ClearCache();
    EXPECT_EQ(engine.templateCount(), 0u) << "a cleared cache frees its trees";
}

TEST_F(ResourcesTest, EachWorldAndEachRootHasItsOwnCache) {
    // The process id in the name keeps test runs that go on at the same time out of each other's
    // directory.
    const auto root = std::filesystem::temp_directory_path() /
                      ("mossvale_resources_world_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Prefabs");
    std::filesystem::copy_file(std::filesystem::path(MOSSVALE_TEST_DATA) / "Prefabs/Coin.json",
                               root / "Prefabs/Coin.json");
    std::ofstream(root / "names.txt") << "Ada";
    Resources::SetRoot(root);
    // A Ref and not a plain pointer, because the template is freed further down and the Ref must
    // then read null.
    Ref<GameObject> coin(Resources::LoadTemplate("Prefabs/Coin"));
    ASSERT_NE(coin.Get(), nullptr);
    EXPECT_EQ(Resources::LoadText("names"), "Ada");
    // The file changes after the first world has read it. From here "Ada" can come only from that
    // world's cache and "Bo" only from a new read.
    std::ofstream(root / "names.txt") << "Bo";
    {
        // While this engine lives, Resources serves it. When the block ends, the first engine and
        // its cache are used again.
        Engine other;
        GameObject* theirs = Resources::LoadTemplate("Prefabs/Coin");
        ASSERT_NE(theirs, nullptr);
        EXPECT_EQ(&theirs->engine(), &other) << "a new world parses its own copy";
        EXPECT_EQ(Resources::LoadText("names"), "Bo") << "and reads the file afresh";
    }
    EXPECT_EQ(Resources::LoadTemplate("Prefabs/Coin"), coin.Get())
        << "the first world's cache stays";
    EXPECT_EQ(Resources::LoadText("names"), "Ada");

    // The same path now leads to another root, so the cache of the old one must not answer. One
    // Coin is loaded afterwards, hence a template count of 1.
    Resources::SetRoot(MOSSVALE_TEST_DATA);
    ASSERT_NE(Resources::LoadTemplate("Prefabs/Coin"), nullptr);
    EXPECT_EQ(coin.Get(), nullptr) << "a new root forgets what the old one gave";
    EXPECT_EQ(engine.templateCount(), 1u);
    std::filesystem::remove_all(root);
}

TEST_F(ResourcesTest, MissingOrUnsafePathsGiveNullAndOneLogLine) {
    // Several of these spellings would reach the existing Prefabs/Coin.json if they were simply
    // appended to the root, so a null result shows that the form of the path is refused, not that
    // a file is absent.
    const char* paths[] = {"Prefabs/NoSuchCart",
                           "../data/Prefabs/Coin",
                           "/etc/passwd",
                           "Prefabs/../Prefabs/Coin",
                           "Prefabs//Coin",
                           "./Prefabs/Coin",
                           ""};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        // A new capture for each path. The two lines expected below are one for the LoadTemplate
        // call and one for the LoadText call.
        log::Capture capture;
        EXPECT_EQ(Resources::LoadTemplate(path), nullptr);
        EXPECT_EQ(Resources::LoadText(path), std::nullopt);
        ASSERT_EQ(capture.Lines().size(), 2u);
        // The quotes are part of the search, so the empty path is also looked for as a visible
        // pair of quotes.
        EXPECT_TRUE(capture.Contains(std::string("\"") + path + "\""));
    }
}

TEST_F(ResourcesTest, BadContentGivesNullWithTheMessageInTheLog) {
    log::Capture capture;
    EXPECT_EQ(Resources::LoadTemplate("Bad/WrongType"), nullptr);
    EXPECT_TRUE(capture.Contains("Bad/WrongType.json: Cart/Piece_3: components[1] TestPiece.hp:"));
    // The error lies deep in the tree, at Cart/Piece_3. Neither count may keep objects that were
    // created before it was found.
    EXPECT_EQ(engine.objectCount(), 0u);
    EXPECT_EQ(engine.templateCount(), 0u);
}

TEST_F(ResourcesTest, TextsAreReadOnceFromTheirFile) {
    const auto root = std::filesystem::temp_directory_path() /
                      ("mossvale_resources_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    std::ofstream(root / "names.txt") << "Ada\nBo\n";
    Resources::SetRoot(root);
    EXPECT_EQ(Resources::LoadText("names"), "Ada\nBo\n");
    std::ofstream(root / "names.txt") << "changed";
    EXPECT_EQ(Resources::LoadText("names"), "Ada\nBo\n");
    // The root still names the removed directory, which does no harm because SetUp sets the root
    // again for the next test.
    std::filesystem::remove_all(root);
}

TEST_F(ResourcesTest, SceneFilesResolveReferencesAcrossRootsBeforeAwake) {
    InstallSceneFiles(engine);
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow("Level", error)) << error;
    GameObject* ground = engine.Find("Ground");
    ASSERT_NE(ground, nullptr);
    auto* piece = ground->GetComponent<TestPiece>();
    EXPECT_EQ(piece->hp, 100);
    ASSERT_NE(piece->next.Get(), nullptr);
    EXPECT_EQ(piece->next->gameObject()->name, "WinLayer");
    // The target lies under another root and is inactive, so resolving references must not skip
    // inactive objects.
    EXPECT_FALSE(piece->next->gameObject()->activeInHierarchy());
    // The probe sets this flag inside its own Awake, so true means that the reference was already
    // in place by then. Checking the reference after the load could not show that.
    EXPECT_TRUE(ground->GetComponent<AwakeProbe>()->sawReferences);

    // The second load replaces the scene with one of the same content. The old Ref must read null,
    // not the new Ground that happens to have the same name.
    Ref<TestPiece> before = piece;
    ASSERT_TRUE(engine.LoadSceneNow("Level", error)) << error;
    EXPECT_EQ(before.Get(), nullptr);
    EXPECT_NE(engine.Find("Ground"), nullptr);
    // Counts over both loads, starting from the zero set in SetUp.
    EXPECT_EQ(AwakeProbe::awakes, 2);
}

TEST_F(ResourcesTest, ABrokenOrUnsafeSceneFileIsNotLoaded) {
    InstallSceneFiles(engine);
    std::string error;
    EXPECT_FALSE(engine.LoadSceneNow("Broken", error));
    EXPECT_NE(error.find("Scenes/Broken.json: Ground: components[0] TestPiece.next:"),
              std::string::npos)
        << error;
    // A failed load leaves no part of the scene behind, not even the object that the error names.
    EXPECT_EQ(engine.Find("Ground"), nullptr);
    // Another test loads Prefabs/Cart, so the file exists. The name is refused because it climbs
    // out of the scenes directory.
    EXPECT_FALSE(engine.HasScene("../Prefabs/Cart"));
    EXPECT_FALSE(engine.HasScene("NoSuchScene"));
}

}  // namespace
}  // namespace mv
