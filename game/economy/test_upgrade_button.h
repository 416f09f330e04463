#pragma once
// Development aid on a text input: a non-negative whole number typed into it becomes the health
// level and is saved. Placed only with --dev.

#include "engine/core/component.h"

#include <string>

namespace mv {

class TESTUpgradeButton : public Component {
public:
    // The input's text changed; other text than a non-negative integer is ignored.
    void OnValueChanged(const std::string& text);

    void Awake() override;
};

}  // namespace mv
