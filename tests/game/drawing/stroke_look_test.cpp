// How a stroke looks once drawn: its pieces are the line made solid, and linking a built-in part
// snaps.
#include "drawing_fixture.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/drawing/draw.h"

#include <gtest/gtest.h>

namespace mv::testing {
namespace {

using StrokeLook = DrawingTest;

TEST_F(StrokeLook, PiecesAfterTheFirstStretchBackToTheOneBefore) {
    // A drawn-piece template with a round body, as the game's has.
    pieceTemplate = nullptr;
    Cart* cart = MakeCart();
    GameObject* t = pieceTemplate->gameObject();
    GameObject* body = engine->CreateGameObject("Body", &t->transform());
    body->transform().SetLocalScale(Vec3(0.46f));
    body->AddComponent<MeshRenderer>()->mesh = "sphere";
    pieceTemplate->body = body;
    Draw* d = MakeDraw(cart);

    // An L: along x, then up.
    std::vector<Vec3> pts = Straight({0.f, 5.f, -2.f}, {3.f, 5.f, -2.f}, 0.25f);
    for (const Vec3& p : Straight({3.f, 5.f, -2.f}, {3.f, 7.f, -2.f}, 0.25f)) pts.push_back(p);
    StrokeOf(*d, pts);
    ASSERT_GE(cart->pieces.size(), 5u);
    for (size_t i = 0; i < cart->pieces.size(); ++i) {
        SCOPED_TRACE(i);
        const Piece& p = *cart->pieces[i];
        ASSERT_TRUE(p.body);
        const Transform& b = p.body->transform();
        const std::string mesh = p.body->GetComponent<MeshRenderer>()->mesh;
        if (i == 0) {
            EXPECT_EQ(mesh, "sphere") << "the stroke starts round";
            continue;
        }
        const Vec3 from = cart->pieces[i - 1]->transform().position();
        const Vec3 to = p.transform().position();
        EXPECT_EQ(mesh, "cylinder");
        EXPECT_NEAR(glm::distance(b.position(), (from + to) * 0.5f), 0.f, 1e-3f);
        // The tube's axis runs along the stretch, and it is as wide as the body was.
        EXPECT_NEAR(std::abs(glm::dot(b.up(), glm::normalize(to - from))), 1.f, 1e-3f);
        EXPECT_NEAR(b.localScale().x, 0.46f, 1e-5f);
        EXPECT_GT(2.f * b.localScale().y, glm::distance(from, to)) << "overlaps its neighbour";
    }
}

TEST_F(StrokeLook, LinkingABuiltInPartSnapsOnceAndDrawnPiecesDoNot) {
    Cart* cart = MakeCart();
    Draw* d = MakeDraw(cart);
    GameObject* fx = engine->CreateGameObject("Snap");
    auto* snap = fx->AddComponent<ParticleSystem>();
    snap->playOnAwake = false;
    snap->loop = false;
    snap->Stop();
    d->snapEffect = snap;

    d->quickCheck(Vec2(0.f, 1.9f));
    EXPECT_TRUE(snap->isPlaying());
    EXPECT_NEAR(glm::distance(Vec2(fx->transform().position()), Vec2(0.f, 1.f)), 0.f, 1e-4f)
        << "the snap is where the seat is";

    snap->Stop();
    d->quickCheck(Vec2(0.f, 1.9f));
    EXPECT_FALSE(snap->isPlaying()) << "a part already linked does not snap again";

    Piece* drawn = MakePiece("Drawn", {5.f, 5.f, 0.f}, cart);
    cart->AddPiece(drawn);
    drawn->check = false;
    d->MarkLink(drawn, true);
    EXPECT_FALSE(snap->isPlaying()) << "only built-in parts snap";
}

}  // namespace
}  // namespace mv::testing
