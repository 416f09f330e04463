#pragma once
// A button that is the player's next step breathes: a slow swell of its scale, starting a moment
// after it is shown, so a still screen tells the player where to tap.

#include "engine/core/component.h"
#include "engine/tween/tween.h"

namespace mv {

class Pulse : public Component {
public:
    float delay = 0.6f;    // real seconds after showing before the first swell
    float swell = 0.08f;   // scale added at the top of a swell
    float period = 0.55f;  // real seconds of one swell out (and as long back)

    bool pulsing() const { return running_.IsActive(); }
    // A button shown although it is not the step to take (a cart that is not connected) keeps
    // still until it is shown again.
    void Quiet();
    // Starts swelling (after the delay) unless it already is.
    void Wake();

    void OnEnable() override;
    void OnDisable() override;

private:
    TweenRef waiting_, running_;
};

}  // namespace mv
