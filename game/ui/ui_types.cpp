#include "game/ui/ui_types.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"
#include "game/ui/audio_manager.h"
#include "game/ui/emoji_bubble.h"
#include "game/ui/exit_panel.h"
#include "game/ui/float_tip_manager.h"
#include "game/ui/hide_on_predefined.h"
#include "game/ui/pause_menu.h"
#include "game/ui/settings_menu.h"
#include "game/ui/switch_btn.h"
#include "game/ui/ui_manager.h"

namespace mv {

void UIManager::Register() {
    using U = UIManager;
    auto type = TypeRegistry::Register<UIManager>("UIManager");
    for (const UIManager::Layer& l : UIManager::kLayers) type.Field(l.field, l.layer);
    type.Field("scoreText", &U::scoreText)
        .Field("progressBar", &U::progressBar)
        .Field("draw_fightBtn", &U::draw_fightBtn)
        .Field("draw_restartBtn", &U::draw_restartBtn)
        .Field("draw_RVButtons", &U::draw_RVButtons)
        .Field("draw_moneyCaption", &U::draw_moneyCaption)
        .Field("upgradePanel", &U::upgradePanel)
        .Field("draw_bossBanner", &U::draw_bossBanner)
        .Field("draw_cannonPromo", &U::draw_cannonPromo)
        .Field("win_tripleCoinParticles", &U::win_tripleCoinParticles)
        .Field("win_NextButton", &U::win_NextButton)
        .Field("win_RvButtons", &U::win_RvButtons)
        .Field("win_progressBarSlider", &U::win_progressBarSlider)
        .Field("win_rankUp", &U::win_rankUp)
        .Field("win_rankText", &U::win_rankText)
        .Field("win_moneyCaption", &U::win_moneyCaption)
        .Field("play_restartBtn", &U::play_restartBtn)
        .Field("play_rankText", &U::play_rankText)
        .Field("play_enemyNick", &U::play_enemyNick)
        .Field("play_enemyFlags", &U::play_enemyFlags)
        .Field("play_moneyCaption", &U::play_moneyCaption)
        .Field("play_bossBanner", &U::play_bossBanner)
        .Field("over_rewardedRestartBtn", &U::over_rewardedRestartBtn)
        .Field("over_restartBtn", &U::over_restartBtn)
        .Field("over_centeredRestartBtn", &U::over_centeredRestartBtn)
        .Field("over_centeredRewardedRestartBtn", &U::over_centeredRewardedRestartBtn)
        .Field("btnSwitchSound", &U::btnSwitchSound)
        .Field("enterFlag", &U::enterFlag)
        .Field("DELAY_FOR_BACK_KEY", &U::DELAY_FOR_BACK_KEY)
        .Operation("OnStartFight", &U::OnStartFight)
        .Operation("OnStartGame", &U::OnStartGame)
        .Operation("AllowFight", &U::AllowFight)
        .Operation("DisallowFight", &U::DisallowFight)
        .Operation("OnWin", &U::OnWin)
        .Operation("OnLose", &U::OnLose)
        .Operation("UpdateCoinsVisual", &U::UpdateCoinsVisual)
        .Operation("UpdateScoreVisual", &U::UpdateScoreVisual)
        .Operation("UpdatePlayerNickWidget", &U::UpdatePlayerNickWidget)
        .Operation("OnDataLoaded", &U::OnDataLoaded)
        .Operation("HideCannonPromo", &U::HideCannonPromo)
        .Operation("ShowSettings", &U::ShowSettings)
        .Operation("HideSettings", &U::HideSettings)
        .Operation("SetSoundSwitch", &U::SetSoundSwitch)
        .Operation("OpenPrivacy", &U::OpenPrivacy)
        .Operation("ResetRV", &U::ResetRV)
        .Operation("TripleCoinRV", &U::TripleCoinRV)
        .Operation("onClickExitGameBtn", &U::onClickExitGameBtn)
        .Operation("onCancelExitGameBtn", &U::onCancelExitGameBtn)
        .Operation("DisplayWinRVButtons", &U::DisplayWinRVButtons)
        .Operation("TripleCoinCallback", &U::TripleCoinCallback);
}

void RegisterGameUiTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    UIManager::Register();
    FloatTipManager::Register();
    EmojiBubble::Register();
    SwitchBtn::Register();
    ExitPanel::Register();
    AudioManager::Register();
    HideOnPredefinedLevels::Register();
    PauseMenu::Register();
    SettingsMenu::Register();
}

}  // namespace mv
