// Makes the boss carts Boss_1 and Boss_2: a blueprint is put into the game scene, a fixed frame is
// drawn through Draw like a player's pointer, the authoring steps turn it into an opponent, and
// the cart is blown up to boss size and marked as a boss of its arena. The written template is
// loaded back and tried alone on the floor; a boss that falls over or loses a wheel is not kept.
// (Boss_0 was made by hand before this tool and is left alone.)
//
//   make_bosses DIR          writes DIR/Boss_1.json and DIR/Boss_2.json
//   make_bosses --check DIR  exit 1 unless those in DIR are what would be written

#include "engine/core/engine.h"
#include "engine/data/instantiate.h"
#include "engine/data/resources.h"
#include "game/combat/boss.h"
#include "game/drawing/cart.h"
#include "game/drawing/cart_template.h"
#include "game/drawing/draw.h"
#include "game/drawing/piece.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"
#include "tools/authoring/cart_authoring.h"
#include "tools/generator_args.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace mv {
namespace {

using authoring::Stroke;

// The hubs and the seat of the blueprint, before it is blown up.
struct Frame {
    Vec2 back, front, seat;
};

struct BossRecipe {
    const char* name;
    const char* blueprint;
    int arenaID;
    float size;  // factor on every position and scale of the cart
    // Drive force per wheel; with the opponents' factor 0.5 on two wheels, about the player's
    // full push of 30, so a boss is not shoved off like the others.
    float thrust;
    float lanceHeight;  // over the floor once blown up, at the height of the player's rider; 0
                        // keeps the blueprint's
    std::vector<Stroke> (*frame)(const Frame&);
};

// A low ram: a keel between the hubs, a triangle up to the seat and a brace to the bumper; its
// lance, like the crystal fighter's, at the height of the player's rider.
std::vector<Stroke> LavaFrame(const Frame& f) {
    const Vec2 keel(0.f, 0.35f);
    const Vec2 mid = (f.back + f.front) * 0.5f;
    return {{f.back + keel, f.front + keel, f.seat, f.back + keel},
            {f.front + keel, f.front + Vec2(0.9f, 0.45f)},
            {mid + keel, f.seat}};
}

// A tall fighter: a bar between the hubs and a triangle tower up to the seat.
std::vector<Stroke> CrystalFrame(const Frame& f) {
    const Vec2 bar(0.f, 0.3f);
    return {{f.back + bar, f.front + bar},
            {f.back + bar, f.seat, f.front + bar},
            {(f.back + f.seat) * 0.5f, (f.front + f.seat) * 0.5f}};
}

const BossRecipe kBosses[] = {
    {"Boss_1", "Prefabs/Blueprints/Cart_1", 1, 1.6f, 28.f, 2.f, LavaFrame},
    {"Boss_2", "Prefabs/Blueprints/Cart_2", 2, 1.5f, 24.f, 2.f, CrystalFrame},
};

// A boss's lance strikes as hard as an opponent's, not as the player's.
constexpr float kLanceDamage = 45.f;

// Every direct child is a piece: scaling positions and scales about the root keeps the frame's
// shape, and the joints take their poses from the scaled cart when it is loaded.
void BlowUp(Cart& cart, float k) {
    for (Transform* t : cart.transform().children()) {
        t->SetLocalPosition(t->localPosition() * k);
        t->SetLocalScale(t->localScale() * k);
    }
}

bool Make(Engine& engine, GameController& gc, const BossRecipe& recipe,
          const std::filesystem::path& out) {
    if (gc.levelManager && gc.levelManager->enemy)
        engine.Destroy(gc.levelManager->enemy->gameObject());
    gc.BeforePutPrefab();
    engine.RunFrames(1);
    GameObject* bp = Resources::LoadTemplate(recipe.blueprint);
    Cart* cart = bp ? Instantiate(bp)->GetComponent<Cart>() : nullptr;
    if (!cart || !cart->seat || cart->wheels.size() < 2) {
        std::fprintf(stderr, "%s: blueprint %s is not a cart\n", recipe.name, recipe.blueprint);
        return false;
    }
    Draw& draw = *gc.drawSystem;
    draw.cart = cart;
    gc.AfterPutPrefab();
    engine.RunFrames(1);
    Frame f{Vec2(cart->wheels[0]->transform().position()),
            Vec2(cart->wheels[1]->transform().position()),
            Vec2(cart->seat->transform().position())};
    if (f.back.x > f.front.x) std::swap(f.back, f.front);
    for (const Stroke& s : recipe.frame(f)) {
        if (draw.Ink() <= Draw::kMinInkToStart) break;
        authoring::DrawStroke(engine, draw, s);
    }
    if (!authoring::WaitForPieces(engine, *cart)) {
        std::fprintf(stderr, "%s: pieces never appeared\n", recipe.name);
        return false;
    }
    draw.Activate();
    gc.PostprocessPrefab();
    engine.RunFrames(1);

    cart->gameObject()->name = recipe.name;
    cart->isBoss = true;
    cart->thrust = recipe.thrust;
    cart->gameObject()->AddComponent<Boss>()->arenaID = recipe.arenaID;
    cart->transform().SetPosition({0.f, 0.f, 0.f});
    BlowUp(*cart, recipe.size);
    if (Piece* lance = cart->weapons.empty() ? nullptr : cart->weapons[0].Get();
        lance && recipe.lanceHeight > 0.f) {
        Vec3 at = lance->transform().localPosition();
        at.y = recipe.lanceHeight;
        lance->transform().SetLocalPosition(at);
        lance->damage = kLanceDamage;
    }

    const auto scratch = out / ".trial.json";
    std::string error;
    if (!WriteCartTemplate(*cart, scratch, error)) {
        std::fprintf(stderr, "%s: cannot write: %s\n", recipe.name, error.c_str());
        return false;
    }
    engine.Destroy(cart->gameObject());
    engine.RunFrames(1);
    std::string why;
    if (!authoring::Trial(engine, scratch, {0.5f, 2}, why)) {
        std::fprintf(stderr, "%s refused: %s\n", recipe.name, why.c_str());
        std::filesystem::remove(scratch);
        return false;
    }
    std::filesystem::rename(scratch, out / (std::string(recipe.name) + ".json"));
    std::printf("%s kept\n", recipe.name);
    return true;
}

int Run(const std::filesystem::path& out) {
    authoring::PrepareAssets();
    Engine engine;
    GameController* gc = authoring::OpenGameScene(engine);
    if (!gc) return 1;
    std::filesystem::create_directories(out);
    int failed = 0;
    for (const BossRecipe& recipe : kBosses)
        if (!Make(engine, *gc, recipe, out)) ++failed;
    return failed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace mv

int main(int argc, char** argv) {
    const auto args = mv::tools::ParseGeneratorArgs("make_bosses", argc, argv);
    if (!args) return 2;
    const bool check = args->check;
    if (check)
        return mv::authoring::CheckCommitted(
            "make_bosses", args->dir, "",
            [](const std::filesystem::path& out) { return mv::Run(out); });
    return mv::Run(args->dir);
}
