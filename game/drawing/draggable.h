#pragma once
// A test aid: drag an object with the pointer, push it with the keyboard axes.

#include "engine/core/component.h"

namespace mv {

class Rigidbody2D;

class Draggable : public Component {
public:
    float distance = 10.f;  // depth of the drag point from the camera
    float speed = 10.f;
    float rotationSpeed = 100.f;
    Ref<Rigidbody2D> rb;

    void Start() override;
    void Update() override;

private:
    bool dragging_ = false;
};

}  // namespace mv
