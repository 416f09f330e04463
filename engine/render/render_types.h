#pragma once
// Registers the render components' fields and operations with the type registry. Call once at
// start-up, before scene files are loaded (registering again is harmless).

namespace mv {

void RegisterRenderTypes();

}  // namespace mv
