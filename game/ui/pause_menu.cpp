/*
 * Freezes the game by setting the time scale to 0 and pausing the listener, and undoes both on
 * resume. The paused flag guards each way, and the saved time scale is valid only while it is set.
 */
#include "game/ui/pause_menu.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"
#include "game/flow/game_data.h"
#include "game/ui/audio_manager.h"
#include "game/ui/ui_manager.h"

namespace mv {

Ref<PauseMenu> PauseMenu::instance;

void PauseMenu::Awake() {
    instance = this;
}

void PauseMenu::OnDestroy() {
    // A level left while paused must not leave the next one frozen.
    if (paused_) Unfreeze();
}

void PauseMenu::Pause() {
    // A second call, such as a lost focus during a pause, would save the 0 set below as the old
    // scale, and resuming would leave the game frozen.
    if (paused_) return;
    paused_ = true;
    timeScaleBefore_ = Time::timeScale();
    Time::SetTimeScale(0.f);
    AudioListener::SetPause(true);
    if (GameObject* layer = pauseLayer.Get()) layer->SetActive(true);
    log::Info("paused");
}

void PauseMenu::Resume() {
    if (!paused_) return;
    if (GameObject* layer = pauseLayer.Get()) layer->SetActive(false);
    Unfreeze();
    log::Info("resumed");
}

void PauseMenu::Unfreeze() {
    paused_ = false;
    Time::SetTimeScale(timeScaleBefore_);
    // The player's sound switch still holds: sound that was off stays off.
    AudioListener::SetPause(!AudioManager::soundEnable());
}

void PauseMenu::OpenSettings() {
    // The pause stays in force beneath the settings; nothing is resumed here.
    if (UIManager* ui = UIManager::instance.Get()) ui->ShowSettings();
}

void PauseMenu::Quit() {
    if (UIManager* ui = UIManager::instance.Get())
        if (GameObject* exit = ui->ExitLayer.Get()) exit->SetActive(true);
}

bool PauseMenu::PauseOnFocusLoss() {
    return GameData::GetBool(GameData::OPT_PAUSE_ON_FOCUS_LOSS, true);
}

void PauseMenu::OnFocusLost() {
    // Static, so the caller needs no menu at hand; without a live one nothing happens.
    PauseMenu* menu = instance.Get();
    if (menu && PauseOnFocusLoss()) menu->Pause();
}

}  // namespace mv
