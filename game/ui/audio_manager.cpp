/*
 * Gives each configured sound an audio source of its own and plays sounds by name. Awake settles
 * which manager survives, builds the sources, applies the stored sound flag and starts the music,
 * so Play and CoinLanded find no source before it has run. The mute setting does not touch single
 * sources: it pauses the one listener that they share. The field traits at the end read, write and
 * clone the sound entries.
 */
#include "game/ui/audio_manager.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/field_traits.h"
#include "engine/core/random.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "game/flow/game_data.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace mv {

namespace {

constexpr const char* kSoundKey = "sound";

// A value spread by a relative variance: base × (1 + r), r uniform in ±variance/2.
float Spread(float base, float variance) {
    // Half to each side: base 0.75 with variance 0.1 gives 0.7125 to 0.7875, and variance 0 gives
    // the base unchanged.
    const float half = variance * 0.5f;
    return base * (1.f + Random::Range(-half, half));
}

}  // namespace

Ref<AudioManager> AudioManager::instance;

bool AudioManager::soundEnable() {
    return GameData::GetBool(kSoundKey, true);
}

void AudioManager::soundEnable(bool enable) {
    GameData::SetBool(kSoundKey, enable);
    // A settings change is rare and the player expects it kept even if the run dies.
    PlayerPrefs::Save();
    // With no manager the flag is just stored; the next Awake applies it.
    if (instance) AudioListener::SetPause(!enable);
}

void AudioManager::Awake() {
    // A level that brings its own manager loses it here, and the older one plays on. One already
    // being destroyed does not count, so the newcomer takes its place.
    if (AudioManager* live = instance.Get(); live && live != this && !live->isDestroying()) {
        engine().Destroy(gameObject());
        return;
    }
    instance = this;
    engine().DontDestroyOnLoad(gameObject());

    if (!mixerGroup.empty()) AudioMixer::Group(mixerGroup);
    for (Sound& s : sounds) {
        // A source per sound lets different sounds overlap, each with its own volume and pitch.
        auto* source = gameObject()->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->clip = s.clip;
        source->loop = s.loop;
        // The music may name a group of its own, so the settings can set its volume apart from
        // the effects; every other sound plays through the manager's group.
        source->mixerGroup = s.mixerGroup.empty() ? mixerGroup : s.mixerGroup;
        s.source = source;
    }

    // Applied before the music starts, so a player who switched sound off does not hear its
    // opening.
    AudioListener::SetPause(!soundEnable());
    Play("bgm", 0.f);
}

// The first entry wins when names repeat. The pointer leads into the sounds vector, so it must not
// be kept across a change to that vector.
Sound* AudioManager::Find(const std::string& sound) {
    for (Sound& s : sounds)
        if (s.name == sound) return &s;
    return nullptr;
}

void AudioManager::Play(const std::string& sound, float pitch) {
    Sound* s = Find(sound);
    if (!s) {
        log::Warn("Sound: {0} not found!", sound);
        return;
    }
    AudioSource* source = s->source.Get();
    // A request for a sound that is still playing is dropped, not queued or restarted, and its
    // volume and pitch stay as they were.
    if (!source || source->isPlaying()) return;
    source->volume = Spread(s->volume, s->volumeVariance);
    // An explicit pitch is used exactly; the volume is randomised in both cases.
    source->pitch = pitch == 0.f ? Spread(s->pitch, s->pitchVariance) : pitch;
    source->Play();
}

void AudioManager::SwitchMute(bool mute) {
    AudioListener::SetPause(mute);
}

void AudioManager::CoinLanded() {
    static constexpr int kScale[] = {0, 2, 4, 7, 9, 12, 14, 16, 19};  // semitones
    constexpr int kSteps = static_cast<int>(std::size(kScale));
    Sound* s = Find("coinLand");
    AudioSource* source = s ? s->source.Get() : nullptr;
    if (!source || !s->clip) {
        log::Warn("Sound: coinLand not found!");
        return;
    }
    // Unscaled time, so a changed time scale neither stretches nor shortens the window between
    // coins.
    const double now = engine().time().unscaledTime;
    // Coins at 0.0, 0.5 and 1.0 s take steps 0, 1 and 2, since each gap is measured from the coin
    // before. The step then stays at 8, the top of the scale, until a gap exceeds 0.6 s.
    chimeStep_ = now - lastChime_ <= kChimeRunSeconds ? std::min(chimeStep_ + 1, kSteps - 1) : 0;
    lastChime_ = now;
    source->volume = Spread(s->volume, s->volumeVariance);
    // No random spread here, as it would blur the intervals of the scale.
    source->pitch = s->pitch;
    // Twelve semitones double the pitch: step 5 gives 2, and step 8, at 19 semitones, gives about
    // 3.
    source->PlayOneShot(s->clip, 1.f, std::pow(2.f, static_cast<float>(kScale[chimeStep_]) / 12.f));
}

// Sounds are written as plain objects; the source is made at start-up and never stored.
nlohmann::json FieldTraits<Sound>::Save(const Sound& s, FieldSaveContext& ctx) {
    return {{"name", s.name},     {"clip", FieldTraits<AudioClipPtr>::Save(s.clip, ctx)},
            {"volume", s.volume}, {"volumeVariance", s.volumeVariance},
            {"pitch", s.pitch},   {"pitchVariance", s.pitchVariance},
            {"loop", s.loop},     {"mixerGroup", s.mixerGroup}};
}

void FieldTraits<Sound>::Load(Sound& s, const nlohmann::json& j, FieldLoadContext& ctx) {
    if (!j.is_object()) throw ContentError("expected a sound object, got " + JsonTypeName(j));
    // Starts from the defaults, so a key left out of the content gets its default and not a value
    // from an earlier load.
    s = Sound{};
    for (const auto& [key, value] : j.items()) {
        try {
            if (key == "name")
                FieldTraits<std::string>::Load(s.name, value, ctx);
            else if (key == "clip")
                FieldTraits<AudioClipPtr>::Load(s.clip, value, ctx);
            else if (key == "volume")
                FieldTraits<float>::Load(s.volume, value, ctx);
            else if (key == "volumeVariance")
                FieldTraits<float>::Load(s.volumeVariance, value, ctx);
            else if (key == "pitch")
                FieldTraits<float>::Load(s.pitch, value, ctx);
            else if (key == "pitchVariance")
                FieldTraits<float>::Load(s.pitchVariance, value, ctx);
            else if (key == "loop")
                FieldTraits<bool>::Load(s.loop, value, ctx);
            else if (key == "mixerGroup")
                FieldTraits<std::string>::Load(s.mixerGroup, value, ctx);
            else
                throw ContentError("unknown key");
        } catch (const ContentError& e) {
            // Puts the key in front of the message, so a bad entry can be found in the content.
            throw ContentError(key + ": " + e.what());
        }
    }
}

void FieldTraits<Sound>::Copy(const Sound& from, Sound& to, const FieldRemap& remap) {
    to = from;
    // Must follow the plain assignment, which also copies the reference to the original's source
    // and would undo the remap.
    FieldTraits<Ref<AudioSource>>::Copy(from.source, to.source, remap);
}

}  // namespace mv
