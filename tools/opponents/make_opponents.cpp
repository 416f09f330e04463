// Draws the stored opponents: for each cart a blueprint is put into the game scene, strokes
// from a generated pattern go through Draw like a player's pointer, the authoring steps turn
// it into an opponent, and the written template is loaded back and tried alone on the floor.
// Only carts that stand, keep their wheels and roll when pushed are kept.
//
//   make_opponents DIR [count] [seed]  writes DIR/EnemyCart_0.json and on (234, seed 11)
//   make_opponents --check DIR         exit 1 unless DIR holds just what would be written

#include "engine/core/engine.h"
#include "engine/data/instantiate.h"
#include "engine/data/resources.h"
#include "engine/physics/rigidbody2d.h"
#include "game/drawing/cart.h"
#include "game/drawing/cart_template.h"
#include "game/drawing/draw.h"
#include "game/drawing/piece.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"
#include "tools/authoring/cart_authoring.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace mv {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kLanceHalfLength = 1.1f;
constexpr float kDrawnHp = 0.15f;    // an opponent's drawn pieces against the player's
constexpr float kLanceScale = 1.5f;  // an opponent's lance before its reach
// Reaching past the player's lance, so a rider nothing shields is struck first.
constexpr float kReachMin = 1.5f, kReachMax = 1.9f;
constexpr float kMaxThrust = 22.f;  // the player pushes with 30 at full throttle

bool Contains(const std::vector<Ref<Piece>>& list, const Piece* p) {
    for (const Ref<Piece>& q : list)
        if (q.Get() == p) return true;
    return false;
}
const char* const kBlueprints[] = {"Prefabs/Blueprints/Cart_0", "Prefabs/Blueprints/Cart_1"};

// Our own draws from the generator so the same seed gives the same carts on every library.
struct Dice {
    std::mt19937 gen;
    explicit Dice(uint32_t seed) : gen(seed) {}
    float Range(float lo, float hi) { return lo + (hi - lo) * (gen() / 4294967296.f); }
    int Pick(int n) { return static_cast<int>(gen() % static_cast<uint32_t>(n)); }
};

using authoring::Stroke;

// What the pattern is laid out around: the wheel hubs and the seat.
struct Frame {
    Vec2 back, front, seat;
};

Stroke Line(std::initializer_list<Vec2> corners) {
    return Stroke(corners);
}

std::vector<Stroke> Bar(const Frame& f, Dice& d) {
    const float y = f.back.y + d.Range(0.3f, 0.8f);
    return {Line({{f.back.x, y}, {f.front.x, y}})};
}
std::vector<Stroke> Tower(const Frame& f, Dice& d) {
    auto s = Bar(f, d);
    const float mx = (f.back.x + f.front.x) * 0.5f;
    s.push_back(Line({{mx, s[0][0].y}, {mx, f.seat.y + d.Range(0.f, 1.2f)}}));
    return s;
}
std::vector<Stroke> Triangle(const Frame& f, Dice& d) {
    const float y = f.back.y + d.Range(0.3f, 0.7f);
    const float top = f.seat.y + d.Range(-0.4f, 0.8f);
    const float mx = (f.back.x + f.front.x) * 0.5f + d.Range(-0.5f, 0.5f);
    return {Line({{f.back.x, y}, {f.front.x, y}, {mx, top}, {f.back.x, y}})};
}
std::vector<Stroke> Ring(const Frame& f, Dice& d) {
    const Vec2 c{(f.back.x + f.front.x) * 0.5f, f.back.y + d.Range(0.7f, 1.0f)};
    const float rx = (f.front.x - f.back.x) * 0.5f * d.Range(0.85f, 1.05f);
    const float ry = d.Range(0.5f, 0.8f);
    Stroke s;
    for (int i = 0; i <= 24; ++i) {
        const float a = -kPi / 2 + 2 * kPi * i / 24.f;
        s.push_back(c + Vec2(std::cos(a) * rx, std::sin(a) * ry));
    }
    return {s};
}
std::vector<Stroke> Zigzag(const Frame& f, Dice& d) {
    const int teeth = 3 + d.Pick(4);
    const float lo = f.back.y + d.Range(0.2f, 0.5f), hi = lo + d.Range(0.5f, 1.0f);
    Stroke s;
    for (int i = 0; i <= teeth; ++i)
        s.push_back({f.back.x + (f.front.x - f.back.x) * i / teeth, i % 2 ? hi : lo});
    return {s};
}
std::vector<Stroke> Ramp(const Frame& f, Dice& d) {
    const float y = f.back.y + d.Range(0.3f, 0.6f);
    const float rise = d.Range(0.6f, 1.6f);
    if (d.Pick(2)) return {Line({{f.back.x, y + rise}, {f.front.x, y}, {f.back.x, y}})};
    return {Line({{f.back.x, y}, {f.front.x, y}, {f.back.x, y + rise}})};
}
std::vector<Stroke> Spikes(const Frame& f, Dice& d) {
    auto s = Bar(f, d);
    const float y = s[0][0].y;
    s.push_back(
        Line({{f.front.x - 0.3f, y}, {f.front.x + d.Range(0.6f, 1.4f), y + d.Range(0.2f, 1.f)}}));
    if (d.Pick(2))
        s.push_back(
            Line({{f.back.x + 0.3f, y}, {f.back.x - d.Range(0.4f, 1.f), y + d.Range(0.4f, 1.2f)}}));
    return s;
}

using Pattern = std::vector<Stroke> (*)(const Frame&, Dice&);
const Pattern kPatterns[] = {Bar, Tower, Triangle, Ring, Zigzag, Ramp, Spikes};
constexpr int kPatternCount = sizeof(kPatterns) / sizeof(kPatterns[0]);

std::vector<Stroke> Generate(const Frame& f, Dice& d) {
    std::vector<Stroke> out = kPatterns[d.Pick(kPatternCount)](f, d);
    if (d.Pick(3) == 0) {  // a combination: a second pattern over the first
        auto more = kPatterns[d.Pick(kPatternCount)](f, d);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

// How an opponent fights, beyond its drawn frame: the height of its lance against the seat
// (never level with the player's, which it would meet tip to tip: above or below it, it passes
// and reaches the rider's body, seat or head), how far the lance reaches, how heavy the cart is
// and how hard it drives.
void Style(Cart& cart, Dice& d) {
    Piece* lance = cart.weapons.empty() ? nullptr : cart.weapons[0].Get();
    if (lance && cart.seat) {
        const float seatY = cart.seat->transform().localPosition().y;
        // Body, body, seat, head: the body twice as often.
        const float heights[] = {d.Range(0.8f, 0.95f), d.Range(0.8f, 0.95f), d.Range(0.15f, 0.3f),
                                 d.Range(1.25f, 1.4f)};
        Transform& t = lance->transform();
        // Measured against a lance of its own, not the blueprint's: the player's lances are
        // tuned apart from the opponents'.
        const float reach = kLanceScale * d.Range(kReachMin, kReachMax) / t.localScale().x;
        Vec3 at = t.localPosition();
        at.y = seatY + heights[d.Pick(4)];
        // Longer from the same back end: the extra length goes forward.
        at.x += kLanceHalfLength * t.localScale().x * (reach - 1.f);
        t.SetLocalPosition(at);
        t.SetLocalScale(t.localScale() * Vec3(reach, 1.f, 1.f));
    }
    // Most opponents' lances break on a frame that stands before the player's rider, a sturdy
    // few break through it; its own drawn frame gives way to the player's lance.
    if (lance) lance->damage = std::round(d.Range(45.f, 70.f));
    if (lance) lance->hp = std::round(d.Range(5.f, 27.f));
    for (const Ref<Piece>& p : cart.pieces)
        if (p && !Contains(cart.weapons, p.Get())) p->hp = std::round(p->hp * kDrawnHp);
    const float weight = d.Range(0.7f, 1.6f);
    for (Piece* p : cart.gameObject()->GetComponentsInChildren<Piece>(true))
        if (auto* rb = p->GetComponent<Rigidbody2D>()) rb->mass *= weight;
    // The player pushes with 30 at full throttle; an opponent with `mult` 0.5 on two wheels with
    // thrust matching its weight, yet below the player's so that two carts pressed together
    // do not stand still.
    cart.thrust = std::round(std::min(d.Range(15.f, 25.f) * std::sqrt(weight), kMaxThrust));
}

// The committed set.
constexpr int kCount = 234;
constexpr uint32_t kSeed = 11;

int Run(const std::filesystem::path& out, int count, uint32_t seed) {
    authoring::PrepareAssets();
    EngineOptions options;
    options.seed = seed;
    Engine engine(options);
    GameController* gc = authoring::OpenGameScene(engine);
    if (!gc) return 1;
    std::string error;
    std::filesystem::create_directories(out);
    const std::filesystem::path scratch = out / ".trial.json";
    Dice dice(seed);
    int kept = 0, tries = 0;
    while (kept < count && tries < count * 20) {
        ++tries;
        if (gc->levelManager && gc->levelManager->enemy)
            engine.Destroy(gc->levelManager->enemy->gameObject());
        gc->BeforePutPrefab();
        engine.RunFrames(1);
        GameObject* bp = Resources::LoadTemplate(kBlueprints[kept % 2]);
        Cart* cart = bp ? Instantiate(bp)->GetComponent<Cart>() : nullptr;
        if (!cart || !cart->seat || cart->wheels.size() < 2) {
            std::fprintf(stderr, "blueprint %s is not a cart\n", kBlueprints[kept % 2]);
            return 1;
        }
        Draw& draw = *gc->drawSystem;
        draw.cart = cart;
        gc->AfterPutPrefab();
        engine.RunFrames(1);
        Frame f{Vec2(cart->wheels[0]->transform().position()),
                Vec2(cart->wheels[1]->transform().position()),
                Vec2(cart->seat->transform().position())};
        if (f.back.x > f.front.x) std::swap(f.back, f.front);
        for (const Stroke& s : Generate(f, dice)) {
            if (draw.Ink() <= Draw::kMinInkToStart) break;
            authoring::DrawStroke(engine, draw, s);
        }
        if (!authoring::WaitForPieces(engine, *cart)) {
            std::fprintf(stderr, "pieces of try %d never appeared\n", tries);
            return 1;
        }
        draw.Activate();
        gc->PostprocessPrefab();
        Style(*cart, dice);
        engine.RunFrames(1);
        std::string why;
        if (!WriteCartTemplate(*cart, scratch, error)) {
            std::fprintf(stderr, "cannot write: %s\n", error.c_str());
            return 1;
        }
        engine.Destroy(cart->gameObject());
        engine.RunFrames(1);
        if (!authoring::Trial(engine, scratch, {0.35f, 1}, why)) {
            std::printf("try %d refused: %s\n", tries, why.c_str());
            continue;
        }
        const auto dest = out / ("EnemyCart_" + std::to_string(kept) + ".json");
        std::filesystem::rename(scratch, dest);
        std::printf("EnemyCart_%d from try %d\n", kept, tries);
        ++kept;
    }
    std::filesystem::remove(scratch);
    std::printf("%d carts kept of %d tries\n", kept, tries);
    return kept == count ? 0 : 1;
}

}  // namespace
}  // namespace mv

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc < 2 || argc > 4 || (std::string(argv[1]).rfind("--", 0) == 0 && !check)) {
        std::fprintf(stderr,
                     "usage: make_opponents DIR [count] [seed] | make_opponents --check DIR\n");
        return 2;
    }
    if (check)
        return mv::authoring::CheckCommitted(
            "make_opponents", argv[2], "EnemyCart_",
            [](const std::filesystem::path& out) { return mv::Run(out, mv::kCount, mv::kSeed); });
    const int count = argc > 2 ? std::atoi(argv[2]) : mv::kCount;
    const uint32_t seed =
        argc > 3 ? static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)) : mv::kSeed;
    return mv::Run(argv[1], count, seed);
}
