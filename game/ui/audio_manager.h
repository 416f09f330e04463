#pragma once
// The game's named sounds and the player's sound setting. The one manager outlives level loads,
// so the music runs on from level to level; the stored flag pauses or resumes all output.

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/field_context.h"

#include <string>
#include <vector>

namespace mv {

class AudioSource;

// One named sound, set up in the scene.
struct Sound {
    std::string name;
    AudioClipPtr clip;
    float volume = 0.75f;
    float volumeVariance = 0.1f;  // relative spread at each play
    float pitch = 1.f;
    float pitchVariance = 0.1f;  // relative spread at each play
    bool loop = false;
    std::string mixerGroup;   // declared; every sound plays through the manager's group
    Ref<AudioSource> source;  // made by the manager, never set in the scene
};

class AudioManager : public Component {
public:
    static Ref<AudioManager> instance;

    std::string mixerGroup;  // output group of every sound
    std::vector<Sound> sounds;

    // The stored flag (GameData "sound", default true). Writing stores it and, when a manager
    // lives, pauses all output for false and resumes it for true.
    static bool soundEnable();
    static void soundEnable(bool enable);

    // A pitch of 0 asks for the sound's own randomised pitch. A sound already playing is left
    // alone; an unknown name logs a warning.
    void Play(const std::string& sound, float pitch);
    // Pauses or resumes all output without storing the flag.
    void SwitchMute(bool mute);
    // One coin reached the counter: the "coinLand" chime, over any chime still ringing. Coins
    // that follow within kChimeRunSeconds of each other climb a pentatonic scale; after a pause
    // the run starts again at the bottom.
    void CoinLanded();
    static constexpr double kChimeRunSeconds = 0.6;

    // The entry of that name, or null.
    Sound* Find(const std::string& sound);

    void Awake() override;

private:
    int chimeStep_ = 0;
    double lastChime_ = -1e9;  // unscaled seconds
};

template <>
struct FieldTraits<Sound> {
    static nlohmann::json Save(const Sound& s, FieldSaveContext& ctx);
    static void Load(Sound& s, const nlohmann::json& j, FieldLoadContext& ctx);
    static void Copy(const Sound& from, Sound& to, const FieldRemap& remap);
};

}  // namespace mv
