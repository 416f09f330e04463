#pragma once
// Cloning an object tree: a template from Resources or any live object.

#include "engine/core/engine.h"

namespace mv {

// Clones `original` and everything under it: objects, transforms and the components' registered
// fields. References that point into the cloned tree are remapped to the clone; all others are
// kept. The clone wakes (Awake, OnEnable) once it is complete. Without a position it keeps the
// original's local pose under `parent`; with one, position and rotation are world values.
// Throws ContentError when a component's type is not registered (nothing is left behind then).
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);

}  // namespace mv
