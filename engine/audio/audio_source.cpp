/*
 * Plays a main clip and overlapping one-shots for one component, on OpenAL voices when a system
 * with a device exists and on a silent clock otherwise. Play sets the state first and then tries
 * for a voice, so callers see the same behaviour either way. Update retires what has ended,
 * refills a stream, advances the silent clock and sends changed settings to the voices. system_ is
 * set once a voice has been obtained, and its context must be bound before OpenAL calls.
 * ReleaseVoices gives everything back and clears system_.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_stream.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/audio_world.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/platform/log.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

namespace mv {
namespace {

ALint StateOf(unsigned voice) {
    // Stays AL_STOPPED if the query writes nothing, so such a voice counts as ended.
    ALint state = AL_STOPPED;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    return state;
}

}  // namespace

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() {
    ReleaseVoices();
}

// Null means silent playback: no audio system, or one without a device.
AudioSystem* AudioSource::System() {
    if (system_) return system_;
    AudioSystem* s = engine().GetSystem<AudioSystem>();
    return s && s->hasDevice() ? s : nullptr;
}

// Voice 0 means none. A failed request leaves it at 0, so the next Play asks again.
bool AudioSource::EnsureVoice() {
    if (voice_) return true;
    AudioSystem* s = System();
    if (!s) return false;
    voice_ = s->NewVoice(this);
    if (voice_) system_ = s;
    return voice_ != 0;
}

AudioWorld& AudioSource::World() const {
    return AudioWorld::Of(&engine());
}

bool AudioSource::Paused() const {
    return World().paused;
}

// A volume of 0.5 in a group at 0.4 gives 0.2. The listener's master volume is not part of this
// factor.
float AudioSource::Gain() const {
    if (mute) return 0.f;
    return std::clamp(volume, 0.f, 1.f) * World().GainOf(mixerGroup);
}

// A negative pitch becomes 0, so the silent clock stands still rather than running backwards.
float AudioSource::AlPitch() const {
    return std::max(pitch, 0.f);
}

// True when a source still marked Playing has run out. isPlaying uses it too, so it can turn false
// before Update moves state_ to Stopped.
bool AudioSource::Finished() const {
    if (state_ != State::Playing) return false;
    if (voice_) {
        system_->Bind();
        if (StateOf(voice_) != AL_STOPPED) return false;
        // A stream that ran dry is still playing: the next frame refills and restarts it.
        return !stream_ || !stream_->ok() || stream_->exhausted();
    }
    return !playing_ || (!loop && position_ >= playing_->length());
}

bool AudioSource::isPlaying() const {
    return state_ == State::Playing && !Finished();
}

// Sends gain, pitch and looping only when they differ from what the voice last got; `force` sends
// all three.
void AudioSource::Sync(bool force) {
    if (!system_) return;
    system_->Bind();
    if (voice_) {
        const float gain = Gain(), p = AlPitch();
        // A stream loops by wrapping its decoder; the voice must only play its queue once.
        const int looping = loop && !stream_ ? 1 : 0;
        if (force || gain != appliedGain_) alSourcef(voice_, AL_GAIN, appliedGain_ = gain);
        if (force || p != appliedPitch_) alSourcef(voice_, AL_PITCH, appliedPitch_ = p);
        if (force || looping != appliedLoop_)
            alSourcei(voice_, AL_LOOPING, (appliedLoop_ = looping) ? AL_TRUE : AL_FALSE);
    }
    // One-shots keep no record of what was applied, so theirs are sent on each call.
    for (const OneShot& o : oneShots_) {
        if (!o.voice) continue;
        alSourcef(o.voice, AL_GAIN, Gain() * o.volumeScale);
        alSourcef(o.voice, AL_PITCH, AlPitch() * o.pitchScale);
    }
}

void AudioSource::Play() {
    if (!clip || !isActiveAndEnabled()) return;
    state_ = State::Playing;
    position_ = 0.0;
    // Remembers what is actually sounding, since the public clip field can be changed during
    // playback.
    playing_ = clip;
    if (!EnsureVoice()) return;
    system_->Bind();
    if (clip->streamed()) {
        PlayStream();
        return;
    }
    stream_.reset();  // leaves the voice stopped and empty
    // OpenAL refuses a new AL_BUFFER on a playing or paused source, so the stop must come first.
    alSourceStop(voice_);
    const unsigned buffer = system_->BufferFor(clip);
    if (buffer != boundBuffer_) {
        alSourcei(voice_, AL_BUFFER, static_cast<ALint>(buffer));
        boundBuffer_ = buffer;
    }
    Sync(true);
    // Leaves the voice in AL_INITIAL, one of the two states ApplyPause starts on resume.
    alSourceRewind(voice_);
    // Under the global pause the voice waits, still at its start, for the resume.
    if (!Paused()) alSourcePlay(voice_);
}

void AudioSource::PlayStream() {
    alSourceStop(voice_);
    // OpenAL cannot queue buffers on a source that holds a static one, so that is detached first.
    if (boundBuffer_) {
        alSourcei(voice_, AL_BUFFER, 0);
        boundBuffer_ = 0;
    }
    if (!stream_ || stream_->clip() != clip) {
        // The old stream must let go of the voice before the new one is built on it; plain
        // assignment would build the new one first.
        stream_.reset();
        stream_ = std::make_unique<AudioStream>(clip, voice_);
    }
    // Comes after stream_ is set, because that is what makes Sync turn AL_LOOPING off.
    Sync(true);
    stream_->Restart(0, loop);
    if (!Paused()) alSourcePlay(voice_);
}

// Silences the one-shots as well, but keeps the main voice and stream for the next Play.
void AudioSource::Stop() {
    state_ = State::Stopped;
    position_ = 0.0;
    if (voice_) {
        system_->Bind();
        alSourceStop(voice_);
    }
    StopOneShots();
}

// Holds only the main clip; one-shots play on.
void AudioSource::Pause() {
    if (!isPlaying()) return;
    state_ = State::Paused;
    if (voice_) {
        system_->Bind();
        alSourcePause(voice_);
    }
}

void AudioSource::UnPause() {
    if (state_ != State::Paused) return;
    state_ = State::Playing;
    // Under the global pause only the state changes; ApplyPause starts the voice on resume.
    if (voice_ && !Paused()) {
        system_->Bind();
        alSourcePlay(voice_);
    }
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale, float pitchScale) {
    if (!oneShot || !isActiveAndEnabled()) return;
    if (oneShot->streamed()) {
        log::Warn("audio: {0} is streamed and plays only as a source's clip", oneShot->name());
        return;
    }
    // Asked before a voice is taken, so a refused one-shot leaves nothing behind.
    if (!World().StartOneShot(oneShot, engine().time().unscaledTime, kOneShotGap)) return;
    OneShot o{oneShot, 0, std::max(0.f, volumeScale), std::max(0.f, pitchScale), oneShot->length()};
    if (AudioSystem* s = System()) {
        o.voice = s->NewVoice(this);
        if (o.voice) {
            system_ = s;
            s->Bind();
            alSourcei(o.voice, AL_BUFFER, static_cast<ALint>(s->BufferFor(oneShot)));
            alSourcef(o.voice, AL_GAIN, Gain() * o.volumeScale);
            alSourcef(o.voice, AL_PITCH, AlPitch() * o.pitchScale);
            if (!Paused()) alSourcePlay(o.voice);
        }
    }
    // Added even without a voice, so Update can count down its remaining time and oneShots() lists
    // it.
    oneShots_.push_back(std::move(o));
}

std::vector<AudioSource::OneShotInfo> AudioSource::oneShots() const {
    std::vector<OneShotInfo> info;
    for (const OneShot& o : oneShots_) info.push_back({o.clip, o.volumeScale, o.pitchScale});
    return info;
}

float AudioSource::time() const {
    if (state_ == State::Stopped) return 0.f;
    if (voice_) {
        system_->Bind();
        // OpenAL's offset covers only the buffers now queued, so a stream reports its own place in
        // the file.
        if (stream_) return static_cast<float>(stream_->Position());
        float seconds = 0.f;
        alGetSourcef(voice_, AL_SEC_OFFSET, &seconds);
        return seconds;
    }
    return static_cast<float>(position_);
}

void AudioSource::SetTime(float seconds) {
    const float length = playing_ ? playing_->length() : (clip ? clip->length() : 0.f);
    position_ = std::clamp(seconds, 0.f, length);
    if (voice_ && stream_) {
        if (state_ == State::Stopped) return;
        system_->Bind();
        const double rate = stream_->clip()->frequency();
        // Seconds become a frame number: 1.5 s at 44100 Hz is frame 66150.
        stream_->Restart(static_cast<int64_t>(std::llround(position_ * rate)), loop);
        if (state_ == State::Playing && !Paused()) alSourcePlay(voice_);
    } else if (voice_) {
        system_->Bind();
        alSourcef(voice_, AL_SEC_OFFSET, static_cast<float>(position_));
    }
}

// A source paused by its own Pause is skipped, so a global resume does not start it. Stopped
// voices match neither test, so ended sounds are not replayed.
void AudioSource::ApplyPause() {
    if (!system_) return;
    system_->Bind();
    const bool paused = Paused();
    auto apply = [paused](unsigned voice) {
        const ALint state = StateOf(voice);
        if (paused && state == AL_PLAYING) alSourcePause(voice);
        if (!paused && (state == AL_PAUSED || state == AL_INITIAL)) alSourcePlay(voice);
    };
    if (voice_ && state_ == State::Playing) apply(voice_);
    for (const OneShot& o : oneShots_)
        if (o.voice) apply(o.voice);
}

void AudioSource::Update() {
    // Most sources sit idle, and headless none has a voice: nothing to advance or apply.
    if (!system_ && state_ != State::Playing && oneShots_.empty()) return;
    if (Finished()) state_ = State::Stopped;
    const bool paused = Paused();
    if (stream_ && voice_ && state_ == State::Playing) {
        system_->Bind();
        stream_->Pump(loop, paused);
    }
    // Unscaled time keeps sound independent of game time scaling: 0.02 s at pitch 1.5 advances
    // 0.03 s.
    const double step = paused ? 0.0 : engine().time().unscaledDeltaTime * AlPitch();
    if (!voice_ && state_ == State::Playing && playing_) {
        // Silent playback keeps the same clock a device would.
        position_ += step;
        const double length = playing_->length();
        // With length 2, position 2.03 wraps to 0.03. A looping clip of zero length falls through
        // and stops, as fmod by zero gives no usable position.
        if (loop && length > 0.0)
            position_ = std::fmod(position_, length);
        else if (position_ >= length)
            state_ = State::Stopped;
    }
    Sync(false);
    // Erasing moves the next entry into slot i, so i advances only when nothing was removed. Sync
    // has already bound the context that StateOf needs.
    for (size_t i = 0; i < oneShots_.size();) {
        OneShot& o = oneShots_[i];
        bool done;
        if (o.voice) {
            done = StateOf(o.voice) == AL_STOPPED;
        } else {
            o.remaining -= step * o.pitchScale;
            done = o.remaining <= 0.0;
        }
        if (done) {
            if (o.voice) system_->DeleteVoice(this, o.voice);
            oneShots_.erase(oneShots_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

void AudioSource::StopOneShots() {
    for (const OneShot& o : oneShots_)
        if (o.voice && system_) system_->DeleteVoice(this, o.voice);
    oneShots_.clear();
}

void AudioSource::ReleaseVoices(bool fade) {
    if (fade && system_) {
        for (const OneShot& o : oneShots_)
            if (o.voice) system_->FadeOutVoice(this, o.voice, o.clip);
        // Those voices now belong to the fade; clearing the list keeps StopOneShots from deleting
        // them.
        oneShots_.clear();
    }
    StopOneShots();
    if (stream_ && system_) system_->Bind();
    // The stream goes before its voice. A streamed clip is then deleted without a fade, since
    // nothing is left to feed it.
    stream_.reset();
    if (voice_ && system_ && fade && playing_ && !playing_->streamed())
        system_->FadeOutVoice(this, voice_, playing_);
    else if (voice_ && system_)
        system_->DeleteVoice(this, voice_);
    voice_ = 0;
    boundBuffer_ = 0;
    // No real gain, pitch or loop flag is -1, so each differs from a new voice's first values.
    appliedGain_ = appliedPitch_ = -1.f;
    appliedLoop_ = -1;
    system_ = nullptr;
}

void AudioSource::DetachFromSystem() {
    ReleaseVoices();
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // Scene loads come through here: what still sounds fades out rather than stopping dead, on
    // voices of its own; a later Play takes a new one.
    state_ = State::Stopped;
    position_ = 0.0;
    ReleaseVoices(/*fade=*/true);
}

// Harmless after OnDisable: with no voices and no system left, the second release finds nothing to
// do.
void AudioSource::OnDestroy() {
    ReleaseVoices(/*fade=*/true);
}

void RegisterAudioTypes() {
    TypeRegistry::Register<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("mixerGroup", &AudioSource::mixerGroup)
        .Field("mute", &AudioSource::mute)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("loop", &AudioSource::loop)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Operation("Play", &AudioSource::Play)
        .Operation("Stop", &AudioSource::Stop)
        .Operation("Pause", &AudioSource::Pause)
        .Operation("UnPause", &AudioSource::UnPause);
}

}  // namespace mv
