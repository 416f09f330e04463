#pragma once
// The loading scene's one component: on its first frame it starts loading the game scene and,
// until that is done, logs the progress each frame.

#include "engine/core/component.h"

#include <string>

namespace mv {

class Slider;

class LevelLoader : public Component {
public:
    // Scenes by build index: the loading scene, then the game scene.
    static constexpr const char* kScenes[] = {"Loading", "Game"};

    Ref<Slider> slider;  // set in the scene; not updated

    void Start() override;
    void Update() override;
    void LoadLevel(int sceneIndex);

private:
    bool loading_ = false;
    float progress_ = 0.f;
};

}  // namespace mv
