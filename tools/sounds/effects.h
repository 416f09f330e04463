#pragma once
#include "synth.h"

#include <functional>
#include <vector>

namespace sounds {

struct Sound {
    const char* name;
    std::function<Buffer()> make;
};

// Every effect, 22.05 kHz, each at its own peak level.
std::vector<Sound> Effects();

}  // namespace sounds
