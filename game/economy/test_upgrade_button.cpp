#include "game/economy/test_upgrade_button.h"

#include "engine/core/game_object.h"
#include "engine/ui/input_field.h"
#include "game/dev_aids.h"
#include "game/economy/upgrade_manager.h"
#include "game/economy/upgrade_prices.h"
#include "game/flow/game_controller.h"

#include <charconv>

namespace mv {

void TESTUpgradeButton::Awake() {
    // Only a developer sets the health level by hand.
    if (!DevAidsOn()) {
        gameObject()->SetActive(false);
        return;
    }
    InputField* input = GetComponent<InputField>();
    if (!input) return;
    Ref<TESTUpgradeButton> self(this);
    input->onValueChanged.AddListener([self](const std::string& text) {
        if (TESTUpgradeButton* b = self.Get()) b->OnValueChanged(text);
    });
}

void TESTUpgradeButton::OnValueChanged(const std::string& text) {
    if (text.empty() || text.front() == '-' || text.front() == '+') return;
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) return;

    GameController* gc = GameController::inst.Get();
    UpgradeManager* upgrades = gc ? gc->upgradeManager.Get() : nullptr;
    if (!upgrades) return;
    // 0 (or a number past the table) has no price: it is held at the table's ends.
    upgrades->lvlHealth = ClampLevel(value, upgrades->pricesHealth);
    gc->Save(nullptr);
}

}  // namespace mv
