/*
 * Connects the settings widgets to the stored options. A change is written to GameData and put
 * into effect, and Sync then redraws the widgets after a toggle or a language change. The volume
 * setters skip that redraw, as the slider already shows the new value. Volumes take effect through
 * the listener for the master level and through two mixer groups for music and effects.
 */
#include "game/ui/settings_menu.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/game_object.h"
#include "engine/data/resources.h"
#include "engine/input/input.h"
#include "engine/platform/preferences.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"
#include "game/flow/game_data.h"
#include "game/ui/language.h"
#include "game/ui/pause_menu.h"
#include "game/ui/switch_btn.h"

#include <algorithm>

namespace mv {
namespace {

float StoredVolume(const char* key) {
    // A volume never stored counts as full, and a stored value out of range is pulled in: 1.5
    // reads as 1.
    return std::clamp(GameData::GetFloat(key, 1.f), 0.f, 1.f);
}

void StoreVolume(const char* key, float v) {
    GameData::SetFloat(key, std::clamp(v, 0.f, 1.f));
    // Reapplies all three volumes from the store, so what is heard matches what was stored after
    // clamping.
    SettingsMenu::ApplyStoredVolumes();
}

void Show(const Ref<Slider>& slider, float v) {
    // A widget left unset in the scene is skipped, so a layout may leave some out.
    if (Slider* s = slider.Get()) s->SetValue(v);
}

void Show(const Ref<SwitchBtn>& sw, bool on) {
    if (SwitchBtn* s = sw.Get()) s->isOn(on);
}

}  // namespace

Ref<SettingsMenu> SettingsMenu::instance;

void SettingsMenu::ApplyStoredVolumes() {
    // The master level sits on the listener, apart from the mixer group that is named "Master" and
    // carries the effects.
    AudioListener::SetVolume(StoredVolume(GameData::OPT_VOLUME_MASTER));
    AudioMixer::Group(kMusicGroup).volume = StoredVolume(GameData::OPT_VOLUME_MUSIC);
    AudioMixer::Group(kEffectsGroup).volume = StoredVolume(GameData::OPT_VOLUME_EFFECTS);
}

void SettingsMenu::Awake() {
    instance = this;
}

void SettingsMenu::Start() {
    // Applied here as well as on each change, so stored volumes hold before the player touches a
    // slider.
    ApplyStoredVolumes();
    Sync();
    if (GameObject* credits = creditsLayer.Get()) credits->SetActive(false);
}

void SettingsMenu::Sync() {
    Show(masterSlider, StoredVolume(GameData::OPT_VOLUME_MASTER));
    Show(musicSlider, StoredVolume(GameData::OPT_VOLUME_MUSIC));
    Show(effectsSlider, StoredVolume(GameData::OPT_VOLUME_EFFECTS));
    // Read from the screen itself, not from the stored option, so the switch shows the mode in
    // force.
    Show(fullscreenSwitch, Screen::fullScreen());
    Show(focusPauseSwitch, PauseMenu::PauseOnFocusLoss());
    if (Text* t = languageCaption.Get()) t->SetText(LanguageName(ChosenLanguage()));
}

void SettingsMenu::SetMasterVolume(float v) {
    StoreVolume(GameData::OPT_VOLUME_MASTER, v);
}

void SettingsMenu::SetMusicVolume(float v) {
    StoreVolume(GameData::OPT_VOLUME_MUSIC, v);
}

void SettingsMenu::SetEffectsVolume(float v) {
    StoreVolume(GameData::OPT_VOLUME_EFFECTS, v);
}

void SettingsMenu::ToggleFullscreen() {
    const bool on = !Screen::fullScreen();
    Screen::SetFullScreen(on);
    // Asks the screen again instead of storing the wish, so a refused switch is not recorded as
    // done.
    GameData::SetBool(GameData::OPT_FULLSCREEN, Screen::fullScreen());
    PlayerPrefs::Save();
    Sync();
}

void SettingsMenu::TogglePauseOnFocusLoss() {
    // Flips the effective value: with nothing stored it counts as on, so the first toggle stores
    // false.
    GameData::SetBool(GameData::OPT_PAUSE_ON_FOCUS_LOSS, !PauseMenu::PauseOnFocusLoss());
    PlayerPrefs::Save();
    Sync();
}

void SettingsMenu::NextLanguage() {
    const auto& all = Languages();
    auto it = std::find(all.begin(), all.end(), ChosenLanguage());
    // Steps through the list and wraps round: "zh" leads to "en", and "en" back to "zh".
    const std::string next = it == all.end() || it + 1 == all.end() ? all.front() : *(it + 1);
    GameData::SetString(GameData::OPT_LANGUAGE, next);
    PlayerPrefs::Save();
    ApplyLanguage(next);
    // Comes after the new choice is stored, because the caption is read back from it.
    Sync();
}

void SettingsMenu::OpenCredits() {
    // The text is loaded at each opening, and a missing file leaves its half empty without hiding
    // the other.
    if (Text* t = creditsText.Get())
        t->SetText(Resources::LoadText("CREDITS").value_or("") + "\n\n" +
                   Resources::LoadText("LICENSE").value_or(""));
    if (GameObject* credits = creditsLayer.Get()) credits->SetActive(true);
}

void SettingsMenu::HideCredits() {
    if (GameObject* credits = creditsLayer.Get()) credits->SetActive(false);
}

bool SettingsMenu::CloseCredits() {
    GameObject* credits = creditsLayer.Get();
    // An unset layer counts as closed.
    if (!credits || !credits->activeSelf()) return false;
    credits->SetActive(false);
    return true;
}

}  // namespace mv
