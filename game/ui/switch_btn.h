#pragma once
// A two-state switch made of two child objects: one shown while on, one while off. It has no
// input of its own; the button that owns it flips it through an operation.

#include "engine/core/component.h"

namespace mv {

class SwitchBtn : public Component {
public:
    Ref<GameObject> objOn;   // defaults to the child "bgOn"
    Ref<GameObject> objOff;  // defaults to the child "markOff"

    // Off when either object is missing.
    bool isOn() const;
    // Ignored when either object is missing.
    void isOn(bool on);

    void Awake() override;
};

}  // namespace mv
