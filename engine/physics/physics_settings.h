#pragma once
// The physics settings of the game, in one place: gravity, solver iterations, the fixed step,
// the 32 layer names and which layers collide. Each engine has its own, the built-in defaults
// until a settings file (ProjectSettings/physics.json) replaces them at start-up; the calls
// below act on the current engine's (with no engine, on a set of their own).

#include "engine/core/math.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mv {

struct PhysicsSettings {
    Vec2 gravity{0.f, -9.81f};   // world units / s²
    int velocityIterations = 8;  // Box2D solver passes per step
    int positionIterations = 3;
    float fixedStep = 0.02f;  // seconds of game time per physics step
};

inline constexpr int kLayerCount = 32;

// Layer names by number, and the symmetric collision matrix applied by the contact filter.
class LayerMask {
public:
    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed layer or a number outside 0..31.
    static std::string LayerToName(int layer);
    // A bit per named layer; unknown names add nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
};

class Physics2D {
public:
    static PhysicsSettings& settings();
    static Vec2 gravity() { return settings().gravity; }
    static void SetGravity(Vec2 g) { settings().gravity = g; }

    // The collision matrix. Changing it re-filters the contacts of the running world.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    static bool LayersCollide(int a, int b);
    // The layers that `layer` collides with, one bit per layer.
    static uint32_t GetLayerCollisionMask(int layer);
    static void SetLayerName(int layer, std::string name);

    // Settings file (JSON):
    //   {"gravity": [0, -9.81], "velocityIterations": 8, "positionIterations": 3,
    //    "fixedStep": 0.02, "layers": {"8": "Ground", "9": "PlayerLayer", ...},
    //    "ignore": [["PlayerLayer", "PlayerLayer"], ["DeadParts", 9], ...]}
    // A file replaces all settings: keys left out take the built-in defaults, and every layer
    // pair not listed under "ignore" collides.
    // On failure nothing changes and `error` names the problem.
    static bool LoadSettingsFile(const std::string& path, std::string& error);
    static bool LoadSettingsText(const std::string& text, std::string& error);
    // Every new engine starts from the built-in defaults: only "Default" (0), "Ignore Raycast" (2)
    // and "UI" (5) are named and every pair collides.

    // Changes whenever the matrix does; the world then filters its touching pairs again.
    static uint64_t matrixVersion();

    // Queries on the running world (the current engine's); null when nothing is hit.
    static class Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = 0xffffffffu);
};

}  // namespace mv
