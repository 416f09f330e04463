#pragma once
// Puts the engine's systems and the game together and runs it, in a window or headless.

#include "app/options.h"

namespace mv::app {

int RunGame(const Options& options);

}  // namespace mv::app
