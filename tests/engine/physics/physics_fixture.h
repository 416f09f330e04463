/*
 * Builds and drives scenes for physics tests. SetUp creates the engine and adds the physics system
 * to it, and the helpers then place named objects in that engine, so they work between SetUp and
 * TearDown. A test arranges its objects, calls Steps to run frames, and reads the result from
 * object positions or from the log of a Recorder.
 */
#pragma once
// A small world for physics tests: one engine whose every frame is exactly one physics step.
#include "engine/core/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/contacts.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody2d.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace mv::testing {

// Records what it receives, as "Enter other", "Stay other", "Exit other", "TriggerEnter other".
class Recorder : public Component, public ContactHandler {
public:
    std::vector<std::string> log;
    std::vector<Collision2D> enters;
    void OnCollisionEnter2D(const Collision2D& c) override {
        // The whole contact is copied so that a test can examine it after the callback; the log
        // keeps just the other object's name.
        enters.push_back(c);
        Note("Enter", c.collider.Get());
    }
    void OnCollisionStay2D(const Collision2D& c) override { Note("Stay", c.collider.Get()); }
    void OnCollisionExit2D(const Collision2D& c) override { Note("Exit", c.collider.Get()); }
    void OnTriggerEnter2D(const Collider2D& other) override { Note("TriggerEnter", &other); }
    void OnTriggerExit2D(const Collider2D& other) override { Note("TriggerExit", &other); }
    int Count(const std::string& entry) const {
        int n = 0;
        // Each comparison adds 0 or 1. Entries must match in full, so counting "Enter a" leaves
        // out "TriggerEnter a".
        for (const auto& e : log) n += e == entry;
        return n;
    }

private:
    void Note(const char* what, const Collider2D* other) {
        // A collision whose collider reference yields null is still logged, for example as "Exit
        // ?".
        log.push_back(std::string(what) + " " + (other ? other->gameObject()->name : "?"));
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPhysicsTypes();
        EngineOptions options;
        // With 0.02 s per frame, Steps(50) simulates one second.
        options.frameSeconds = 0.02;
        engine = std::make_unique<Engine>(options);
        physics = engine->AddSystem<PhysicsSystem>(*engine);
    }
    void TearDown() override { engine.reset(); }

    GameObject* Object(const std::string& name, Vec2 at, Transform* parent = nullptr) {
        GameObject* g = engine->CreateGameObject(name, parent);
        g->transform().SetPosition(Vec3(at, 0.f));
        return g;
    }
    // A body with a box collider; without gravity unless asked.
    Rigidbody2D* Box(const std::string& name, Vec2 at, Vec2 size = {1.f, 1.f},
                     float gravityScale = 0.f, Transform* parent = nullptr) {
        GameObject* g = Object(name, at, parent);
        g->AddComponent<BoxCollider2D>()->SetSize(size);
        auto* rb = g->AddComponent<Rigidbody2D>();
        rb->SetGravityScale(gravityScale);
        return rb;
    }
    BoxCollider2D* StaticBox(const std::string& name, Vec2 at, Vec2 size) {
        auto* c = Object(name, at)->AddComponent<BoxCollider2D>();
        c->SetSize(size);
        return c;
    }
    // The joint component sits on a's object and b becomes its connected body, so the order of the
    // arguments decides which object holds the joint.
    FixedJoint2D* Join(Rigidbody2D* a, Rigidbody2D* b) {
        auto* j = a->gameObject()->AddComponent<FixedJoint2D>();
        j->SetConnectedBody(b);
        return j;
    }
    void Steps(int n) { engine->RunFrames(n); }
    // Lets a test pass a body or a collider directly; it forwards to the overload below, which
    // drops z.
    static Vec2 Pos(const Component* c) { return Pos(c->gameObject()); }
    static Vec2 Pos(const GameObject* g) {
        const Vec3 p = g->transform().position();
        return {p.x, p.y};
    }

    std::unique_ptr<Engine> engine;
    PhysicsSystem* physics = nullptr;
};

}  // namespace mv::testing
