// Rigidity and cost of fixed joints: our compound groups against Box2D's own weld joints, in the
// same run and at the same settings (50 Hz, 8 velocity and 3 position iterations).
//
//   Cantilever   20 pieces 0.55 apart, one end kinematic: tip deflection after 2 s
//   CartRam      a cart of 60 pieces and 2 wheels dropped 3 onto the ground and rammed at 15/s:
//                the largest drift of a joined neighbour from its held relative pose, and the
//                cost of a step
//   SideBySide   two carts of 40 pieces and 2 wheels each, on a ground, driven at each other:
//                the cost of a step through our engine, with raw Box2D built by hand as one
//                body per cart (the limit for our groups) and with raw Box2D welds (the naive
//                form), and the ratios
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/contacts.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody2d.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace mv;
using Clock = std::chrono::steady_clock;

constexpr float kStep = 0.02f;
constexpr float kGap = 0.55f;   // piece spacing of a drawn stroke
constexpr float kHalf = 0.25f;  // pieces are 0.5 × 0.5 boxes
constexpr float kWheel = 0.5f;  // wheel radius
constexpr float kFriction = 0.2f;
constexpr float kDrive = 150.f;  // force per wheel

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// ---- the shared geometry ---------------------------------------------------------------------

struct PartDef {
    b2Vec2 at;
    bool wheel;
};
struct CartDef {
    std::vector<PartDef> parts;
    std::vector<std::pair<int, int>> joints;  // (holder, held)
    std::vector<int> wheels;
};

// A frame of `rows` × `cols` pieces, each joined to its left, lower and lower-left neighbours,
// on two wheels joined to the bottom row two pieces in from each end (so that frames meet
// frames when carts collide).
CartDef MakeCart(int rows, int cols) {
    CartDef d;
    auto at = [cols](int r, int c) { return r * cols + c; };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) d.parts.push_back({{c * kGap, r * kGap}, false});
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (c > 0) d.joints.push_back({at(r, c), at(r, c - 1)});
            if (r > 0) d.joints.push_back({at(r, c), at(r - 1, c)});
            if (r > 0 && c > 0) d.joints.push_back({at(r, c), at(r - 1, c - 1)});
        }
    for (int c : {2, cols - 3}) {
        d.wheels.push_back(static_cast<int>(d.parts.size()));
        d.joints.push_back({static_cast<int>(d.parts.size()), at(0, c)});
        d.parts.push_back({{c * kGap, -0.6f}, true});
    }
    return d;
}

CartDef MakeCantilever() {
    CartDef d;
    for (int i = 0; i < 20; ++i) {
        d.parts.push_back({{i * kGap, 0.f}, false});
        if (i > 0) d.joints.push_back({i, i - 1});
    }
    return d;
}

// ---- raw Box2D: every piece its own body, weld joints ---------------------------------------

struct RawWorld {
    b2World world{b2Vec2(0.f, -9.81f)};
    std::vector<std::vector<b2Body*>> carts;
    std::vector<CartDef> defs;
    int velocityIterations = 8, positionIterations = 3;

    RawWorld() {
        b2BodyDef def;
        b2Body* ground = world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(200.f, 0.5f, b2Vec2(0.f, -0.5f), 0.f);
        ground->CreateFixture(&box, 0.f)->SetFriction(kFriction);
    }
    std::vector<b2Body*>& Add(const CartDef& d, b2Vec2 origin, int16 group,
                              bool firstKinematic = false) {
        std::vector<b2Body*> bodies;
        for (size_t i = 0; i < d.parts.size(); ++i) {
            b2BodyDef def;
            def.type = firstKinematic && i == 0 ? b2_kinematicBody : b2_dynamicBody;
            def.position = origin + d.parts[i].at;
            b2Body* b = world.CreateBody(&def);
            b2FixtureDef fd;
            b2PolygonShape box;
            b2CircleShape circle;
            if (d.parts[i].wheel) {
                circle.m_radius = kWheel;
                fd.shape = &circle;
                fd.density = 1.f / (b2_pi * kWheel * kWheel);  // mass 1, like every piece
            } else {
                box.SetAsBox(kHalf, kHalf);
                fd.shape = &box;
                fd.density = 1.f / (4.f * kHalf * kHalf);
            }
            fd.friction = kFriction;
            fd.filter.groupIndex = group;  // a cart's own pieces never collide
            b->CreateFixture(&fd);
            bodies.push_back(b);
        }
        for (auto [a, b] : d.joints) {
            b2WeldJointDef wd;
            wd.Initialize(bodies[a], bodies[b],
                          0.5f * (bodies[a]->GetPosition() + bodies[b]->GetPosition()));
            world.CreateJoint(&wd);
        }
        carts.push_back(std::move(bodies));
        defs.push_back(d);
        return carts.back();
    }
    void Drive(int cart, float force) {
        for (int w : defs[cart].wheels)
            carts[cart][w]->ApplyForceToCenter(b2Vec2(force, 0.f), true);
    }
    void Step() { world.Step(kStep, velocityIterations, positionIterations); }
    // How far each held piece has moved, in its holder's frame, from where it was held.
    std::vector<b2Vec2> Relative(int cart) const {
        std::vector<b2Vec2> out;
        for (auto [a, b] : defs[cart].joints)
            out.push_back(carts[cart][a]->GetLocalPoint(carts[cart][b]->GetPosition()));
        return out;
    }
};

// ---- raw Box2D by hand: one body per cart, a fixture per piece ------------------------------

// What our rigid groups come to, built directly: the limit for our approach.
struct CompoundWorld {
    b2World world{b2Vec2(0.f, -9.81f)};
    std::vector<b2Body*> carts;
    std::vector<CartDef> defs;

    CompoundWorld() {
        b2BodyDef def;
        b2Body* ground = world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(200.f, 0.5f, b2Vec2(0.f, -0.5f), 0.f);
        ground->CreateFixture(&box, 0.f)->SetFriction(kFriction);
    }
    void Add(const CartDef& d, b2Vec2 origin) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = origin;
        b2Body* body = world.CreateBody(&def);
        for (const PartDef& part : d.parts) {
            b2FixtureDef fd;
            b2PolygonShape box;
            b2CircleShape circle;
            if (part.wheel) {
                circle.m_radius = kWheel;
                circle.m_p = part.at;
                fd.shape = &circle;
                fd.density = 1.f / (b2_pi * kWheel * kWheel);  // mass 1, like every piece
            } else {
                box.SetAsBox(kHalf, kHalf, part.at, 0.f);
                fd.shape = &box;
                fd.density = 1.f / (4.f * kHalf * kHalf);
            }
            fd.friction = kFriction;
            body->CreateFixture(&fd);
        }
        carts.push_back(body);
        defs.push_back(d);
    }
    void Drive(int cart, float force) {
        // Each wheel's force at the wheel's centre, as on the welded and our carts.
        for (int w : defs[cart].wheels)
            carts[cart]->ApplyForce(b2Vec2(force, 0.f),
                                    carts[cart]->GetWorldPoint(defs[cart].parts[w].at), true);
    }
    void Step() { world.Step(kStep, 8, 3); }
};

// ---- our engine ------------------------------------------------------------------------------

// What a piece does with a contact in the game: damage from the relative speed.
class Damage : public Component, public ContactHandler {
public:
    float hp = 100.f;
    void OnCollisionEnter2D(const Collision2D& c) override {
        hp -= 10.f * std::min(glm::length(c.relativeVelocity) / 25.f, 1.f);
    }
};

class Drive : public Component {
public:
    std::vector<Rigidbody2D*> wheels;
    float force = 0.f;
    void FixedUpdate() override {
        for (Rigidbody2D* w : wheels) w->AddForce({force, 0.f});
    }
};

struct EngineWorld {
    std::unique_ptr<Engine> engine;
    std::vector<std::vector<Rigidbody2D*>> carts;
    std::vector<CartDef> defs;

    EngineWorld() {
        EngineOptions options;
        options.frameSeconds = kStep;  // one physics step per frame
        engine = std::make_unique<Engine>(options);
        engine->AddSystem<PhysicsSystem>(*engine);
        GameObject* ground = engine->CreateGameObject("ground");
        ground->transform().SetPosition(Vec3(0.f, -0.5f, 0.f));
        auto* box = ground->AddComponent<BoxCollider2D>();
        box->SetSize({400.f, 1.f});
        box->SetFriction(kFriction);
    }
    std::vector<Rigidbody2D*>& Add(const CartDef& d, Vec2 origin, int layer,
                                   bool firstKinematic = false) {
        GameObject* root = engine->CreateGameObject("cart");
        root->transform().SetPosition(Vec3(origin, 0.f));
        std::vector<Rigidbody2D*> bodies;
        for (size_t i = 0; i < d.parts.size(); ++i) {
            GameObject* g = engine->CreateGameObject("piece", &root->transform());
            g->layer = layer;
            g->transform().SetLocalPosition(Vec3(d.parts[i].at.x, d.parts[i].at.y, 0.f));
            Collider2D* c;
            if (d.parts[i].wheel) {
                auto* circle = g->AddComponent<CircleCollider2D>();
                circle->SetRadius(kWheel);
                c = circle;
            } else {
                auto* box = g->AddComponent<BoxCollider2D>();
                box->SetSize({2.f * kHalf, 2.f * kHalf});
                c = box;
            }
            c->SetFriction(kFriction);
            auto* rb = g->AddComponent<Rigidbody2D>();
            rb->SetAngularDrag(0.f);
            if (firstKinematic && i == 0) rb->SetIsKinematic(true);
            g->AddComponent<Damage>();
            bodies.push_back(rb);
        }
        for (auto [a, b] : d.joints)
            bodies[a]->gameObject()->AddComponent<FixedJoint2D>()->SetConnectedBody(bodies[b]);
        auto* drive = root->AddComponent<Drive>();
        for (int w : d.wheels) drive->wheels.push_back(bodies[w]);
        carts.push_back(std::move(bodies));
        defs.push_back(d);
        return carts.back();
    }
    void DriveCart(int cart, float force) {
        carts[cart][0]->transform().parent()->gameObject()->GetComponent<Drive>()->force = force;
    }
    void Step() { engine->Frame(); }
    std::vector<b2Vec2> Relative(int cart) const {
        std::vector<b2Vec2> out;
        for (auto [a, b] : defs[cart].joints) {
            const Vec3 p = carts[cart][a]->transform().InverseTransformPoint(
                carts[cart][b]->transform().position());
            out.push_back({p.x, p.y});
        }
        return out;
    }
};

float LargestDrift(const std::vector<b2Vec2>& held, const std::vector<b2Vec2>& now) {
    float worst = 0.f;
    for (size_t i = 0; i < held.size(); ++i) worst = std::max(worst, (now[i] - held[i]).Length());
    return worst;
}

// ---- the figures -----------------------------------------------------------------------------

void BM_Cantilever(benchmark::State& state) {
    const CartDef d = MakeCantilever();
    for (auto _ : state) {
        EngineWorld ours;
        ours.Add(d, {0.f, 5.f}, 0, true);
        RawWorld raw;
        raw.Add(d, b2Vec2(0.f, 5.f), -1, true);
        RawWorld rawMany;  // Box2D with many more solver passes
        rawMany.velocityIterations = 50;
        rawMany.positionIterations = 30;
        rawMany.Add(d, b2Vec2(0.f, 5.f), -1, true);
        for (int i = 0; i < 100; ++i) {  // 2 s
            ours.Step();
            raw.Step();
            rawMany.Step();
        }
        state.counters["ours_tip_deflection"] = 5.f - ours.carts[0].back()->position().y;
        state.counters["weld_tip_deflection"] = 5.f - raw.carts[0].back()->GetPosition().y;
        state.counters["weld_50_30_tip_deflection"] =
            5.f - rawMany.carts[0].back()->GetPosition().y;
    }
}
BENCHMARK(BM_Cantilever)->Iterations(1)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// Run 7 times; step costs are the median step, which a busy machine disturbs least.
void BM_CartRam(benchmark::State& state) {
    const CartDef cart = MakeCart(3, 20);
    for (auto _ : state) {
        float driftOurs = 0.f, driftRaw = 0.f, rammedX = 0.f;
        std::vector<double> oursSteps, rawSteps;
        for (int run = 0; run < 7; ++run) {
            EngineWorld ours;
            // The wheels' lowest points 3 above the ground; the rammer on the ground, arriving
            // after the landing.
            ours.Add(cart, {0.f, 4.1f}, 9);
            auto& rammer = ours.Add(cart, {-25.f, 1.1f}, 10);
            RawWorld raw;
            raw.Add(cart, b2Vec2(0.f, 4.1f), -1);
            auto& rawRammer = raw.Add(cart, b2Vec2(-25.f, 1.1f), -2);
            ours.Step();
            rammer[0]->SetVelocity({15.f, 0.f});  // the whole rigid cart moves with it
            for (b2Body* b : rawRammer) b->SetLinearVelocity(b2Vec2(15.f, 0.f));
            const auto heldOurs = ours.Relative(0), heldRaw = raw.Relative(0);
            for (int i = 0; i < 200; ++i) {  // 4 s: the drop, the ram and what follows
                auto t0 = Clock::now();
                ours.Step();
                auto t1 = Clock::now();
                raw.Step();
                auto t2 = Clock::now();
                oursSteps.push_back(Seconds(t1 - t0));
                rawSteps.push_back(Seconds(t2 - t1));
                driftOurs = std::max(driftOurs, LargestDrift(heldOurs, ours.Relative(0)));
                driftRaw = std::max(driftRaw, LargestDrift(heldRaw, raw.Relative(0)));
            }
            rammedX = ours.carts[0][0]->position().x;
        }
        state.counters["ours_drift"] = driftOurs;
        state.counters["weld_drift"] = driftRaw;
        state.counters["ours_step_us"] = 1e6 * Median(oursSteps);
        state.counters["weld_step_us"] = 1e6 * Median(rawSteps);
        state.counters["rammed_x"] = rammedX;
    }
}
BENCHMARK(BM_CartRam)->Iterations(1)->Unit(benchmark::kMillisecond);

// The two carts facing each other, in our world and in the hand-built compound one.
std::unique_ptr<EngineWorld> OurTwoCarts(const CartDef& cart) {
    auto ours = std::make_unique<EngineWorld>();
    ours->Add(cart, {-14.f, 1.1f}, 9);
    ours->Add(cart, {4.f, 1.1f}, 10);
    ours->DriveCart(0, kDrive);
    ours->DriveCart(1, -kDrive);
    ours->Step();  // the first frame builds the groups; not a step to time
    return ours;
}

std::unique_ptr<CompoundWorld> CompoundTwoCarts(const CartDef& cart) {
    auto world = std::make_unique<CompoundWorld>();
    world->Add(cart, b2Vec2(-14.f, 1.1f));
    world->Add(cart, b2Vec2(4.f, 1.1f));
    return world;
}

// The three worlds stepped in turn; each step timed on its own. The carts are built afresh every
// 400 steps (8 s), so the run keeps seeing carts drive, meet and push.
void BM_SideBySide(benchmark::State& state) {
    const CartDef cart = MakeCart(2, 20);
    std::unique_ptr<EngineWorld> ours;
    std::unique_ptr<CompoundWorld> compound;
    std::unique_ptr<RawWorld> weld;
    int age = 0;
    auto build = [&] {
        ours = OurTwoCarts(cart);
        compound = CompoundTwoCarts(cart);
        weld = std::make_unique<RawWorld>();
        weld->Add(cart, b2Vec2(-14.f, 1.1f), -1);
        weld->Add(cart, b2Vec2(4.f, 1.1f), -2);
        age = 0;
    };
    build();
    double oursSeconds = 0.0, compoundSeconds = 0.0, weldSeconds = 0.0;
    int64_t steps = 0, touching = 0;  // collider pairs in touch, summed over the steps
    for (auto _ : state) {
        if (++age == 400) build();
        auto t0 = Clock::now();
        ours->Step();
        auto t1 = Clock::now();
        compound->Drive(0, kDrive);
        compound->Drive(1, -kDrive);
        compound->Step();
        auto t2 = Clock::now();
        weld->Drive(0, kDrive);
        weld->Drive(1, -kDrive);
        weld->Step();
        auto t3 = Clock::now();
        oursSeconds += Seconds(t1 - t0);
        compoundSeconds += Seconds(t2 - t1);
        weldSeconds += Seconds(t3 - t2);
        ++steps;
        touching += ours->engine->GetSystem<PhysicsSystem>()->touchingPairCount();
        state.SetIterationTime(Seconds(t1 - t0));
    }
    state.counters["ours_touching_pairs"] = static_cast<double>(touching) / steps;
    state.counters["ours_step_us"] = 1e6 * oursSeconds / steps;
    state.counters["compound_step_us"] = 1e6 * compoundSeconds / steps;
    state.counters["weld_step_us"] = 1e6 * weldSeconds / steps;
    state.counters["ratio"] = oursSeconds / compoundSeconds;  // the honest one
    state.counters["weld_ratio"] = oursSeconds / weldSeconds;
    state.counters["weld_bodies"] = weld->world.GetBodyCount();
    state.counters["weld_joints"] = weld->world.GetJointCount();
    state.counters["compound_bodies"] = compound->world.GetBodyCount();
    state.counters["ours_box2d_bodies"] = ours->engine->GetSystem<PhysicsSystem>()->boxBodyCount();
}
BENCHMARK(BM_SideBySide)->UseManualTime()->MinTime(3.0)->Unit(benchmark::kMicrosecond);

// One world stepped alone, built afresh every 400 steps as in SideBySide, the rebuild untimed.
template <class World>
void StepAlone(benchmark::State& state, std::unique_ptr<World> (*make)(const CartDef&),
               void (*step)(World&)) {
    const CartDef cart = MakeCart(2, 20);
    std::unique_ptr<World> world = make(cart);
    int age = 0;
    for (auto _ : state) {
        if (++age == 400) {
            state.PauseTiming();
            world = make(cart);
            age = 0;
            state.ResumeTiming();
        }
        step(*world);
    }
}

// Our world alone: for profiling our step without the others in the samples.
void BM_OursAlone(benchmark::State& state) {
    StepAlone<EngineWorld>(state, OurTwoCarts, [](EngineWorld& w) { w.Step(); });
}
BENCHMARK(BM_OursAlone)->Unit(benchmark::kMicrosecond);

// The compound world alone, to set beside BM_OursAlone in a profile.
void BM_CompoundAlone(benchmark::State& state) {
    StepAlone<CompoundWorld>(state, CompoundTwoCarts, [](CompoundWorld& w) {
        w.Drive(0, kDrive);
        w.Drive(1, -kDrive);
        w.Step();
    });
}
BENCHMARK(BM_CompoundAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
