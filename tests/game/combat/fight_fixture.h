#pragma once
// A headless engine with a match controller whose state the test sets, and small carts built in
// code: a root with Cart, a seat piece with a Rider, wheel pieces, all without gravity unless
// asked, so forces and rules can be read off one step at a time.

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/render/camera.h"
#include "game/camera/camera_types.h"
#include "game/combat/combat_types.h"
#include "game/combat/enemy_controller.h"
#include "game/combat/player_controller.h"
#include "game/combat/rider.h"
#include "game/drawing/cart.h"
#include "game/drawing/drawing_types.h"
#include "game/drawing/piece.h"
#include "game/flow/ab_test_manager.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"
#include "game/game_setup.h"
#include "services/analytics/recording_analytics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mv::test {

struct TestCart {
    Cart* cart = nullptr;
    Piece* seat = nullptr;
    std::vector<Piece*> wheels;  // in the order given
    GameObject* root() const { return cart->gameObject(); }
};

class FightFixture : public ::testing::Test {
protected:
    explicit FightFixture(const std::string& cohort = {}) {
        PlayerPrefs::Install(MakeMemoryPreferences());
        analytics = &InstallRecordingAnalytics(cohort);
        InputFeed::SetScreenSize(540, 960);
        AddGameSystems(engine);
        RegisterDrawingTypes();
        RegisterCombatTypes();
        RegisterCameraTypes();
    }

    // The controller's start-up runs in an empty scene; the test sets the state afterwards.
    GameController* MakeController() {
        GameObject* ab = engine.CreateGameObject("ABTestManager");
        ab->AddComponent<ABTestManager>();
        gc = engine.CreateGameObject("GameController")->AddComponent<GameController>();
        engine.Frame();
        lm = engine.CreateGameObject("LevelManager")->AddComponent<LevelManager>();
        gc->levelManager = lm;
        return gc;
    }
    void SetState(GameController::States s) { gc->State = s; }

    // Wheels at the given x offsets from the root, seat at (0, 1). Bodies float (no gravity)
    // and sit far enough apart not to touch.
    TestCart MakeCart(const std::string& name, Vec3 at, const std::vector<float>& wheelX,
                      int layer = 9) {
        TestCart t;
        GameObject* root = engine.CreateGameObject(name);
        root->transform().SetPosition(at);
        t.cart = root->AddComponent<Cart>();
        t.seat = AddPiece(root, "Seat", {0.f, 1.f}, layer);
        t.cart->seat = t.seat;
        for (size_t i = 0; i < wheelX.size(); ++i) {
            Piece* w = AddPiece(root, "Wheel" + std::to_string(i), {wheelX[i], -1.f}, layer);
            t.cart->wheels.emplace_back(w);
            t.wheels.push_back(w);
        }
        return t;
    }

    Piece* AddPiece(GameObject* root, const std::string& name, Vec2 local, int layer) {
        GameObject* g = engine.CreateGameObject(name, &root->transform());
        g->layer = layer;
        g->transform().SetLocalPosition({local.x, local.y, 0.f});
        auto* rb = g->AddComponent<Rigidbody2D>();
        rb->SetGravityScale(0.f);
        rb->SetAngularDrag(0.f);
        g->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
        return g->AddComponent<Piece>();
    }

    Vec2 Velocity(const Piece* p) const { return p->GetComponent<Rigidbody2D>()->velocity(); }

    void Frames(int n) { engine.RunFrames(n); }
    void Seconds(float s) { engine.RunFrames(static_cast<int64_t>(s * 60.f + 0.5f)); }

    Engine engine;
    RecordingAnalytics* analytics = nullptr;
    GameController* gc = nullptr;
    LevelManager* lm = nullptr;
    log::Capture logs;
};

}  // namespace mv::test
