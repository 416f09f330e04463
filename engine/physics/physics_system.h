#pragma once
// The physics world of one engine. Each fixed step (after every component's FixedUpdate) it
// brings the world in line with the scene (activation, joints, colliders, body types, objects
// moved by code), steps Box2D once, writes the bodies' poses to their objects and delivers that
// step's contact events.
//
// The application adds it once at start-up (engine.AddSystem<PhysicsSystem>(engine)); `Of`
// adds it on first use for tools and tests.

#include "engine/core/engine.h"
#include "engine/core/math.h"

#include <cstdint>
#include <memory>

namespace mv {

class Collider2D;
namespace detail {
class World;
}

class PhysicsSystem : public EngineSystem {
public:
    explicit PhysicsSystem(Engine& engine);
    ~PhysicsSystem() override;

    static PhysicsSystem& Of(Engine& engine);
    static PhysicsSystem* CurrentOrNull();

    void PhysicsStep(float dt) override;

    // The first collider (in creation order) whose shape holds the point, on a layer of the mask.
    Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = 0xffffffffu);

    // Figures for tests and benchmarks.
    int boxBodyCount() const;  // Box2D bodies, static ones included
    int touchingPairCount() const;

    detail::World& world() { return *world_; }
    Engine& engine() { return engine_; }

private:
    Engine& engine_;
    std::unique_ptr<detail::World> world_;
};

// Registers the physics components and their fields with the TypeRegistry. Call once at
// start-up, before loading content.
void RegisterPhysicsTypes();

}  // namespace mv
