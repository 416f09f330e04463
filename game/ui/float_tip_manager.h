#pragma once
// Short messages that float up and vanish ("金币不足"). Each Show makes its own tip; tips shown in
// quick succession overlap rather than queue.

#include "engine/core/component.h"

#include <string>
#include <vector>

namespace mv {

class FloatTipManager : public Component {
public:
    // The latest manager created.
    static Ref<FloatTipManager> inst;

    // One tip; it holds a text label among its children. Set in the template.
    Ref<GameObject> prefabTip;
    std::vector<Ref<GameObject>> tips;  // kept for content compatibility; unused

    // Holds still for staySeconds of real time, rises 100 units over 1 s, then goes. Nothing
    // without a live manager.
    static void Show(const std::string& msg, float staySeconds);

    static constexpr float kRise = 100.f;  // units of height
    static constexpr float kRiseSeconds = 1.f;

    void Awake() override;

private:
    void showTip(const std::string& msg, float staySeconds);
};

}  // namespace mv
