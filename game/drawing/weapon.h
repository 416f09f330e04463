#pragma once
// Marks a piece as a weapon: only such a piece strikes a rider, who is then placed at its
// stickPoint. A poking weapon is never joined to another piece.

#include "engine/core/component.h"

namespace mv {

class Weapon : public Component {
public:
    Ref<GameObject> stickPoint;
    bool poking = false;
};

}  // namespace mv
