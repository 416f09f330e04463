/*
 * Writes the level and price it is handed into the captions, then reads the controller's balance
 * to choose the background. It keeps neither number, so a change in level, price or balance shows
 * only at the next UpdateData.
 */
#include "game/economy/upgrade_button.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "game/economy/upgrade_prices.h"
#include "game/flow/game_controller.h"

#include <fmt/format.h>

namespace mv {

namespace {
void SetShown(Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}
}  // namespace

const char* UpgradeButton::AdNameOf(Types type) {
    const UpgradeSlot* slot = FindUpgradeSlot(type);
    return slot ? slot->adName : "";
}

void UpgradeButton::Awake() {
    adName = AdNameOf(theType);
}

void UpgradeButton::UpdateData(int lvl, int price) {
    if (Text* level = levelCaption.Get()) level->SetText(fmt::format("等级 {0}", lvl));
    isNeedCoin = false;
    if (Text* caption = priceCaption.Get()) caption->SetText(fmt::format("${0}", price));
    const GameController* gc = GameController::inst.Get();
    const int coins = gc ? gc->Coins() : 0;
    // Without a controller the balance is 0, so a positive price counts as out of reach. A price
    // of INT_MAX takes this branch at any balance.
    if (!CanAfford(coins, price)) {
        SetShown(inactiveBG.Get(), true);
        SetShown(rewardedBG.Get(), false);
        SetShown(priceCaption.Get(), true);
        isNeedCoin = true;
    } else {
        SetShown(inactiveBG.Get(), false);
        SetShown(rewardedBG.Get(), false);
        SetShown(priceCaption.Get(), true);
    }
}

}  // namespace mv
