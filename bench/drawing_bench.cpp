// Cutting a full-ink stroke into pieces, and recounting the link marks of a busy drawing.
#include "engine/core/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/line_renderer.h"
#include "engine/tween/tween_system.h"
#include "game/drawing/cart.h"
#include "game/drawing/draw.h"
#include "game/drawing/piece.h"
#include "game/game_setup.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace mv;

// Times two drawing operations on a cart in a real engine: finalising one stroke that uses all the
// ink, and checking joints after three overlapping strokes. World owns the engine and a piece
// template; NewCart builds the cart and its Draw component, and Stroke puts a generated serpentine
// straight into the line before finalising it. NewCart has to run before the first Stroke, since
// until then there is no Draw to use.
constexpr float kFullInkAtLevel13 = 20.f + 2.f * 12.f;  // 44 units of line

// A serpentine of rows 4 wide and 0.9 apart, sampled every drawStep along its length: every
// row passes within reach of the one before, as a scribbled frame does.
std::vector<Vec3> Serpentine(float length, float y0) {
    // Two corners per row, with direction alternating, so segments are 4 long across and 0.9 long
    // upwards. Forty rows are ample: 44 units of line end just after the ninth, as 9 × 4 + 8 × 0.9
    // = 43.2.
    std::vector<Vec3> corners;
    for (int row = 0; row < 40; ++row) {
        const float y = y0 + 0.9f * static_cast<float>(row);
        const float a = row % 2 ? 2.f : -2.f;
        corners.push_back({a, y, -2.f});
        corners.push_back({-a, y, -2.f});
    }
    std::vector<Vec3> out{corners[0]};
    float along = 0.f;  // distance into the current segment
    for (size_t i = 1; i < corners.size() && Draw::drawStep * out.size() <= length; ++i) {
        const Vec3 from = corners[i - 1], to = corners[i];
        const float seg = glm::distance(from, to);
        for (along += Draw::drawStep; along <= seg; along += Draw::drawStep) {
            out.push_back(from + (to - from) * (along / seg));
            // Point n lies (n - 1) steps along the line, so stopping here keeps the last point
            // within length.
            if (Draw::drawStep * out.size() > length) return out;
        }
        // Carries the spacing round the corner. With a step of 0.3, for example, a row of 4 is
        // left at 4.2; this gives -0.1, and the next loop starts by adding 0.3, so its first point
        // is 0.2 up the rise.
        along -= seg + Draw::drawStep;
    }
    return out;
}

// Creation is finished only after the position, body, collider and Piece are all in place.
Piece* MakePiece(Engine& e, const char* name, Vec3 pos, Transform* parent) {
    GameObject* g = e.CreateSuspended(name, parent);
    g->transform().SetPosition(pos);
    g->AddComponent<Rigidbody2D>();
    g->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
    Piece* p = g->AddComponent<Piece>();
    e.FinishCreation(g);
    return p;
}

struct World {
    World() {
        RegisterGameTypes();
        engine.AddSystem<PhysicsSystem>(engine);
        engine.AddSystem<TweenSystem>();
        GameObject* t = engine.CreateTemplate("DrawnPiece");
        t->AddComponent<Rigidbody2D>();
        t->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
        pieceTemplate = t->AddComponent<Piece>();
    }
    // A fresh cart with a seat, two wheels and a lance, and the drawing component on it.
    void NewCart() {
        // Both pointers are null on the first call. Later, the old cart and drawing go before the
        // new ones are made, with a frame run in between.
        if (cartObject) engine.Destroy(cartObject);
        if (drawObject) engine.Destroy(drawObject);
        engine.Frame();
        cartObject = engine.CreateGameObject("Cart");
        Cart* cart = cartObject->AddComponent<Cart>();
        cart->seat = MakePiece(engine, "Seat", {0.f, 1.f, 0.f}, &cartObject->transform());
        cart->wheels = {
            MakePiece(engine, "WheelBack", {-1.3f, 0.5f, 0.f}, &cartObject->transform()),
            MakePiece(engine, "WheelFront", {1.3f, 0.5f, 0.f}, &cartObject->transform())};
        cart->weapons = {MakePiece(engine, "Lance", {1.4f, 1.7f, 0.f}, &cartObject->transform())};
        cart->pieceReferences = {pieceTemplate};
        drawObject = engine.CreateGameObject("Draw");
        draw = drawObject->AddComponent<Draw>();
        draw->line = drawObject->AddComponent<LineRenderer>();
        draw->cart = cart;
        draw->inkStart = kFullInkAtLevel13;
        // Comes last, once the line, cart and ink are set.
        draw->Init();
    }
    void Stroke(float y0) {
        draw->line->SetPositions(Serpentine(kFullInkAtLevel13, y0));
        draw->FinalizeDraw();
    }

    // The engine is held by value, while the pointers below are plain references to objects made
    // through it; NewCart replaces the cart and draw ones, so don't keep copies across it.
    Engine engine;
    Piece* pieceTemplate = nullptr;
    GameObject* cartObject = nullptr;
    GameObject* drawObject = nullptr;
    Draw* draw = nullptr;
};

void BM_FinalizeDrawFullInkStroke(benchmark::State& state) {
    World w;
    size_t pieces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each timed stroke starts from an equally bare cart, so earlier strokes' pieces don't add
        // to its cost.
        w.NewCart();
        state.ResumeTiming();
        w.Stroke(0.f);
        pieces = w.draw->cart->pieces.size();
    }
    state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_FinalizeDrawFullInkStroke)->Unit(benchmark::kMicrosecond);

void BM_CheckJointsAfterThreeStrokes(benchmark::State& state) {
    World w;
    w.NewCart();
    // The second stroke's rows fall midway between the first's; the third, raised by one full row
    // spacing, starts on the first's second row.
    for (float y0 : {0.f, 0.45f, 0.9f}) w.Stroke(y0);
    w.engine.RunFrames(30);  // every piece shown, so every piece is visited
    // No frame runs between these calls, so the engine does not step the drawing while it is
    // measured.
    for (auto _ : state) w.draw->CheckJoints();
    state.counters["pieces"] = static_cast<double>(w.draw->cart->pieces.size());
}
BENCHMARK(BM_CheckJointsAfterThreeStrokes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
