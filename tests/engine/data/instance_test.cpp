// Instance nodes: a scene or template places a copy of another template file's tree.
#include "engine/data/content_file.h"
#include "engine/data/resources.h"
#include "engine/data/scene_files.h"
#include "tests/engine/data/test_types.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

using testing_types::TestCart;
using testing_types::TestPiece;

// googletest builds a new fixture for each test, and the engine member exists before SetUp runs.
// The types are registered again each time, so repeating a registration has to be harmless.
struct InstanceTest : ::testing::Test {
    void SetUp() override {
        testing_types::RegisterTestTypes();
        Resources::SetRoot(MOSSVALE_TEST_DATA);
        InstallSceneFiles(engine);
    }
    Engine engine;
};

TEST_F(InstanceTest, EachCopyResolvesItsOwnReferencesAndTheSceneReachesIntoThem) {
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow("WithInstances", error)) << error;
    GameObject* left = engine.Find("Canvas/Left");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->transform().localPosition(), Vec3(1, 2, 3));
    auto* leftCart = left->GetComponent<TestCart>();
    EXPECT_EQ(leftCart->seat.Get(), left->transform().Find("Caption")->gameObject());
    EXPECT_EQ(leftCart->self.Get(), leftCart);

    // Right is reached by walking down from the second root, so this line depends on the order in
    // which RootObjects lists the scene's roots.
    auto* right = engine.RootObjects()[1]->transform().Find("Right")->gameObject();
    EXPECT_FALSE(right->activeSelf()) << "the instance node's own keys override the file's root";
    auto* rightCart = right->GetComponent<TestCart>();
    // Both copies come from one file, so equal pointers here would mean the references were
    // resolved once for the file instead of once per copy.
    EXPECT_NE(rightCart->pieces[0].Get(), leftCart->pieces[0].Get());
    EXPECT_EQ(rightCart->pieces[0]->gameObject(), right->transform().Find("Caption")->gameObject());

    auto* badge =
        right->transform().Find("Badge/Badge_10")->gameObject()->GetComponent<TestPiece>();
    EXPECT_EQ(badge->hp, 10);
    EXPECT_EQ(badge->next.Get(), badge) << "a nested instance is relative to its own root";

    // Game lies outside both copies. Its seat points into Left and its piece points two levels
    // down into the badge nested in Right, so the scene's references can only be resolved once the
    // instances' trees exist.
    auto* game = engine.Find("Game")->GetComponent<TestCart>();
    EXPECT_EQ(game->seat.Get(), left->transform().Find("Caption")->gameObject());
    EXPECT_EQ(game->pieces[0].Get(), badge);
}

TEST_F(InstanceTest, BadInstancesNameTheFileAndPath) {
    struct Case {
        const char* node;
        // A part of the message, not the whole. The last case spells out the full chain: file,
        // object, component index, field and the path that was not found.
        const char* expected;
    } cases[] = {
        {R"({"name": "A", "children": [{"instance": "UI/Missing"}]})", "A: instance: no template"},
        {R"({"name": "A", "children": [{"instance": "../secret"}]})", "no template"},
        {R"({"name": "A", "children": [{"instance": 3}]})", "expected a resource path"},
        {R"({"name": "A", "children": [{"instance": "UI/Badge", "components": []}]})",
         "unknown key \"components\""},
        {R"({"name": "A", "children": [{"instance": "UI/SelfLoop"}]})", "contains itself"},
        {R"({"name": "A", "children": [{"instance": "UI/Panel"}],
             "components": [{"type": "TestCart", "fields": {"seat": "Panel/Nope"}}]})",
         "t.json: A: components[0] TestCart.seat: no object at \"Panel/Nope\""},
    };
    // ADD_FAILURE is not fatal, so the other cases still run after one is wrongly accepted. Only
    // ContentError is caught: an exception of an unrelated type would leave the loop and fail the
    // test.
    for (const auto& c : cases) {
        try {
            ParseTemplate(engine, nlohmann::json::parse(c.node), "t.json");
            ADD_FAILURE() << "accepted " << c.node;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
                << c.node << "\n -> " << e.what();
        }
    }
}

}  // namespace
}  // namespace mv
