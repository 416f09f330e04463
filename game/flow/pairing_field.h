/*
 * Teaches the field system to save, load and clone a predefined pair as one field, passing the
 * carts and, on loading, the flag and name to the traits of their own types. Save and Load share
 * four keys and Load rejects others, so a key added to Save must be added to Load as well.
 */
#pragma once
// A predefined pair as the scene writes it: {"player": {"template": ...}, "enemy": {...},
// "flag": 2, "enemyName": "..."}; only player, enemy and flag are used by the level.

#include "engine/core/field_traits.h"
#include "game/drawing/cart.h"
#include "game/flow/save_game.h"

namespace mv {

template <>
struct FieldTraits<PairPlayerEnemy> {
    static nlohmann::json Save(const PairPlayerEnemy& p, FieldSaveContext& ctx) {
        return {{"player", FieldTraits<Ref<Cart>>::Save(p.player, ctx)},
                {"enemy", FieldTraits<Ref<Cart>>::Save(p.enemy, ctx)},
                {"flag", p.flag},
                {"enemyName", p.enemyName}};
    }
    static void Load(PairPlayerEnemy& p, const nlohmann::json& j, FieldLoadContext& ctx) {
        if (!j.is_object()) throw ContentError("expected a pair object, got " + JsonTypeName(j));
        // Clears values left from before, so an absent key means the default; playerIndex and
        // enemyIndex have no key here and stay -1.
        p = PairPlayerEnemy{};
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            try {
                if (key == "player")
                    FieldTraits<Ref<Cart>>::Load(p.player, it.value(), ctx);
                else if (key == "enemy")
                    FieldTraits<Ref<Cart>>::Load(p.enemy, it.value(), ctx);
                else if (key == "flag")
                    FieldTraits<int>::Load(p.flag, it.value(), ctx);
                else if (key == "enemyName")
                    FieldTraits<std::string>::Load(p.enemyName, it.value(), ctx);
                else
                    throw ContentError("unknown key");
            } catch (const ContentError& e) {
                // Puts the key in front of the message, so an unexpected key "foo" reports "foo:
                // unknown key".
                throw ContentError(key + ": " + e.what());
            }
        }
    }
    static void Copy(const PairPlayerEnemy& from, PairPlayerEnemy& to, const FieldRemap& remap) {
        to = from;
        // The assignment above knows nothing of the remap, so both cart references are copied
        // again through it.
        FieldTraits<Ref<Cart>>::Copy(from.player, to.player, remap);
        FieldTraits<Ref<Cart>>::Copy(from.enemy, to.enemy, remap);
    }
};

}  // namespace mv
