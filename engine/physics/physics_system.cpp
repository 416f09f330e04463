/*
 * Ties one physics world to an engine: it creates the world, steps it when the engine calls
 * PhysicsStep, and passes queries through. After construction and after each step it copies the
 * fixed step from the settings to the engine's clock.
 */
#include "engine/physics/physics_system.h"

#include "engine/physics/collider2d.h"
#include "engine/physics/detail/world.h"
#include "engine/physics/physics_settings.h"

namespace mv {

PhysicsSystem::PhysicsSystem(Engine& engine)
    : engine_(engine), world_(std::make_unique<detail::World>(engine)) {
    // Set here so that the first step already has the configured length.
    engine_.time().fixedDeltaTime = world_->settings().fixedStep;
}

PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem& PhysicsSystem::Of(Engine& engine) {
    if (PhysicsSystem* s = engine.GetSystem<PhysicsSystem>()) return *s;
    // Reached only when the engine has no physics system yet; later calls return the one added
    // here.
    return *engine.AddSystem<PhysicsSystem>(engine);
}

PhysicsSystem* PhysicsSystem::CurrentOrNull() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->GetSystem<PhysicsSystem>() : nullptr;
}

void PhysicsSystem::PhysicsStep(float dt) {
    world_->Step(dt);
    // A settings file loaded after start-up takes effect from the next step on.
    engine_.time().fixedDeltaTime = world_->settings().fixedStep;
}

Collider2D* PhysicsSystem::OverlapPoint(Vec2 point, uint32_t layerMask) {
    return world_->OverlapPoint(b2Vec2(point.x, point.y), layerMask);
}

int PhysicsSystem::boxBodyCount() const {
    return world_->boxBodyCount();
}

int PhysicsSystem::touchingPairCount() const {
    return world_->touchingPairCount();
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, uint32_t layerMask) {
    // A query does not create a physics system; without one, nothing is hit.
    PhysicsSystem* s = PhysicsSystem::CurrentOrNull();
    return s ? s->OverlapPoint(point, layerMask) : nullptr;
}

}  // namespace mv
