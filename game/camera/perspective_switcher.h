#pragma once
// Toggles the projection of the camera on its object between an orthographic and a perspective
// matrix, blending over 3 s each time.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace mv {

class MatrixBlender;

class PerspectiveSwitcher : public Component {
public:
    static constexpr float kBlendSeconds = 3.f;

    Mat4 ortho{1.f};
    Mat4 perspective{1.f};
    float fov = 60.f;  // vertical, degrees
    float near = 0.3f;
    float far = 1000.f;
    float orthographicSize = 50.f;  // half the view's height in world units
    float aspect = 0.f;             // width ÷ height, from the first frame
    Ref<MatrixBlender> blender;
    bool orthoOn = false;  // the orthographic matrix is the target

    void EnableSwitch();

    void Start() override;
};

}  // namespace mv
