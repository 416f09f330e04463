#pragma once
// Development aid for trying camera moves: space plays the fight set-up, the up arrow moves to
// the win camera.

#include "engine/core/component.h"

namespace mv {

class Rigidbody2D;

class CameraSwap : public Component {
public:
    Ref<GameObject> bg;
    Ref<GameObject> landscape;
    Ref<GameObject> winCam;
    Ref<Rigidbody2D> rb;  // not read

    void Start() override;
    void Update() override;
};

}  // namespace mv
