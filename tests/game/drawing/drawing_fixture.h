/*
 * Gives each test its own engine in memory, plus helpers that assemble pieces, carts and a Draw
 * component in code. SetUp has to finish before any helper is used, since they all create objects
 * through `engine`. The usual path is MakeCart, then MakeDraw on that cart, then a stroke put
 * straight onto the line and finalised, with Frames to let the physics act on the result. The raw
 * pointers kept here belong to the engine and must not be used after TearDown.
 */
#pragma once
// A headless world for the drawing tests: physics, tweens and the game's layer table, a match
// controller that never starts (so nothing builds a level behind the test's back), and small
// carts made in code.

#include "engine/core/engine.h"
#include "engine/data/resources.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_types.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"
#include "game/drawing/cart.h"
#include "game/drawing/draw.h"
#include "game/drawing/drawing_types.h"
#include "game/drawing/piece.h"
#include "game/flow/game_controller.h"
#include "game/game_setup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace mv::testing {

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::Install(MakeMemoryPreferences());
        Resources::SetRoot(MOSSVALE_SOURCE_ASSETS);
        RegisterGameTypes();
        RegisterPhysicsTypes();
        RegisterRenderTypes();
        RegisterDrawingTypes();
        engine = std::make_unique<Engine>();
        std::string error;
        // A fatal failure here leaves SetUp at once and the test body is skipped, so no test runs
        // with `gc` or `tutorial` still null.
        ASSERT_TRUE(Physics2D::LoadSettingsFile(
            std::string(MOSSVALE_SOURCE_ASSETS) + "/ProjectSettings/physics.json", error))
            << error;
        engine->AddSystem<PhysicsSystem>(*engine);
        engine->AddSystem<TweenSystem>();
        // Made disabled so its start-up never runs: it only answers Instance() and its fields.
        GameObject* g = engine->CreateGameObject("GameController");
        gc = g->AddComponent<GameController>();
        gc->SetEnabled(false);
        tutorial = engine->CreateGameObject("Tutorial");
        gc->tutorialObject = tutorial;
    }
    void TearDown() override {
        // Members are destroyed in reverse order, so `logs` would go before `engine`. Resetting
        // here ends the world while the log capture is still listening.
        engine.reset();
    }

    // A piece with a body and a circle collider as a direct child of `cart` (or a root).
    Piece* MakePiece(const std::string& name, Vec3 pos, Cart* cart = nullptr, int layer = 9) {
        // The object stays suspended until FinishCreation, so layer, position, body and collider
        // are all in place before the piece is completed.
        GameObject* g = engine->CreateSuspended(name, cart ? &cart->transform() : nullptr);
        g->layer = layer;
        g->transform().SetPosition(pos);
        g->AddComponent<Rigidbody2D>();
        g->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
        Piece* p = g->AddComponent<Piece>();
        engine->FinishCreation(g);
        return p;
    }

    // A seat at (0, 1), wheels at (-1.3, 0.5) and (1.3, 0.5), and a drawn-piece template.
    Cart* MakeCart(const std::string& name = "Cart") {
        GameObject* root = engine->CreateGameObject(name);
        root->layer = 9;
        Cart* cart = root->AddComponent<Cart>();
        cart->seat = MakePiece("Seat", {0.f, 1.f, 0.f}, cart);
        cart->wheels = {MakePiece("WheelBack", {-1.3f, 0.5f, 0.f}, cart),
                        MakePiece("WheelFront", {1.3f, 0.5f, 0.f}, cart)};
        // The template is made once and shared by later carts of the same test. Setting
        // `pieceTemplate` to null first makes the next cart get a new one.
        if (!pieceTemplate) {
            GameObject* t = engine->CreateTemplate("DrawnPiece");
            t->layer = 9;
            t->AddComponent<Rigidbody2D>();
            t->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
            pieceTemplate = t->AddComponent<Piece>();
        }
        cart->pieceReferences = {pieceTemplate};
        return cart;
    }

    Draw* MakeDraw(Cart* cart) {
        GameObject* g = engine->CreateGameObject("Draw");
        Draw* d = g->AddComponent<Draw>();
        d->line = g->AddComponent<LineRenderer>();
        d->cursor = engine->CreateGameObject("Cursor");
        GameObject* pot = engine->CreateGameObject("InkPot");
        d->inkPot = pot->AddComponent<Slider>();
        inkText = engine->CreateGameObject("InkText", &pot->transform())->AddComponent<Text>();
        outInkText = engine->CreateGameObject("OutInkText", &pot->transform());
        d->cart = cart;
        // Init comes last, when the line, cursor, ink pot and cart are set. The two texts are not
        // handed to Draw; they are only children of the pot.
        d->Init();
        return d;
    }

    // The stroke's points as the line would hold them after sampling, then the release.
    void Stroke(Draw& d, std::initializer_list<Vec3> points) {
        d.line->SetPositions(points);
        d.FinalizeDraw();
    }
    // Samples a segment every `step` units, starting at `from`. `to` is included only if the
    // length is a multiple of the step: length 3 with step 0.25 gives 13 points, but length 1 with
    // step 0.4 stops at 0.8. The step must be positive or the loop does not end.
    static std::vector<Vec3> Straight(Vec3 from, Vec3 to, float step) {
        std::vector<Vec3> out;
        const float len = glm::distance(from, to);
        // Without this, the first pass would divide 0 by 0 and return a NaN point.
        if (len == 0.f) return {from};
        // The small margin keeps the last point when repeated float additions land just above the
        // length.
        for (float s = 0.f; s <= len + 1e-4f; s += step)
            out.push_back(from + (to - from) * (s / len));
        return out;
    }
    void StrokeOf(Draw& d, const std::vector<Vec3>& points) {
        d.line->SetPositions(points);
        d.FinalizeDraw();
    }

    void Frames(int n) { engine->RunFrames(n); }
    // Looks one way only: a joint counts if it sits on `a` and connects to the body of `b`. Joints
    // being destroyed are skipped, as they can still be listed on the object.
    static bool JoinedTo(const Piece& a, const Piece& b) {
        for (const FixedJoint2D* j : a.gameObject()->GetComponents<FixedJoint2D>())
            if (!j->isDestroying() && j->connectedBody() == b.rb.Get()) return true;
        return false;
    }
    // Counts the joints this piece owns, not those other pieces have made to it.
    static int LiveJoints(const Piece& p) {
        int n = 0;
        for (const FixedJoint2D* j : p.gameObject()->GetComponents<FixedJoint2D>())
            n += !j->isDestroying();
        return n;
    }

    std::unique_ptr<Engine> engine;
    GameController* gc = nullptr;
    GameObject* tutorial = nullptr;
    Piece* pieceTemplate = nullptr;
    Text* inkText = nullptr;
    GameObject* outInkText = nullptr;
    log::Capture logs;
};

}  // namespace mv::testing
