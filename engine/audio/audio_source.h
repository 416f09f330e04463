#pragma once
// A sound player on a game object: one clip at a time (Play, Stop, Pause/UnPause, time), plus
// fire-and-forget one-shots over it. It follows its object: deactivating stops it, reactivating
// plays again when playOnAwake is set, destroying ends every sound it started.
//
// Fields may be changed while playing; the new volume, pitch, loop, mute and group apply within
// the frame. The heard gain is volume × the group's gain × the listener's volume (0 when muted).
//
// A streamed clip (the music) plays as the source's clip only, decoded as it goes; one-shots of
// it are refused.

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

#include <memory>
#include <string>
#include <vector>

namespace mv {

class AudioStream;
class AudioSystem;
struct AudioWorld;

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    AudioClipPtr clip;
    std::string mixerGroup;   // name of the output group; empty: none
    bool mute = false;        // keeps playing, unheard
    bool playOnAwake = true;  // Play whenever the source becomes active
    bool loop = false;
    float volume = 1.f;  // 0..1
    float pitch = 1.f;   // playback rate; 2 is an octave up, 0 or less holds the sound still

    // Plays the clip from the start (restarting it when already playing); nothing without a clip
    // or while the source is not active and enabled.
    void Play();
    void Stop();  // the clip and every one-shot
    void Pause();
    void UnPause();
    // The clip is playing (a user pause ends this; the listener's global pause does not).
    bool isPlaying() const;
    // Plays `clip` once over whatever plays, at volume × volumeScale and pitch × pitchScale; not
    // counted by isPlaying. The same clip is not started twice within kOneShotGap seconds, by
    // any source: copies started together are only louder.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.f, float pitchScale = 1.f);
    static constexpr double kOneShotGap = 0.05;
    // The one-shots still sounding: their volume and pitch scales (for tests and tools).
    struct OneShotInfo {
        AudioClipPtr clip;
        float volumeScale, pitchScale;
    };
    std::vector<OneShotInfo> oneShots() const;
    // Seconds into the clip.
    float time() const;
    void SetTime(float seconds);

    // The OpenAL source of the clip, 0 while silent (no device) — for tests and tools.
    unsigned alSource() const { return voice_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    friend class AudioSystem;
    enum class State { Stopped, Playing, Paused };
    struct OneShot {
        AudioClipPtr clip;
        unsigned voice = 0;
        float volumeScale = 1.f;
        float pitchScale = 1.f;
        double remaining = 0.0;  // silent only: seconds of real time left
    };

    AudioSystem* System();
    bool EnsureVoice();
    AudioWorld& World() const;
    bool Paused() const;  // the listener's global pause
    float Gain() const;
    float AlPitch() const;
    void Sync(bool force);
    void ApplyPause();  // the listener's pause changed
    void StopOneShots();
    void ReleaseVoices(bool fade = false);  // fade: what still sounds fades out, no click
    void DetachFromSystem();
    bool Finished() const;
    void PlayStream();

    State state_ = State::Stopped;
    AudioSystem* system_ = nullptr;  // set while voice_ or a one-shot voice exists
    unsigned voice_ = 0;
    unsigned boundBuffer_ = 0;
    AudioClipPtr playing_;   // the clip the voice holds
    double position_ = 0.0;  // silent playback: seconds into the clip
    float appliedGain_ = -1.f, appliedPitch_ = -1.f;
    int appliedLoop_ = -1;
    std::vector<OneShot> oneShots_;
    std::unique_ptr<AudioStream> stream_;  // while the voice plays a streamed clip
};

// Registers AudioSource with its fields and operations; call once at start-up.
void RegisterAudioTypes();

}  // namespace mv
