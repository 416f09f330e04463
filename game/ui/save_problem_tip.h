#pragma once
// Tells the player, once a run, that progress is not being saved (a full disk, a store locked by
// another program), as a floating tip. The store keeps trying on its own; the exit code tells
// whoever started the game whether the last save made it.

#include "engine/core/engine.h"

namespace mv {

class SaveProblemTip final : public EngineSystem {
public:
    static constexpr const char* kText =
        "存档失败，请检查磁盘空间";  // saving failed, check the disk
    static constexpr float kStaySeconds = 3.f;

    void AfterUpdate() override;

private:
    bool told_ = false;
};

}  // namespace mv
