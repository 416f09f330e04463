// Templates and clones: what a clone points at, what a saved tree reads back as, and what bad
// content says about itself.
#include "engine/data/content_file.h"
#include "engine/data/instantiate.h"
#include "engine/data/resources.h"
#include "tests/engine/data/test_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mv {
namespace {

using namespace testing_types;

// Types are registered before any template is loaded, because content names component types by
// string. The awake counter is static and outlives each test, so it is reset to let tests count
// from zero.
class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        Resources::SetRoot(MOSSVALE_TEST_DATA);
        AwakeProbe::awakes = 0;
    }
    Engine engine;
};

// Finds a component by child path, with an empty path meaning the root itself. A missing object
// and a missing component both give null, so check the result before following it.
template <class T>
T* At(GameObject* root, std::string_view path) {
    Transform* t = path.empty() ? &root->transform() : root->transform().Find(path);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

TEST_F(ContentTest, TwoClonesOfATemplatePointIntoTheirOwnCopy) {
    GameObject* cartTemplate = Resources::LoadTemplate("Prefabs/Cart");
    ASSERT_NE(cartTemplate, nullptr);
    GameObject* coinTemplate = Resources::LoadTemplate("Prefabs/Coin");
    ASSERT_NE(coinTemplate, nullptr);
    EXPECT_TRUE(cartTemplate->isTemplate());
    EXPECT_EQ(AwakeProbe::awakes, 0) << "templates never wake";

    GameObject* a = Instantiate(cartTemplate);
    GameObject* b = Instantiate(cartTemplate);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Both clones go through the same checks, because a reference left pointing at the template or
    // at the other clone would look right in one of them at most.
    for (GameObject* clone : {a, b}) {
        SCOPED_TRACE(clone == a ? "first clone" : "second clone");
        auto* cart = At<TestCart>(clone, "");
        auto* body = At<TestPiece>(clone, "Body");
        auto* seat = At<TestPiece>(clone, "Body/Seat");
        auto* nose = At<TestPiece>(clone, "Nose");
        ASSERT_TRUE(cart && body && seat && nose);
        ASSERT_EQ(cart->pieces.size(), 2u);
        EXPECT_EQ(cart->pieces[0].Get(), body);
        EXPECT_EQ(cart->pieces[1].Get(), nose);
        EXPECT_EQ(body->next.Get(), seat);  // a child's field pointing at a grandchild
        EXPECT_EQ(nose->next.Get(), body);
        EXPECT_EQ(cart->seat.Get(), seat->gameObject());
        EXPECT_EQ(cart->self.Get(), cart);
        // The coin is a template outside the cart's tree, so the reference is carried over as it
        // is and no coin is cloned.
        EXPECT_EQ(cart->coin.Get(), coinTemplate);  // another template stays as it was

        // Being a template is not copied: the clone is live and active, while tag, layer and the
        // seat's inactive and disabled states do come across.
        EXPECT_FALSE(clone->isTemplate());
        EXPECT_TRUE(clone->activeInHierarchy());
        EXPECT_EQ(clone->tag, "Player");
        EXPECT_EQ(clone->layer, 9);
        EXPECT_FALSE(seat->gameObject()->activeSelf());
        EXPECT_FALSE(seat->enabled());
        EXPECT_FLOAT_EQ(body->mass, 2.5f);
        EXPECT_EQ(body->tint, Color::FromBytes(255, 128, 0));
        EXPECT_NEAR(clone->transform().position().x, 1.f, 1e-6f);
        EXPECT_NEAR(clone->transform().eulerAngles().z, 90.f, 1e-3f);
        EXPECT_FLOAT_EQ(clone->transform().localScale().x, -1.f);
        // The probe notes during Awake whether its references were set, so they must be redirected
        // before any clone wakes.
        EXPECT_TRUE(At<AwakeProbe>(clone, "")->sawReferences) << "Awake ran before references";
    }
    // One per clone; a third would mean that loading or cloning woke the template.
    EXPECT_EQ(AwakeProbe::awakes, 2);

    // Changing one clone must leave the other and the template at 10, which shows that field
    // values are not shared.
    At<TestPiece>(a, "Body")->hp = 99;
    EXPECT_EQ(At<TestPiece>(b, "Body")->hp, 10);
    EXPECT_EQ(At<TestPiece>(cartTemplate, "Body")->hp, 10);
    // The template's own references still point inside the template.
    EXPECT_EQ(At<TestPiece>(cartTemplate, "Body")->next.Get(),
              At<TestPiece>(cartTemplate, "Body/Seat"));
}

TEST_F(ContentTest, LiveObjectClonedAtAWorldPoseKeepsReferencesOutsideItself) {
    GameObject* world = engine.CreateGameObject("World");
    GameObject* holder = engine.CreateGameObject("Holder");
    holder->transform().SetPosition({1, 1, 0});
    GameObject* original = engine.CreateGameObject("Spawner");
    GameObject* arm = engine.CreateGameObject("Arm", &original->transform());
    auto* armPiece = arm->AddComponent<TestPiece>();
    auto* cart = original->AddComponent<TestCart>();
    // Covers the kinds of reference a clone must tell apart: into its own tree, null, to an object
    // outside, and to the component itself.
    cart->pieces = {armPiece, nullptr};
    cart->outside = world;
    armPiece->next = armPiece;

    // The position and rotation given are in world space, although a parent is passed too: under a
    // holder at (1,1,0) the clone still ends up at (5,0,0), not (6,1,0).
    GameObject* clone =
        Instantiate(original, Vec3(5, 0, 0), QuatFromEuler({0, 0, 30}), &holder->transform());
    auto* cloneCart = clone->GetComponent<TestCart>();
    auto* cloneArm = At<TestPiece>(clone, "Arm");
    ASSERT_TRUE(cloneCart && cloneArm);
    EXPECT_EQ(clone->transform().parent(), &holder->transform());
    EXPECT_NEAR(glm::distance(clone->transform().position(), Vec3(5, 0, 0)), 0.f, 1e-5f);
    EXPECT_NEAR(clone->transform().eulerAngles().z, 30.f, 1e-3f);
    EXPECT_EQ(cloneCart->outside.Get(), world);
    EXPECT_EQ(cloneCart->pieces[0].Get(), cloneArm);
    EXPECT_EQ(cloneCart->pieces[1].Get(), nullptr);
    EXPECT_EQ(cloneArm->next.Get(), cloneArm);

    // Cloned into itself: the clone copies the tree as it was, not the clone being made.
    GameObject* nested = Instantiate(original, &original->transform());
    // The original had one child, Arm, when cloning began, so the clone has one; the original then
    // has two, Arm and the clone. Copying children while the clone was already attached would pick
    // it up as well.
    EXPECT_EQ(nested->transform().childCount(), 1);
    EXPECT_EQ(original->transform().childCount(), 2);
    EXPECT_EQ(At<TestPiece>(nested, "Arm")->next.Get(), At<TestPiece>(nested, "Arm"));

    // With the original gone, a reference that still led into it could no longer equal the clone's
    // own arm.
    engine.Destroy(original);
    engine.Frame();
    EXPECT_EQ(cloneArm->next.Get(), cloneArm);
    EXPECT_EQ(cloneCart->pieces[0].Get(), cloneArm);
}

class Unlisted : public Component {};

// The unregistered component sits on a child, so anything already made for the root has to be
// removed again before the exception leaves.
TEST_F(ContentTest, CloningAnUnregisteredComponentThrowsAndLeavesNothing) {
    GameObject* original = engine.CreateGameObject("Odd");
    engine.CreateGameObject("Child", &original->transform())->AddComponent<Unlisted>();
    const size_t before = engine.objectCount();
    EXPECT_THROW(Instantiate(original), ContentError);
    EXPECT_EQ(engine.objectCount(), before);
}

TEST_F(ContentTest, ASavedTreeLoadsBackWithTheSameFields) {
    GameObject* clone = Instantiate(Resources::LoadTemplate("Prefabs/Cart"));
    ASSERT_NE(clone, nullptr);
    // Siblings that share a name: a reference to the second must still find the second.
    for (int hp : {21, 22}) {
        GameObject* wheel = engine.CreateGameObject("Wheel", &clone->transform());
        wheel->AddComponent<TestPiece>()->hp = hp;
    }
    auto* nose = At<TestPiece>(clone, "Nose");
    // Child 3 is the second "Wheel", with hp 22. A path made of names alone would lead to the
    // first one, with hp 21.
    nose->next = clone->transform().GetChild(3)->gameObject()->GetComponent<TestPiece>();
    nose->label = "nose \"quoted\"";
    // Values such as 0.1 and 1e-7 have no exact binary form, so the text must carry enough digits
    // to restore the same float; the checks below compare exactly.
    nose->offset = {0.1f, -2.75f, 1e-7f};
    nose->tint = {0.3f, 0.2f, 0.1f, 0.5f};
    clone->transform().SetLocalRotation(QuatFromEuler({10, 20, 33.3f}));
    clone->GetComponent<TestCart>()->outside = engine.CreateGameObject("Elsewhere");

    const nlohmann::json saved = SaveTree(clone);
    const nlohmann::json& cartFields = saved["components"][0]["fields"];
    // A reference to a template is saved by its resource path, not as a copy of the template's
    // contents.
    EXPECT_EQ(cartFields["coin"], nlohmann::json({{"template", "Prefabs/Coin"}}));
    EXPECT_TRUE(cartFields["outside"].is_null()) << "objects outside the tree are not saved";

    GameObject* loaded = ParseObject(engine, saved, "saved cart");
    // Saving the loaded tree again must give the same JSON, which also covers fields that are not
    // checked one by one below.
    EXPECT_EQ(SaveTree(loaded), saved);
    auto* loadedNose = At<TestPiece>(loaded, "Nose");
    ASSERT_NE(loadedNose, nullptr);
    ASSERT_NE(loadedNose->next.Get(), nullptr);
    EXPECT_EQ(loadedNose->next->hp, 22);
    // Makes sure the reference leads into the loaded tree and not back to the clone it was saved
    // from, which still exists.
    EXPECT_EQ(loadedNose->next->gameObject()->transform().parent(), &loaded->transform());
    EXPECT_EQ(loadedNose->label, nose->label);
    EXPECT_EQ(loadedNose->offset, nose->offset);
    EXPECT_EQ(loadedNose->tint, nose->tint);
    EXPECT_EQ(loaded->transform().localRotation(), clone->transform().localRotation());
    auto* loadedCart = At<TestCart>(loaded, "");
    EXPECT_EQ(loadedCart->coin.Get(), Resources::LoadTemplate("Prefabs/Coin"));
    EXPECT_EQ(loadedCart->pieces[0].Get(), At<TestPiece>(loaded, "Body"));
    EXPECT_EQ(loadedCart->self.Get(), loadedCart);
    EXPECT_FALSE(At<TestPiece>(loaded, "Body/Seat")->enabled());
}

// The template's coin field names the template itself, so the loader must recognise one still
// being loaded, or it would load it again without end.
TEST_F(ContentTest, ATemplateThatRefersToItselfLoadsOnce) {
    GameObject* loop = Resources::LoadTemplate("Loop");
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->GetComponent<TestCart>()->coin.Get(), loop);
}

// Each text in mentions must occur somewhere in the error message; the wording between them is
// left free.
struct BadFile {
    const char* file;
    std::vector<std::string> mentions;
};

TEST_F(ContentTest, BadFilesNameTheFileThePathAndTheField) {
    const BadFile cases[] = {
        {"Bad/NotJson.json", {"Bad/NotJson.json: not JSON", "line 3"}},
        {"Bad/MissingReference.json",
         {"Bad/MissingReference.json: Cart/Piece_3: components[0] TestPiece.next:",
          "no object at \"Piece_4\""}},
        {"Bad/UnknownType.json",
         {"Bad/UnknownType.json: Cart/Piece_3: components[1]:",
          "unregistered component type \"Wobbler\""}},
        {"Bad/WrongType.json",
         {"Bad/WrongType.json: Cart/Piece_3: components[1] TestPiece.hp:",
          "expected a whole number, got a string"}},
    };
    // Counts live objects and templates together, so a leftover of either kind shows.
    const size_t objectsBefore = engine.objectCount() + engine.templateCount();
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            // The full path says where to read; the short name is the one expected at the front of
            // the message.
            LoadTemplateFile(engine, std::string(MOSSVALE_TEST_DATA) + "/" + c.file, c.file);
            // Records a failure without leaving the loop, so the remaining cases are still tried.
            ADD_FAILURE() << "loaded without an error";
        } catch (const ContentError& e) {
            for (const std::string& m : c.mentions)
                EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what();
        }
        EXPECT_EQ(engine.objectCount() + engine.templateCount(), objectsBefore)
            << "a failed load leaves nothing behind";
        // Passing true includes inactive objects, so half of a failed tree cannot hide by being
        // inactive.
        EXPECT_EQ(engine.FindObjectOfType<TestPiece>(true), nullptr);
    }
}

struct BadNode {
    const char* json;
    const char* mention;
};

TEST_F(ContentTest, BadNodesSayWhatIsWrong) {
    // A reference reads "path:Type", with "." for the object itself. The first two cases differ in
    // whether the TestCart exists: absent, it cannot be found; present, it has the wrong type for
    // the field. A misspelt field name such as "hpp" is an error and is not skipped.
    const BadNode cases[] = {
        {R"({"name": "C", "components": [{"type": "TestPiece", "fields": {"next": ".:TestCart"}}]})",
         "C: components[0] TestPiece.next: \".\" has no TestCart component"},
        {R"({"name": "C", "components": [{"type": "TestCart"}, {"type": "TestPiece",
             "fields": {"next": ".:TestCart"}}]})",
         "C: components[1] TestPiece.next: \".:TestCart\" is a TestCart, not a TestPiece"},
        {R"({"name": "C", "components": [{"type": "TestPiece", "fields": {"next": 3}}]})",
         "C: components[0] TestPiece.next: expected a reference"},
        {R"({"name": "C", "components": [{"type": "TestPiece", "fields": {"hpp": 3}}]})",
         "C: components[0] TestPiece.hpp: no such field"},
        {R"({"name": "C", "children": [{"name": "D", "layer": 40}]})",
         "C/D: layer: expected a whole number from 0 to 31"},
        {R"({"name": "C", "transform": {"position": [1, 2]}})",
         "C: transform.position: expected a list of 3 numbers"},
    };
    for (const BadNode& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            ParseTemplate(engine, nlohmann::json::parse(c.json), "inline.json");
            ADD_FAILURE() << "loaded without an error";
        } catch (const ContentError& e) {
            // Joins the source name directly to the mention, so the object path has to start right
            // after it and must be complete: the layer error belongs to "C/D", not "D".
            EXPECT_NE(std::string(e.what()).find(std::string("inline.json: ") + c.mention),
                      std::string::npos)
                << e.what();
        }
    }
}

}  // namespace
}  // namespace mv
