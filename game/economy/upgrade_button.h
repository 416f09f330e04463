#pragma once
// One button of the upgrade panel: the level, the price of the next level, and whether the
// balance can pay it.

#include "engine/core/component.h"
#include "game/economy/upgrade_slots.h"

#include <string>

namespace mv {

class Image;
class Text;

class UpgradeButton : public Component {
public:
    using Types = UpgradeKind;

    Ref<Text> levelCaption;
    Ref<Text> priceCaption;
    Ref<Image> inactiveBG;  // shown while the price is out of reach
    Ref<Image> rewardedBG;  // always hidden by UpdateData
    Types theType = Types::None;
    std::string adName;      // the kind's name among the video placements; set in Awake
    bool isNeedCoin = true;  // the price was out of reach at the last refresh

    // The statistics name of a kind: "dj_mfzs", "box_mfzs", "buff_mfzs", "gold_mfzs", or empty.
    static const char* AdNameOf(Types type);

    // "等级 {0}" and "${0}", and the affordability against the controller's balance.
    void UpdateData(int lvl, int price);

    void Awake() override;
};

}  // namespace mv
