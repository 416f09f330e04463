#pragma once
// The one cohort variant of the cameras: for the "dynamicResolutionCamera" cohort the camera on
// this object may lower its render resolution.

#include "engine/core/component.h"

namespace mv {

class ABTESTDynamicCamera : public Component {
public:
    void Start() override;
};

}  // namespace mv
