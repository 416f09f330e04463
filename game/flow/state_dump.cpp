/*
 * Collects a JSON snapshot of the running game and writes it to a file on request. DumpGameState
 * gathers the parts from the shared managers and from objects looked up in the engine, with
 * DumpCart describing each cart, and WriteGameState turns the result into text. Level, upgrades,
 * ink and carts become null when their source is absent, while flags and layers become empty
 * objects.
 */
#include "game/flow/state_dump.h"

#include "engine/data/text_catalogue.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/platform/preferences.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"
#include "game/drawing/cart.h"
#include "game/drawing/draw.h"
#include "game/drawing/piece.h"
#include "game/economy/upgrade_manager.h"
#include "game/flow/ab_test_manager.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"
#include "game/ui/pause_menu.h"
#include "game/ui/ui_manager.h"
#include "services/analytics/analytics.h"

#include <fstream>

namespace mv {
namespace {

using nlohmann::ordered_json;

ordered_json DumpCart(const Cart* cart) {
    if (!cart) return nullptr;
    ordered_json pieces = ordered_json::array();
    for (const Ref<Piece>& ref : cart->pieces) {
        const Piece* p = ref.Get();
        // Empty references are skipped, so the array can be shorter than cart->pieces and its
        // positions need not match the indexes there.
        if (!p) continue;
        const Vec3 at = p->transform().position();
        pieces.push_back({{"name", p->gameObject()->name},
                          {"hp", p->hp},
                          {"alive", p->alive},
                          {"joints", p->gameObject()->GetComponents<FixedJoint2D>().size()},
                          {"position", {at.x, at.y, at.z}}});
    }
    return {{"name", cart->gameObject()->name}, {"pieces", std::move(pieces)}};
}

}  // namespace

ordered_json DumpGameState(Engine& engine) {
    ordered_json out;
    GameController* gc = GameController::Instance();
    out["state"] = gc ? StateName(gc->State) : nullptr;
    // Both arms are wrapped because a number and nullptr have no common type for the conditional.
    out["coins"] = gc ? ordered_json(gc->Coins()) : ordered_json(nullptr);
    out["record"] = gc ? gc->loadedData.ToJson() : ordered_json(nullptr);
    // The raw text last put in the preferences, next to the live "record"; the two can differ
    // until the next save.
    out["stored"] = PlayerPrefs::GetString(kSaveKey, "");
    out["cohort"] = Analytics::Get().GetPlayerCohort();
    ordered_json flags = ordered_json::object();
    if (ABTestManager* ab = ABTestManager::Instance())
        for (const auto& [name, on] : ab->Flags()) flags[name] = on;
    out["flags"] = flags;

    const LevelManager* lm = engine.FindObjectOfType<LevelManager>(true);
    // Both are needed: the kind and carts come from the level manager, the name, flag and indexes
    // from the controller's currEnemy.
    if (gc && lm) {
        const auto name = [](const Ref<Cart>& c) {
            return c ? ordered_json(c->gameObject()->name) : ordered_json(nullptr);
        };
        out["level"] = {{"kind", LevelKindName(lm->kind)},
                        {"player", name(lm->player)},
                        {"enemy", name(lm->enemy)},
                        {"enemyName", gc->currEnemy.enemyName},
                        {"flag", gc->currEnemy.flag},
                        {"playerIndex", gc->currEnemy.playerIndex},
                        {"enemyIndex", gc->currEnemy.enemyIndex}};
    } else {
        out["level"] = nullptr;
    }

    if (const UpgradeManager* u = engine.FindObjectOfType<UpgradeManager>(true)) {
        ordered_json levels = ordered_json::object();
        // Read from the upgrade manager itself, so these can differ from the levels in "record",
        // which come from the controller's loadedData.
        for (const UpgradeSlot& s : kUpgradeSlots) levels[s.levelField] = u->*s.level;
        out["upgrades"] = levels;
    } else {
        out["upgrades"] = nullptr;
    }

    if (const Draw* d = engine.FindObjectOfType<Draw>(true)) {
        // The slider may be unset while Draw exists; then "max" is null but "value" is still
        // given.
        const Slider* pot = d->inkPot.Get();
        out["ink"] = {{"value", d->Ink()},
                      {"max", pot ? ordered_json(pot->maxValue) : ordered_json(nullptr)}};
    } else {
        out["ink"] = nullptr;
    }

    ordered_json layers = ordered_json::object();
    if (const UIManager* ui = UIManager::instance.Get()) {
        for (const UIManager::Layer& l : UIManager::kLayers) {
            const GameObject* g = (ui->*l.layer).Get();
            // Null marks a layer with no object set, as distinct from false for an inactive one.
            layers[l.field] = g ? ordered_json(g->activeInHierarchy()) : ordered_json(nullptr);
        }
    }
    out["layers"] = layers;
    // The labels a player sees now, in the language shown.
    ordered_json texts = ordered_json::array();
    // Disabled and empty labels are left out, and the rest are translated, so the same screen
    // gives different texts in another language.
    for (const Text* t : engine.FindObjectsOfType<Text>())
        if (t->enabled() && !t->text.empty()) texts.push_back(TextCatalogue::Translate(t->text));
    out["language"] = TextCatalogue::language();
    out["texts"] = texts;
    // Game time and the desktop's pause, which freezes it.
    out["time"] = engine.time().time;
    const PauseMenu* pause = PauseMenu::instance.Get();
    // Without a pause menu this is false, not null.
    out["paused"] = pause && pause->paused();
    // Needs only the level manager, so carts can appear here even when "level" is null for want of
    // a controller.
    out["carts"] = {{"player", DumpCart(lm ? lm->player.Get() : nullptr)},
                    {"enemy", DumpCart(lm ? lm->enemy.Get() : nullptr)}};
    return out;
}

bool WriteGameState(Engine& engine, const std::string& file) {
    std::string error;
    // The whole text is built before the file call starts, so a failure while building it leaves
    // the file untouched.
    if (!WriteFileReplacing(file, DumpGameState(engine).dump(2) + "\n", error)) {
        log::Error("cannot write the state dump: {0}", error);
        return false;
    }
    return true;
}

}  // namespace mv
