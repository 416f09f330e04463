// The approach of a fight: two blueprint carts (their built-in parts held to the seat as a drawn
// frame would hold them) driving at each other at full throttle on the first arena. Reports the
// simulated seconds to contact and the closing speed there (the feel targets: 1-3 s, 5-25
// units/s), and the wall time that simulation costs.

#include "engine/core/engine.h"
#include "engine/data/instantiate.h"
#include "engine/data/resources.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/preferences.h"
#include "game/combat/enemy_controller.h"
#include "game/combat/player_controller.h"
#include "game/combat/rider.h"
#include "game/drawing/cart.h"
#include "game/drawing/piece.h"
#include "game/flow/ab_test_manager.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"
#include "game/game_setup.h"
#include "services/analytics/recording_analytics.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace mv;

const std::filesystem::path kAssets = MOSSVALE_SOURCE_ASSETS;

// Holds every wheel and weapon to the seat, as the drawn frame does at the fight start.
void HoldToSeat(Cart* cart) {
    auto hold = [&](const Ref<Piece>& p) {
        if (!p || p == cart->seat) return;
        p->gameObject()->AddComponent<FixedJoint2D>()->SetConnectedBody(
            cart->seat->GetComponent<Rigidbody2D>());
    };
    for (const auto& w : cart->wheels) hold(w);
    for (const auto& w : cart->weapons) hold(w);
}

void SetLayers(GameObject* root, int pieces, int parts) {
    for (Piece* p : root->GetComponentsInChildren<Piece>(true)) p->gameObject()->layer = pieces;
    Cart* cart = root->GetComponent<Cart>();
    for (const auto& w : cart->wheels)
        if (w) w->gameObject()->layer = parts;
    for (const auto& w : cart->weapons)
        if (w) w->gameObject()->layer = parts;
}

struct Approach {
    double seconds = 0.0;
    float closingSpeed = 0.f;
    bool met = false;
    bool ruled = false;  // a rider rule ended the match before the seats met
    float gap = 0.f;     // seat to seat along x at the end
};

// wheelFriction < 0 keeps the templates' value.
Approach RunApproach(const char* playerCart, const char* enemyCart, float wheelFriction) {
    Engine engine;
    PlayerPrefs::Install(MakeMemoryPreferences());
    InstallRecordingAnalytics();
    Resources::SetRoot(kAssets);
    std::string error;
    Physics2D::LoadSettingsFile((kAssets / "ProjectSettings/physics.json").string(), error);
    AddGameSystems(engine);
    engine.CreateGameObject("ABTestManager")->AddComponent<ABTestManager>();
    GameController* gc = engine.CreateGameObject("GameController")->AddComponent<GameController>();
    engine.Frame();
    LevelManager* lm = engine.CreateGameObject("LevelManager")->AddComponent<LevelManager>();
    gc->levelManager = lm;
    Instantiate(Resources::LoadTemplate("Arenas/Arena_0"))->SetActive(true);

    GameObject* p =
        Instantiate(Resources::LoadTemplate(playerCart), Vec3(-2.f, 0.f, 0.f), QuatIdentity());
    GameObject* e =
        Instantiate(Resources::LoadTemplate(enemyCart), Vec3(17.f, 0.f, 1.f), QuatIdentity());
    e->transform().SetLocalScale({-1.f, 1.f, 1.f});
    if (auto* pc = e->GetComponent<PlayerController>()) engine.Destroy(pc);
    e->AddComponent<EnemyController>();
    SetLayers(e, 10, 12);
    Cart* player = p->GetComponent<Cart>();
    Cart* enemy = e->GetComponent<Cart>();
    if (Rider* r = enemy->seat ? enemy->seat->GetComponent<Rider>() : nullptr) r->isEnemy = true;
    HoldToSeat(player);
    HoldToSeat(enemy);
    if (wheelFriction >= 0.f)
        for (Cart* c : {player, enemy})
            for (const auto& w : c->wheels)
                if (w)
                    for (Collider2D* col : w->gameObject()->GetComponents<Collider2D>())
                        col->SetFriction(wheelFriction);
    lm->player = player;
    lm->enemy = enemy;
    engine.Frame();
    gc->State = GameController::States::play;
    player->Activate();
    enemy->Activate();
    auto* pc = p->GetComponent<PlayerController>();
    auto* ec = e->GetComponent<EnemyController>();
    engine.Frame();
    pc->goDir = 1;
    pc->speed = 1.f;
    ec->goDir = -1.f;  // as its first reaction leaves it

    Approach out;
    const double start = engine.time().time;
    for (int frame = 0; frame < 60 * 10; ++frame) {
        engine.Frame();
        const Vec3 a = player->seat->transform().position();
        const Vec3 b = enemy->seat->transform().position();
        if (gc->State != GameController::States::play || b.x - a.x < 3.5f) {
            out.seconds = engine.time().time - start;
            out.closingSpeed = player->seat->GetComponent<Rigidbody2D>()->velocity().x -
                               enemy->seat->GetComponent<Rigidbody2D>()->velocity().x;
            out.met = true;
            out.ruled = gc->State != GameController::States::play;
            out.gap = b.x - a.x;
            break;
        }
    }
    return out;
}

void BM_FullThrottleApproach(benchmark::State& state) {
    const char* carts[] = {"Prefabs/Blueprints/Cart_0", "Prefabs/Blueprints/Cart_1"};
    const char* player = carts[state.range(0)];
    const char* enemy = carts[1 - state.range(0)];
    Approach last;
    const float friction = static_cast<float>(state.range(1)) / 100.f;
    for (auto _ : state) last = RunApproach(player, enemy, state.range(1) < 0 ? -1.f : friction);
    state.counters["sim_seconds_to_contact"] = last.met ? last.seconds : -1.0;
    state.counters["closing_speed_at_end"] = last.closingSpeed;  // after the blow when ruled
    state.counters["ended_by_rule"] = last.ruled ? 1 : 0;
    state.counters["seat_gap"] = last.gap;
}
// Args: which blueprint the player drives; the wheels' friction in hundredths (-1: as authored).
BENCHMARK(BM_FullThrottleApproach)
    ->Args({0, -1})
    ->Args({1, -1})
    ->Args({0, 5})
    ->Args({0, 20})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
