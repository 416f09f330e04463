#pragma once
// Registers the drawing and cart component types (fields and operations).

namespace mv {

void RegisterDrawingTypes();

}  // namespace mv
