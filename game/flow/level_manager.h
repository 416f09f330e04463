#pragma once
// Builds each level: the arena, the player's cart and the opponent's, the opponent's name and
// flag, the pairing a retry brings back, the opponent preview while drawing; releases both carts
// when the fight starts and mounts the rewarded cannon.

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "game/flow/level_choice.h"
#include "game/flow/save_game.h"

#include <string>
#include <vector>

namespace mv {

class Cart;
class Piece;

class LevelManager : public Component {
public:
    // Set in the scene.
    Ref<GameObject> editorDecor;
    Ref<GameObject> enemyThumb;  // children "Loading" and "OpponentName"
    std::vector<Ref<GameObject>> arenas;
    std::vector<Ref<GameObject>> bossArenas;  // by a boss's arenaID
    std::vector<Ref<Cart>> blueprints;        // templates
    std::vector<Ref<Cart>> bosses;            // templates, each with a Boss
    std::vector<PairPlayerEnemy> predefinedPairs;
    MaterialRef enemyMaterial;
    Ref<GameObject> coin;  // template
    Ref<Piece> RVCannon;
    Ref<GameObject> cannonButton;

    // This level's.
    Ref<GameObject> arena;
    Ref<Cart> player;
    Ref<Cart> enemy;
    std::vector<std::string> nameList;
    std::vector<std::string> bossNameList;
    LevelKind kind = LevelKind::Random;

    void Awake() override;
    void Init();
    void OnStartFight();
    void AddCannonRV();
    void AddCannon();
};

}  // namespace mv
