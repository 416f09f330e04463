#pragma once
// Keeps its object hidden on the predefined levels. The reroll offer wears it: those levels'
// opponents are fixed, so a video there would only bring back the same one.

#include "engine/core/component.h"

namespace mv {

class HideOnPredefinedLevels : public Component {
public:
    // The level is built during the controller's first frame, so the check runs every frame
    // rather than once at the start; whoever shows the object later is overruled at once.
    void OnEnable() override { Check(); }
    void Update() override { Check(); }

private:
    void Check();
};

}  // namespace mv
