#pragma once
// The two buttons of the exit confirmation.

#include "engine/core/component.h"

namespace mv {

class ExitPanel : public Component {
public:
    // Quits the application with exit code 0.
    void SureClick();
    // Hides the panel's own object.
    void CancleClick();
};

}  // namespace mv
