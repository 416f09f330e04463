/*
 * Tells the type registry the name of each screen component, with the fields and operations that
 * can be reached by name. One function does it all, and each chain of calls describes one type.
 * Fields are given as member pointers; operations are member functions, or small adapters where a
 * text argument must first be turned into typed values. The names are plain strings that the
 * compiler does not compare with the members, so a renamed member keeps its old registered name
 * until the string is edited too.
 */
#include "game/ui/ui_types.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/sprite_renderer.h"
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

void RegisterGameUiTypes() {
    // Later calls return at once. The flag is an ordinary bool set before the first registration,
    // so a nested call returns too, and calls from several threads must not overlap.
    static bool done = false;
    if (done) return;
    done = true;
    using U = UIManager;
    auto type = TypeRegistry::Register<UIManager>("UIManager");
    // The layer fields come from kLayers, so a layer added to that table is registered without a
    // new line here. Other UIManager fields have to be added to the chain below by hand.
    for (const UIManager::Layer& l : UIManager::kLayers) type.Field(l.field, l.layer);
    // Running state such as delayTimeForBackKey, subscribed_ and tripleOffered_ is not listed. The
    // operations take nothing or a single int; RankColor, which returns a value, and
    // SetEnemyWidget, which takes two arguments, are left out.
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
    TypeRegistry::Register<FloatTipManager>("FloatTipManager")
        .Field("prefabTip", &FloatTipManager::prefabTip)
        .Operation("Show", std::function<void(FloatTipManager&, const std::string&)>(
                               [](FloatTipManager&, const std::string& arg) {
                                   // Show is called without an instance, so the component passed
                                   // in goes unused. The second argument is fixed at 1 for calls
                                   // made by name.
                                   FloatTipManager::Show(arg, 1.f);
                               }));
    TypeRegistry::Register<EmojiBubble>("EmojiBubble")
        .Field("winEmojis", &EmojiBubble::winEmojis)
        .Field("loseEmojis", &EmojiBubble::loseEmojis)
        .Field("emoji", &EmojiBubble::emoji)
        .Operation("Win", &EmojiBubble::Win)
        .Operation("Lose", &EmojiBubble::Lose);
    // isOn names both a getter and a setter, so its bare address would not say which is meant; the
    // adapter picks the setter by passing a bool.
    TypeRegistry::Register<SwitchBtn>("SwitchBtn")
        .Field("objOn", &SwitchBtn::objOn)
        .Field("objOff", &SwitchBtn::objOff)
        .Operation("SetOn", std::function<void(SwitchBtn&, const std::string&)>(
                                [](SwitchBtn& s, const std::string& arg) {
                                    // Exactly these three spellings turn it on. Everything else
                                    // turns it off, including an empty argument, "TRUE" and "yes".
                                    s.isOn(arg == "1" || arg == "true" || arg == "True");
                                }));
    // CancleClick is spelled alike in the string and the member; anything that calls it by name
    // must use this spelling.
    TypeRegistry::Register<ExitPanel>("ExitPanel")
        .Operation("SureClick", &ExitPanel::SureClick)
        .Operation("CancleClick", &ExitPanel::CancleClick);
    TypeRegistry::Register<AudioManager>("AudioManager")
        .Field("mixerGroup", &AudioManager::mixerGroup)
        .Field("sounds", &AudioManager::sounds)
        // "bgm" or "hit,1.2": the name, then an optional pitch (0 or none: the sound's own).
        .Operation("Play", std::function<void(AudioManager&, const std::string&)>(
                               [](AudioManager& m, const std::string& arg) {
                                   // Splits at the first comma. In "hit,1.2" it is at index 3, so
                                   // the name is characters 0 to 2 and the pitch text starts at
                                   // index 4. Spaces are not trimmed here: "hit, 1.2" hands " 1.2"
                                   // to the parser.
                                   const auto comma = arg.find(',');
                                   const float pitch =
                                       comma == std::string::npos
                                           ? 0.f
                                           : ParseFloatArgument(arg.substr(comma + 1));
                                   // Without a comma the position is npos and substr(0, npos)
                                   // yields the whole text, so "bgm" needs no branch of its own.
                                   m.Play(arg.substr(0, comma), pitch);
                               }))
        .Operation("SwitchMute", &AudioManager::SwitchMute)
        .Operation("CoinLanded", &AudioManager::CoinLanded);
    // Registered by name alone, with no fields or operations.
    TypeRegistry::Register<HideOnPredefinedLevels>("HideOnPredefinedLevels");
    TypeRegistry::Register<PauseMenu>("PauseMenu")
        .Field("pauseLayer", &PauseMenu::pauseLayer)
        .Operation("Pause", &PauseMenu::Pause)
        .Operation("Resume", &PauseMenu::Resume)
        .Operation("OpenSettings", &PauseMenu::OpenSettings)
        .Operation("Quit", &PauseMenu::Quit);
    using S = SettingsMenu;
    // Sync and CloseCredits, which UIManager calls directly, are not registered; by name, the
    // credits are reached through OpenCredits and HideCredits.
    TypeRegistry::Register<SettingsMenu>("SettingsMenu")
        .Field("masterSlider", &S::masterSlider)
        .Field("musicSlider", &S::musicSlider)
        .Field("effectsSlider", &S::effectsSlider)
        .Field("fullscreenSwitch", &S::fullscreenSwitch)
        .Field("focusPauseSwitch", &S::focusPauseSwitch)
        .Field("languageCaption", &S::languageCaption)
        .Field("creditsLayer", &S::creditsLayer)
        .Field("creditsText", &S::creditsText)
        .Operation("SetMasterVolume", &S::SetMasterVolume)
        .Operation("SetMusicVolume", &S::SetMusicVolume)
        .Operation("SetEffectsVolume", &S::SetEffectsVolume)
        .Operation("ToggleFullscreen", &S::ToggleFullscreen)
        .Operation("TogglePauseOnFocusLoss", &S::TogglePauseOnFocusLoss)
        .Operation("NextLanguage", &S::NextLanguage)
        .Operation("OpenCredits", &S::OpenCredits)
        .Operation("HideCredits", &S::HideCredits);
}

}  // namespace mv
