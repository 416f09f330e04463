// Makes the boss carts Boss_1 and Boss_2: a blueprint is put into the game scene, a fixed frame is
// drawn through Draw like a player's pointer, the authoring steps turn it into an opponent, and
// the cart is blown up to boss size and marked as a boss of its arena. The written template is
// loaded back and tried alone on the floor; a boss that falls over or loses a wheel is not kept.
// (Boss_0 was made by hand before this tool and is left alone.)
//
//   make_bosses <out dir>

#include "engine/core/engine.h"
#include "engine/data/content_file.h"
#include "engine/data/instantiate.h"
#include "engine/data/resources.h"
#include "engine/data/scene_files.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/preferences.h"
#include "engine/render/render_system.h"
#include "engine/ui/animator.h"
#include "game/combat/boss.h"
#include "game/drawing/cart.h"
#include "game/drawing/cart_template.h"
#include "game/drawing/draw.h"
#include "game/drawing/piece.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"
#include "game/game_setup.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace mv {
namespace {

using Stroke = std::vector<Vec2>;

// The hubs and the seat of the blueprint, before it is blown up.
struct Frame {
    Vec2 back, front, seat;
};

struct BossRecipe {
    const char* name;
    const char* blueprint;
    int arenaID;
    float size;  // factor on every position and scale of the cart
    std::vector<Stroke> (*frame)(const Frame&);
};

// A low ram: a keel between the hubs, a triangle up to the seat and a brace to the bumper.
std::vector<Stroke> LavaFrame(const Frame& f) {
    const Vec2 keel(0.f, 0.35f);
    const Vec2 mid = (f.back + f.front) * 0.5f;
    return {{f.back + keel, f.front + keel, f.seat, f.back + keel},
            {f.front + keel, f.front + Vec2(0.9f, 0.45f)},
            {mid + keel, f.seat}};
}

// A tall jouster: a bar between the hubs and a triangle tower up to the seat.
std::vector<Stroke> CrystalFrame(const Frame& f) {
    const Vec2 bar(0.f, 0.3f);
    return {{f.back + bar, f.front + bar},
            {f.back + bar, f.seat, f.front + bar},
            {(f.back + f.seat) * 0.5f, (f.front + f.seat) * 0.5f}};
}

const BossRecipe kBosses[] = {
    {"Boss_1", "Prefabs/Blueprints/Cart_3", 1, 1.6f, LavaFrame},
    {"Boss_2", "Prefabs/Blueprints/Cart_2", 2, 1.5f, CrystalFrame},
};

// Pointer down at the first corner, held along the stroke a frame per sampling step, up at the
// end: the same input a player's finger gives.
void DrawStroke(Engine& engine, Draw& draw, const Stroke& s) {
    std::vector<Vec3> pts;
    for (size_t i = 1; i < s.size(); ++i) {
        const float len = glm::distance(s[i - 1], s[i]);
        for (float t = 0.f; t < len; t += 0.2f)
            pts.push_back(Vec3(s[i - 1] + (s[i] - s[i - 1]) * (t / len), Draw::kStrokeDepth));
    }
    pts.push_back(Vec3(s.back(), Draw::kStrokeDepth));
    draw.HandleInput(pts.front(), true, true, false);
    for (size_t i = 1; i < pts.size(); ++i) draw.HandleInput(pts[i], false, true, false);
    draw.HandleInput(pts.back(), false, false, true);
    engine.RunFrames(4);
}

// Every direct child is a piece: scaling positions and scales about the root keeps the frame's
// shape, and the joints take their poses from the scaled cart when it is loaded.
void BlowUp(Cart& cart, float k) {
    for (Transform* t : cart.transform().children()) {
        t->SetLocalPosition(t->localPosition() * k);
        t->SetLocalScale(t->localScale() * k);
    }
}

float Tilt(const Piece& p) {
    float a = std::fmod(p.rb->rotation(), 360.f);
    if (a > 180.f) a -= 360.f;
    if (a < -180.f) a += 360.f;
    return std::fabs(a);
}

// Alone on the floor for 3 s, then pushed: it must keep its wheels, stay upright and roll.
bool Trial(Engine& engine, const std::filesystem::path& file, std::string& why) {
    GameObject* t = nullptr;
    try {
        t = LoadTemplateFile(engine, file);
    } catch (const std::exception& e) {
        why = e.what();
    }
    if (!t) return why = "does not load: " + why, false;
    Cart* c = Instantiate(t, Vec3(14.f, 0.f, 1.f), QuatIdentity())->GetComponent<Cart>();
    if (!c || !c->seat || !c->seat->rb) return why = "no cart with a seat", false;
    c->Activate();
    const float seatY = c->seat->rb->position().y;
    auto wheelsHeld = [c] {
        for (auto& w : c->wheels)
            if (!w || !w->alive) return false;
        return c->wheels.size() >= 2;
    };
    auto upright = [c, seatY] {
        return Tilt(*c->seat) < 35.f && c->seat->rb->position().y > seatY - 0.5f;
    };
    bool ok = true;
    engine.RunFrames(180);
    if (!wheelsHeld())
        ok = false, why = "lost a wheel";
    else if (!upright())
        ok = false, why = "fell over";
    if (ok) {
        const float x0 = c->seat->rb->position().x;
        for (auto& p : c->gameObject()->GetComponentsInChildren<Piece>())
            if (p->rb) p->rb->SetVelocity({-4.f, 0.f});
        engine.RunFrames(60);
        if (x0 - c->seat->rb->position().x < 1.f)
            ok = false, why = "does not roll";
        else if (!upright() || !wheelsHeld())
            ok = false, why = "tips when pushed";
    }
    engine.Destroy(c->gameObject());
    engine.Destroy(t);
    engine.RunFrames(1);
    return ok;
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
        DrawStroke(engine, draw, s);
    }
    draw.Activate();
    gc.PostprocessPrefab();
    engine.RunFrames(1);

    cart->gameObject()->name = recipe.name;
    cart->isBoss = true;
    // Nearly the player's full push (30 at full throttle): a boss is not shoved off like the
    // others.
    cart->thrust = 22.f;
    cart->gameObject()->AddComponent<Boss>()->arenaID = recipe.arenaID;
    cart->transform().SetPosition({0.f, 0.f, 0.f});
    BlowUp(*cart, recipe.size);

    const auto scratch = out / ".trial.json";
    std::string error;
    if (!WriteCartTemplate(*cart, scratch, error)) {
        std::fprintf(stderr, "%s: cannot write: %s\n", recipe.name, error.c_str());
        return false;
    }
    engine.Destroy(cart->gameObject());
    engine.RunFrames(1);
    std::string why;
    if (!Trial(engine, scratch, why)) {
        std::fprintf(stderr, "%s refused: %s\n", recipe.name, why.c_str());
        std::filesystem::remove(scratch);
        return false;
    }
    std::filesystem::rename(scratch, out / (std::string(recipe.name) + ".json"));
    std::printf("%s kept\n", recipe.name);
    return true;
}

int Run(const std::filesystem::path& out) {
    Resources::SetRoot(MOSSVALE_SOURCE_ASSETS);
    Animator::SetClipRoot(MOSSVALE_SOURCE_ASSETS);
    PlayerPrefs::Install(MakeMemoryPreferences());
    RegisterGameTypes();
    Engine engine;
    InstallSceneFiles(engine);
    InputFeed::Reset();
    AddGameSystems(engine);
    engine.AddSystem<RenderSystem>(engine, nullptr);
    std::string error;
    if (!engine.LoadSceneNow("Game", error)) {
        std::fprintf(stderr, "cannot load the game scene: %s\n", error.c_str());
        return 1;
    }
    engine.RunFrames(10);
    GameController* gc = GameController::Instance();
    if (!gc || !gc->drawSystem) {
        std::fprintf(stderr, "the game scene has no controller with a drawing system\n");
        return 1;
    }
    // The trials get a floor of their own, wide enough for a boss that is pushed.
    GameObject* floor = engine.CreateGameObject("TrialFloor");
    floor->transform().SetPosition({14.f, -1.f, 0.f});
    floor->AddComponent<BoxCollider2D>()->size = {60.f, 2.f};
    std::filesystem::create_directories(out);
    int failed = 0;
    for (const BossRecipe& recipe : kBosses)
        if (!Make(engine, *gc, recipe, out)) ++failed;
    return failed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace mv

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_bosses <out dir>\n");
        return 2;
    }
    return mv::Run(argv[1]);
}
