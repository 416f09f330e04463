#pragma once
// The desktop's pause: an overlay (resume, settings, quit) over a frozen game. Game time stops
// (time scale 0) and all sound pauses; resuming gives back both as they were. The back key
// (Escape) opens it when no dialog is open and closes it again; losing the window's focus or
// minimising opens it too, unless the player switched that off in the settings.

#include "engine/core/component.h"

namespace mv {

class PauseMenu : public Component {
public:
    static Ref<PauseMenu> instance;

    Ref<GameObject> pauseLayer;

    bool paused() const { return paused_; }

    // Bound to the overlay's buttons.
    void Pause();
    void Resume();
    void OpenSettings();
    // The exit confirmation, over the overlay.
    void Quit();

    // The window lost its focus or was minimised.
    static void OnFocusLost();
    static bool PauseOnFocusLoss();

    void Awake() override;
    void OnDestroy() override;

private:
    void Unfreeze();

    bool paused_ = false;
    float timeScaleBefore_ = 1.f;
};

}  // namespace mv
