#pragma once
// The desktop's settings beside the phone's sound switch: master, music and effects volume,
// full screen, pausing when the window loses focus, the language, and the credits and licences
// view behind the privacy button. Every change is stored at once.

#include "engine/core/component.h"

#include <string>

namespace mv {

class Slider;
class SwitchBtn;
class Text;

class SettingsMenu : public Component {
public:
    static Ref<SettingsMenu> instance;

    Ref<Slider> masterSlider, musicSlider, effectsSlider;
    Ref<SwitchBtn> fullscreenSwitch, focusPauseSwitch;
    Ref<Text> languageCaption;
    Ref<GameObject> creditsLayer;
    Ref<Text> creditsText;

    // The mixer groups the volumes act on: the music has its own, every other sound plays
    // through the manager's group.
    static constexpr const char* kMusicGroup = "Music";
    static constexpr const char* kEffectsGroup = "Master";

    // Puts the stored volumes into the mixer (at start-up and with every level).
    static void ApplyStoredVolumes();

    // Bound to the settings' widgets.
    void SetMasterVolume(float v);
    void SetMusicVolume(float v);
    void SetEffectsVolume(float v);
    void ToggleFullscreen();
    void TogglePauseOnFocusLoss();
    void NextLanguage();
    void OpenCredits();
    void HideCredits();
    // Closes the credits when they are open; false when they were not.
    bool CloseCredits();

    // Shows the stored values on the widgets.
    void Sync();

    void Awake() override;
    void Start() override;
};

}  // namespace mv
