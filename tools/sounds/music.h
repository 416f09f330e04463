#pragma once
#include "synth.h"

namespace sounds {

// The looping background music, 44.1 kHz.
Buffer Music();

}  // namespace sounds
