/*
 * Publishes the economy components to the type registry, tying names to member fields and to
 * operations that can be called with a text argument. The upgrade manager's entries come partly
 * from kUpgradeSlots, which supplies the names and members for buttons, levels, prices and
 * purchases; the other components are listed by hand. The names are what callers look up, so
 * renaming one here breaks whoever uses it, even though the code still compiles.
 */
#include "game/economy/economy_types.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/particle_system.h"
#include "engine/ui/graphic.h"
#include "game/economy/offline_earnings_view.h"
#include "game/economy/test_upgrade_button.h"
#include "game/economy/upgrade_button.h"
#include "game/economy/upgrade_manager.h"

namespace mv {

void RegisterEconomyTypes() {
    // Makes repeated calls harmless: only the first one registers anything.
    static bool done = false;
    if (done) return;
    done = true;
    using U = UpgradeManager;
    auto type = TypeRegistry::Register<UpgradeManager>("UpgradeManager");
    // The slots are walked once per kind of field, so the table lists the buttons together, then
    // the levels, then the prices.
    for (const UpgradeSlot& s : kUpgradeSlots) type.Field(s.buttonField, s.button);
    type.Field("upgradePS", &U::upgradePS);
    for (const UpgradeSlot& s : kUpgradeSlots) type.Field(s.levelField, s.level);
    for (const UpgradeSlot& s : kUpgradeSlots) type.Field(s.pricesField, s.prices);
    type.Field("hpMultiplicator", &U::hpMultiplicator)
        .Field("playerHpMultiplicator", &U::playerHpMultiplicator)
        .Field("hpReductionMultiplicator", &U::hpReductionMultiplicator)
        .Field("playerHpReductionMultiplicator", &U::playerHpReductionMultiplicator)
        .Operation("Init", &U::Init)
        .Operation("UpdateData", &U::UpdateData);
    for (const UpgradeSlot& s : kUpgradeSlots)
        type.Operation(s.operation,
                       [kind = s.kind](U& u, const std::string&) { u.Purchase(kind); });
    type.Operation("BeforeUpgrade", &U::BeforeUpgrade).Operation("AfterUpgrade", &U::AfterUpgrade);
    using B = UpgradeButton;
    TypeRegistry::Register<UpgradeButton>("UpgradeButton")
        .Field("levelCaption", &B::levelCaption)
        .Field("priceCaption", &B::priceCaption)
        .Field("inactiveBG", &B::inactiveBG)
        .Field("rewardedBG", &B::rewardedBG)
        .Field("theType", &B::theType)
        .Field("adName", &B::adName)
        .Field("isNeedCoin", &B::isNeedCoin)
        .Operation("UpdateData", [](B& b, const std::string& arg) {
            // "lvl price", for scripts and the console.
            const auto space = arg.find(' ');
            // "3 250" gives level 3 and price 250. For "3" alone find returns npos, so substr
            // takes the whole text as the level and the price falls back to 0.
            const std::string lvl = arg.substr(0, space);
            const std::string price = space == std::string::npos ? "0" : arg.substr(space + 1);
            b.UpdateData(ParseIntArgument(lvl), ParseIntArgument(price));
        });
    TypeRegistry::Register<TESTUpgradeButton>("TESTUpgradeButton")
        .Operation("OnValueChanged", &TESTUpgradeButton::OnValueChanged);
    using V = OfflineEarningsView;
    TypeRegistry::Register<OfflineEarningsView>("OfflineEarningsView")
        .Field("coinsText", &V::coinsText)
        .Field("view", &V::view)
        .Field("coinsParticles", &V::coinsParticles)
        .Field("bigCoinsParticles", &V::bigCoinsParticles)
        .Field("rewardCoins", &V::rewardCoins)
        .Field("earningsLvl", &V::earningsLvl)
        .Field("hourlyCoinsPerLevel", &V::hourlyCoinsPerLevel)
        .Field("maxDailyCoins", &V::maxDailyCoins)
        .Operation("CheckGetEarn", &V::CheckGetEarn)
        .Operation("ClaimBtn", &V::ClaimBtn)
        .Operation("TripleCoinRV", &V::TripleCoinRV)
        .Operation("TripleCoinCallback", &V::TripleCoinCallback)
        .Operation("SaveLastTimeOpened", &V::SaveLastTimeOpened);
}

}  // namespace mv
