#pragma once
// The face over the opponent's seat at the end of a match: a win face or a lose face, upright
// whatever the seat does.

#include "engine/core/component.h"

#include <string>
#include <vector>

namespace mv {

class SpriteRenderer;

class EmojiBubble : public Component {
public:
    std::vector<std::string> winEmojis;   // sprite names
    std::vector<std::string> loseEmojis;  // sprite names
    Ref<SpriteRenderer> emoji;

    // Sit on the opponent's seat and pick a face from the matching list.
    void Win();
    void Lose();

    void OnEnable() override;
    void LateUpdate() override;

private:
    void SitOnEnemySeat(const std::vector<std::string>& faces);
};

}  // namespace mv
