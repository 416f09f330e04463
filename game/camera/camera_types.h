#pragma once
// Registers the camera component types (fields and operations).

namespace mv {

void RegisterCameraTypes();

}  // namespace mv
