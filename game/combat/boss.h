#pragma once
// Marks a boss cart template and names its arena.

#include "engine/core/component.h"

namespace mv {

// On a boss cart template: the index of its arena in LevelManager::bossArenas.
class Boss : public Component {
public:
    int arenaID = 0;
};

}  // namespace mv
