#pragma once
// One world's physics settings, layer names and collision matrix. Each engine holds its own, from
// the built-in defaults until a settings file replaces them, so a new world starts from those.
// Only engine/physics includes this.

#include "engine/physics/physics_settings.h"

#include <array>
#include <cstdint>
#include <string>

namespace mv {
class Engine;
}

namespace mv::detail {

struct LayerTable {
    PhysicsSettings settings;
    std::array<std::string, kLayerCount> names;
    std::array<uint32_t, kLayerCount> collides;  // bit b of entry a: a and b collide
    uint64_t version = 1;                        // changes whenever the matrix does

    LayerTable() { Reset(); }
    void Reset() {
        settings = PhysicsSettings{};
        names = {};
        names[0] = "Default";
        names[2] = "Ignore Raycast";
        names[5] = "UI";
        collides.fill(0xffffffffu);
        ++version;
    }
    bool Collide(int a, int b) const {
        return a >= 0 && a < kLayerCount && b >= 0 && b < kLayerCount && ((collides[a] >> b) & 1u);
    }
};

LayerTable& LayerTableOf(Engine& engine);

}  // namespace mv::detail
