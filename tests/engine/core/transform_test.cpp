/*
 * Checks how positions, rotations and scales combine along a chain of parents, and how objects are
 * found by name. Expected values are worked out by hand or recomputed from local matrices, then
 * compared within a small tolerance. Each test builds its own engine and hierarchy, so nothing
 * carries over between tests.
 */
#include "engine/core/engine.h"

#include <gtest/gtest.h>

#include <functional>

namespace mv {
namespace {

// Compares axis by axis, so a failure shows which one is off. The tolerance absorbs the float
// error of rotations by 90 degrees.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, WorldAndLocalBothWaysUnderRotatedScaledParent) {
    Engine e;
    Transform& parent = e.CreateGameObject("p")->transform();
    parent.SetPosition({1, 2, 0});
    parent.SetEulerAngles({0, 0, 90});
    parent.SetLocalScale({2, 2, 1});
    Transform& child = e.CreateGameObject("c", &parent)->transform();
    child.SetLocalPosition({1, 0, 0});
    // Scale, then turn, then move: (1,0,0) becomes (2,0,0), then (0,2,0), then (1,4,0) with the
    // parent at (1,2,0).
    ExpectNear(child.position(), {1, 4, 0});  // 2 units along the parent's right (world up)
    child.SetPosition({-1, 2, 0});
    // The same steps undone: minus the parent's position gives (-2,0,0), turned back by 90 degrees
    // (0,2,0), divided by the scale of 2 (0,1,0).
    ExpectNear(child.localPosition(), {0, 1, 0});
    ExpectNear(child.InverseTransformPoint(child.position()), {0, 0, 0});
}

// World poses are kept between questions: after every kind of change above or at an object, the
// answer must be the one worked out from the local poses afresh.
TEST(Transform, KeptWorldPosesFollowEveryChangeUpTheChain) {
    Engine e;
    GameObject* root = e.CreateGameObject("root");
    GameObject* mid = e.CreateGameObject("mid", &root->transform());
    GameObject* leaf = e.CreateGameObject("leaf", &mid->transform());
    GameObject* other = e.CreateGameObject("other");
    other->transform().SetLocalPosition({0, 5, 0});
    mid->transform().SetLocalPosition({1, 0, 0});
    leaf->transform().SetLocalPosition({0, 2, 0});
    // Multiplies local matrices from the object up to its root, each parent on the left, without
    // asking for any world pose. The fourth column of the result is the translation.
    const auto afresh = [](const Transform& t) {
        Mat4 m(1.f);
        for (const Transform* at = &t; at; at = at->parent()) m = at->localMatrix() * m;
        return Vec3(m[3]);
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"root moved",
         [&] {
             root->transform().SetLocalPosition({3, 0, 0});
         }},
        {"root turned",
         [&] {
             root->transform().SetLocalEulerAngles({0, 0, 90});
         }},
        {"middle scaled",
         [&] {
             mid->transform().SetLocalScale({2, -1, 1});
         }},
        {"leaf moved in the world",
         [&] {
             leaf->transform().SetPosition({4, 4, 0});
         }},
        {"middle moved to another parent",
         [&] { mid->transform().SetParent(&other->transform(), false); }},
        {"leaf made a root", [&] { leaf->transform().SetParent(nullptr); }},
        {"leaf under a new parent made where an old one was",
         [&] {
             // The leaf became a root in the case before, so it does not go down with mid. The new
             // object may get the freed one's address, which would expose a kept pose that is
             // recognised by its parent's address alone.
             e.DestroyImmediate(mid);
             GameObject* fresh = e.CreateGameObject("fresh", &root->transform());
             fresh->transform().SetLocalPosition({-7, 1, 0});
             leaf = e.CreateGameObject("leaf", &fresh->transform());
             leaf->transform().SetLocalPosition({0, 2, 0});
             // The loop reads leaf and mid after each change, so both must be pointed at living
             // objects.
             mid = fresh;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (void)leaf->transform().position();  // asked before the change, so a pose is kept
        c.change();
        ExpectNear(leaf->transform().position(), afresh(leaf->transform()));
        ExpectNear(mid->transform().position(), afresh(mid->transform()));
    }
}

TEST(Transform, NegativeScaleMirrorsPointsButNotDirections) {
    Engine e;
    Transform& cart = e.CreateGameObject("cart")->transform();
    cart.SetLocalScale({-1, 1, 1});
    Transform& piece = e.CreateGameObject("piece", &cart)->transform();
    piece.SetLocalPosition({2, 1, 0});
    // The parent's scale of -1 turns x = 2 into -2, while right() below keeps pointing along +x.
    ExpectNear(piece.position(), {-2, 1, 0});
    ExpectNear(piece.lossyScale(), {-1, 1, 1});
    ExpectNear(piece.right(), {1, 0, 0});  // the rotation alone says where right is
}

TEST(Transform, ReparentKeepsWorldPoseUnlessAskedNotTo) {
    Engine e;
    Transform& a = e.CreateGameObject("a")->transform();
    a.SetPosition({5, 0, 0});
    Transform& b = e.CreateGameObject("b")->transform();
    b.SetPosition({1, 1, 0});
    // By default the world pose stays and the local one is recomputed: (1,1,0) - (5,0,0) =
    // (-4,1,0).
    b.SetParent(&a);
    ExpectNear(b.position(), {1, 1, 0});
    ExpectNear(b.localPosition(), {-4, 1, 0});
    Transform& c = e.CreateGameObject("c")->transform();
    c.SetPosition({1, 1, 0});
    // With false the local pose (1,1,0) stays instead, so the world position shifts by the
    // parent's to (6,1,0).
    c.SetParent(&a, false);
    ExpectNear(c.position(), {6, 1, 0});
}

TEST(Transform, FindByNameAndPath) {
    Engine e;
    auto* canvas = e.CreateGameObject("Canvas");
    auto* layer = e.CreateGameObject("WinLayer", &canvas->transform());
    auto* panel = e.CreateGameObject("CoinsPanel", &layer->transform());
    auto* caption = e.CreateGameObject("CoinsCaption", &panel->transform());
    EXPECT_EQ(layer->transform().Find("CoinsPanel/CoinsCaption"), &caption->transform());
    EXPECT_EQ(layer->transform().Find("CoinsCaption"), nullptr) << "names are direct children";
    EXPECT_EQ(e.Find("Canvas/WinLayer/CoinsPanel"), panel);
    // The engine's Find accepts a bare name at any depth, unlike Transform::Find, which goes down
    // from the object one child name per path part.
    EXPECT_EQ(e.Find("CoinsCaption"), caption);
    // Deactivates only an ancestor; the caption's own flag is untouched, yet Find must skip it.
    layer->SetActive(false);
    EXPECT_EQ(e.Find("CoinsCaption"), nullptr) << "only active objects are found";
}

}  // namespace
}  // namespace mv
