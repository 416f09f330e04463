// Fixed joints: rigid groups, joints made and destroyed at run time, and long random runs.
#include "engine/core/game_object.h"
#include "tests/engine/physics/physics_fixture.h"

#include <cmath>
#include <random>

namespace mv::testing {
namespace {

using JointsTest = PhysicsTest;

// The pose of b seen from a: position in a's frame and the angle between them.
Vec3 Relative(const Rigidbody2D* a, const Rigidbody2D* b) {
    const Vec3 p = a->transform().InverseTransformPoint(b->transform().position());
    return {p.x, p.y, b->rotation() - a->rotation()};
}

TEST_F(JointsTest, JoinedBodiesMoveAsOneWithoutPushingEachOtherApart) {
    StaticBox("ground", {0.f, -0.5f}, {40.f, 1.f});
    Rigidbody2D* a = Box("a", {0.f, 3.f}, {1.f, 1.f}, 1.f);
    Rigidbody2D* b = Box("b", {0.6f, 3.3f}, {1.f, 1.f}, 1.f);  // overlapping
    Join(a, b);
    a->SetVelocity({4.f, 0.f});
    a->SetAngularVelocity(200.f);
    Steps(1);
    const Vec3 held = Relative(a, b);
    EXPECT_EQ(a->groupSize(), 2);
    for (int i = 0; i < 10; ++i) {
        Steps(15);  // tumbling onto the ground and sliding
        const Vec3 now = Relative(a, b);
        EXPECT_NEAR(now.x, held.x, 1e-4f);
        EXPECT_NEAR(now.y, held.y, 1e-4f);
        EXPECT_NEAR(std::remainder(now.z - held.z, 360.f), 0.f, 1e-2f);
    }
    EXPECT_LT(Pos(a).y, 2.f);  // it did land
}

TEST_F(JointsTest, JoinedAtRunTimeTheyShareTheirMomentum) {
    Rigidbody2D* a = Box("a", {0.f, 0.f});
    Rigidbody2D* b = Box("b", {1.f, 0.f});
    a->SetVelocity({2.f, 0.f});
    Steps(1);
    Join(b, a);
    Steps(1);
    EXPECT_NEAR(a->velocity().x, 1.f, 1e-4f);
    EXPECT_NEAR(b->velocity().x, 1.f, 1e-4f);
    EXPECT_NEAR(a->angularVelocity(), 0.f, 1e-3f);
}

TEST_F(JointsTest, DestroyingAJointFreesThePairAtTheNextStep) {
    Rigidbody2D* anchor = Box("anchor", {0.f, 0.f});
    anchor->SetIsKinematic(true);
    Rigidbody2D* piece = Box("piece", {1.f, 0.f}, {1.f, 1.f}, 1.f);
    FixedJoint2D* joint = Join(piece, anchor);
    Steps(20);
    EXPECT_TRUE(joint->isHolding());
    EXPECT_EQ(Pos(piece), Vec2(1.f, 0.f));  // held by a kinematic body, it does not sag

    engine->Destroy(joint);  // takes effect in the next step of this same frame already
    Steps(1);
    EXPECT_EQ(piece->groupSize(), 1);
    EXPECT_NEAR(piece->velocity().y, -9.81f * 0.02f, 1e-4f);
    EXPECT_EQ(Pos(anchor), Vec2(0.f, 0.f));
}

TEST_F(JointsTest, ForceAtOnePieceTurnsTheWholeGroup) {
    Rigidbody2D* left = Box("left", {-1.f, 0.f});
    Rigidbody2D* right = Box("right", {1.f, 0.f});
    Join(left, right);
    Steps(1);
    right->AddForce({0.f, 50.f});
    Steps(1);
    EXPECT_GT(left->angularVelocity(), 0.f);  // counter-clockwise
    EXPECT_NEAR(left->angularVelocity(), right->angularVelocity(), 1e-5f);
    // Each piece moves with the group at its own place: the pushed end rises faster.
    EXPECT_GT(right->velocity().y, left->velocity().y);
    const float w = right->angularVelocity() * kDeg2Rad;
    EXPECT_NEAR(right->velocity().y - left->velocity().y, w * 2.f, 1e-4f);
}

TEST_F(JointsTest, KinematicMemberHoldsAWholeCantileverRigid) {
    std::vector<Rigidbody2D*> links;
    for (int i = 0; i < 20; ++i) {
        links.push_back(Box("link" + std::to_string(i), {0.55f * i, 0.f}, {0.5f, 0.2f}, 1.f));
        if (i > 0) Join(links[i], links[i - 1]);
    }
    links[0]->SetIsKinematic(true);
    Steps(100);
    EXPECT_NEAR(Pos(links.back()).y, 0.f, 1e-4f);
    EXPECT_EQ(links.back()->groupSize(), 20);
}

TEST_F(JointsTest, KinematicDrawingBecomesOneDynamicBodyInItsPose) {
    // Drawn pieces are kinematic and joined while drawing, then made dynamic one by one.
    std::vector<Rigidbody2D*> pieces;
    for (int i = 0; i < 8; ++i) {
        std::string name = "p";  // not "p" + to_string: GCC 12 -O3 warns falsely on it
        name += std::to_string(i);
        pieces.push_back(Box(name, {0.55f * i, 0.3f * i}, {0.5f, 0.5f}, 1.f));
        pieces.back()->SetIsKinematic(true);
        if (i > 0) Join(pieces[i], pieces[i - 1]);
    }
    Steps(10);
    EXPECT_NEAR(Pos(pieces[7]).x, 3.85f, 1e-5f);
    EXPECT_NEAR(Pos(pieces[7]).y, 2.1f, 1e-5f);
    for (Rigidbody2D* p : pieces) p->SetIsKinematic(false);
    Steps(1);
    EXPECT_EQ(pieces[0]->groupSize(), 8);
    const Vec3 held = Relative(pieces[0], pieces[7]);
    Steps(25);
    EXPECT_LT(pieces[0]->velocity().y, -1.f);
    const Vec3 now = Relative(pieces[0], pieces[7]);
    EXPECT_NEAR(now.x, held.x, 1e-4f);
    EXPECT_NEAR(now.y, held.y, 1e-4f);
}

TEST_F(JointsTest, PieceThatDropsItsJointsBreaksOutAndTheRestSplits) {
    Rigidbody2D* a = Box("a", {0.f, 0.f}, {0.5f, 0.5f}, 1.f);
    Rigidbody2D* b = Box("b", {0.55f, 0.f}, {0.5f, 0.5f}, 1.f);
    Rigidbody2D* c = Box("c", {1.1f, 0.f}, {0.5f, 0.5f}, 1.f);
    Join(b, a);
    Join(c, b);
    Steps(1);
    EXPECT_EQ(a->groupSize(), 3);
    // b breaks: its own joints go, and so do the joints that others hold to it.
    for (FixedJoint2D* j : b->gameObject()->GetComponents<FixedJoint2D>()) engine->Destroy(j);
    for (FixedJoint2D* j : c->gameObject()->GetComponents<FixedJoint2D>())
        if (j->connectedBody() == b) engine->Destroy(j);
    Steps(1);
    EXPECT_EQ(a->groupSize(), 1);
    EXPECT_EQ(b->groupSize(), 1);
    EXPECT_EQ(c->groupSize(), 1);

    // Deactivating the middle of a chain splits it too.
    Join(b, a);
    Join(c, b);
    Steps(1);
    EXPECT_EQ(a->groupSize(), 3);
    b->gameObject()->SetActive(false);
    Steps(1);
    EXPECT_EQ(a->groupSize(), 1);
    EXPECT_EQ(c->groupSize(), 1);
    EXPECT_FALSE(b->inWorld());
}

// A cart as drawn: a frame of boxes, each joined to its predecessor and some to the piece three
// back, with two round wheels.
std::vector<Rigidbody2D*> BuildCart(PhysicsTest& t, Engine& engine, float x, int pieces,
                                    int layer) {
    GameObject* root = engine.CreateGameObject("cart");
    root->transform().SetPosition(Vec3(x, 2.f, 0.f));
    std::vector<Rigidbody2D*> out;
    auto add = [&](GameObject* g) {
        g->transform().SetParent(&root->transform(), false);
        g->layer = layer;
        out.push_back(g->AddComponent<Rigidbody2D>());
    };
    for (int i = 0; i < pieces; ++i) {
        GameObject* g = engine.CreateGameObject("piece");
        const float u = 0.55f * (i % 20), v = 0.55f * (i / 20);
        g->transform().SetLocalPosition(Vec3(u, v, 0.f));
        g->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
        add(g);
    }
    for (int w = 0; w < 2; ++w) {
        GameObject* g = engine.CreateGameObject("wheel");
        g->transform().SetLocalPosition(Vec3(w * 10.f, -0.6f, 0.f));
        g->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
        add(g);
    }
    auto join = [](Rigidbody2D* a, Rigidbody2D* b) {
        a->gameObject()->AddComponent<FixedJoint2D>()->SetConnectedBody(b);
    };
    for (int i = 1; i < pieces; ++i) {
        join(out[i], out[i - 1]);
        if (i >= 3 && i % 2 == 0) join(out[i], out[i - 3]);
    }
    join(out[pieces], out[0]);
    join(out[pieces + 1], out[19]);
    (void)t;
    return out;
}

TEST_F(JointsTest, LongRandomRunOfTwoCartsStaysFinite) {
    StaticBox("ground", {0.f, -0.5f}, {200.f, 1.f});
    auto left = BuildCart(*this, *engine, -15.f, 60, 9);
    auto right = BuildCart(*this, *engine, 5.f, 60, 10);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> impulse(-40.f, 40.f);
    std::uniform_int_distribution<size_t> pick(0, left.size() - 1);
    bool finite = true;
    for (int step = 0; step < 5000 && finite; ++step) {
        for (auto* cart : {&left, &right}) {
            (*cart)[pick(rng)]->AddForce({impulse(rng), impulse(rng)}, ForceMode2D::Impulse);
            (*cart)[cart->size() - 1]->AddForce({cart == &left ? 30.f : -30.f, 0.f});
        }
        if (step == 2500)  // break one cart in two halfway
            for (FixedJoint2D* j : left[30]->gameObject()->GetComponents<FixedJoint2D>())
                engine->Destroy(j);
        Steps(1);
        for (auto* cart : {&left, &right})
            for (Rigidbody2D* rb : *cart) {
                const Vec2 p = Pos(rb), v = rb->velocity();
                finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(v.x) &&
                         std::isfinite(v.y) && std::isfinite(rb->rotation());
            }
    }
    EXPECT_TRUE(finite);
}

}  // namespace
}  // namespace mv::testing
