/*
 * Owns the OpenAL device and context of one engine and hands out voices and clip buffers on them.
 * When opening fails or is not wanted, context_ stays null and the calls return early with 0,
 * false or nothing done, which is what running silent rests on. Voices are counted per owner in
 * sources_, so a change of the listener's pause reaches the sources that hold one. Buffers are
 * shared by clip and held through weak pointers; AfterUpdate deletes those whose clip has gone,
 * along with voices that have finished fading.
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_world.h"
#include "engine/platform/log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cstring>

namespace mv {
namespace {

ALCdevice* Device(void* d) {
    return static_cast<ALCdevice*>(d);
}
ALCcontext* Context(void* c) {
    return static_cast<ALCcontext*>(c);
}

}  // namespace

AudioSystem::AudioSystem(Engine& engine, AudioOptions options) : engine_(engine) {
    if (!options.openDevice) {
        log::Info("audio: no output device asked for; running silent");
        return;
    }
    const char* name = options.deviceName.empty() ? nullptr : options.deviceName.c_str();
    ALCdevice* device = nullptr;
    std::vector<ALCint> attributes;
    // A loopback device plays nowhere and has no format of its own, so the attributes must state
    // one; the zero ends the list. The device name is not used on this path.
    if (options.renderRate > 0) {
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        device = open ? open(nullptr) : nullptr;
        attributes = {ALC_FORMAT_CHANNELS_SOFT,
                      ALC_MONO_SOFT,
                      ALC_FORMAT_TYPE_SOFT,
                      ALC_FLOAT_SOFT,
                      ALC_FREQUENCY,
                      options.renderRate,
                      0};
        rendering_ = device != nullptr;
    } else {
        device = alcOpenDevice(name);
    }
    if (!device) {
        log::Warn("audio: cannot open the output device {0}; running silent",
                  name ? options.deviceName : std::string("(default)"));
        return;
    }
    ALCcontext* context =
        alcCreateContext(device, attributes.empty() ? nullptr : attributes.data());
    // The members are set only after both steps succeed, so a failure here leaves the system
    // silent with nothing to release later.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        log::Warn("audio: the output device gives no context; running silent");
        return;
    }
    device_ = device;
    context_ = context;
    if (const ALCchar* opened = alcGetString(device, ALC_DEVICE_SPECIFIER)) deviceName_ = opened;
    // The default resampler is linear, which mirrors a 22 kHz effect's spectrum above 11 kHz on
    // a 44.1 kHz output; the longest sinc resampler (they are listed by quality) keeps it
    // band-limited.
    if (alIsExtensionPresent("AL_SOFT_source_resampler")) {
        auto name = reinterpret_cast<LPALGETSTRINGISOFT>(alGetProcAddress("alGetStringiSOFT"));
        const ALint count = alGetInteger(AL_NUM_RESAMPLERS_SOFT);
        // A later match replaces an earlier one: if entries 2 and 4 both contain "Sinc", 4 is
        // kept.
        for (ALint i = 0; name && i < count; ++i)
            if (const ALchar* n = name(AL_RESAMPLER_NAME_SOFT, i); n && std::strstr(n, "Sinc"))
                resampler_ = i;
    }
    log::Info("audio: playing on {0}", deviceName_);
    ApplyListener();
}

// Tears down in order of use: voices before the buffers attached to them, then the context, then
// its device. The sources are copied to a list first because DeleteVoice erases from sources_,
// which would upset a loop over the map itself.
AudioSystem::~AudioSystem() {
    if (!context_) return;
    Bind();
    // Sources normally go with their objects before the engine drops its systems; any left over
    // fall silent here rather than keep ids of a context that is about to go.
    std::vector<AudioSource*> left;
    for (auto& [source, n] : sources_) left.push_back(source);
    for (AudioSource* source : left) source->DetachFromSystem();
    sources_.clear();
    for (const Fading& f : fading_) {
        alSourceStop(f.voice);
        alSourcei(f.voice, AL_BUFFER, 0);
        alDeleteSources(1, &f.voice);
    }
    fading_.clear();
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.id);
    buffers_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Context(context_));
    alcCloseDevice(Device(device_));
}

// OpenAL calls act on whichever context is current and ids mean nothing in another one, so with
// several systems alive the right context has to be chosen first.
void AudioSystem::Bind() const {
    if (context_ && alcGetCurrentContext() != Context(context_))
        alcMakeContextCurrent(Context(context_));
}

unsigned AudioSystem::NewVoice(AudioSource* owner) {
    if (!context_) return 0;
    Bind();
    alGetError();
    ALuint voice = 0;
    alGenSources(1, &voice);
    if (alGetError() != AL_NO_ERROR || voice == 0) {
        if (!warnedOutOfVoices_) log::Warn("audio: out of voices; further sounds run silent");
        warnedOutOfVoices_ = true;
        return 0;
    }
    // Sounds of this game are not placed in space: at the listener, never attenuated.
    alSourcei(voice, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(voice, AL_POSITION, 0.f, 0.f, 0.f);
    alSourcef(voice, AL_ROLLOFF_FACTOR, 0.f);
    if (resampler_ >= 0) alSourcei(voice, AL_SOURCE_RESAMPLER_SOFT, resampler_);
    // Counts one voice for the owner; DeleteVoice or FadeOutVoice must take it off again, with the
    // same owner.
    ++sources_[owner];
    return voice;
}

void AudioSystem::DeleteVoice(AudioSource* owner, unsigned voice) {
    if (!context_ || voice == 0) return;
    Bind();
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, 0);
    alDeleteSources(1, &voice);
    auto it = sources_.find(owner);
    if (it != sources_.end() && --it->second <= 0) sources_.erase(it);
}

// A voice that is paused or finished makes no sound to fade, so it is deleted at once. Otherwise
// the owner's count drops now and the owner may go, since the fading entry does not refer to it.
// The entry's strong clip pointer keeps AfterUpdate from deleting the buffer while it is attached.
// The count of 2 becomes 1 at the next AfterUpdate and 0 at the one after, which deletes the
// voice.
void AudioSystem::FadeOutVoice(AudioSource* owner, unsigned voice, AudioClipPtr clip) {
    if (!context_ || voice == 0) return;
    Bind();
    ALint state = AL_STOPPED;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
        DeleteVoice(owner, voice);
        return;
    }
    alSourcef(voice, AL_GAIN, 0.f);
    fading_.push_back({voice, std::move(clip), 2});
    auto it = sources_.find(owner);
    if (it != sources_.end() && --it->second <= 0) sources_.erase(it);
}

// Uploads a clip on first use and returns the same buffer afterwards; 0 for a clip with no samples
// in memory or a failed upload. The table does not keep the clip alive, so whoever plays the
// buffer must hold the clip.
unsigned AudioSystem::BufferFor(const AudioClipPtr& clip) {
    if (!context_ || !clip || clip->data().empty()) return 0;
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        if (it->second.clip.lock() == clip) return it->second.id;
        // Another clip now lives at that address; the old buffer is free (its clip is gone).
        alDeleteBuffers(1, &it->second.id);
        buffers_.erase(it);
    }
    Bind();
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(id, format, clip->data().data(),
                 static_cast<ALsizei>(clip->data().size() * sizeof(int16_t)), clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
        log::Warn("audio: cannot upload clip {0}", clip->name());
        alDeleteBuffers(1, &id);
        return 0;
    }
    buffers_[clip.get()] = {clip, id};
    return id;
}

// The output is mono, so `out` needs room for exactly `frames` floats.
bool AudioSystem::Render(float* out, int frames) {
    if (!rendering_ || !context_) return false;
    static const auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(Device(device_), "alcRenderSamplesSOFT"));
    if (!render) return false;
    Bind();
    render(Device(device_), out, frames);
    return true;
}

void AudioSystem::AfterUpdate() {
    // Voices done fading, and buffers of clips that nothing holds any more.
    if (!context_) return;
    Bind();
    // Voices go before buffers: erasing an entry drops its clip, and if that was the last holder,
    // the second loop frees the buffer in this same call.
    for (auto it = fading_.begin(); it != fading_.end();) {
        if (--it->framesLeft > 0) {
            ++it;
            continue;
        }
        alSourceStop(it->voice);
        alSourcei(it->voice, AL_BUFFER, 0);
        alDeleteSources(1, &it->voice);
        it = fading_.erase(it);
    }
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

void AudioSystem::ApplyListener() {
    if (!context_) return;
    Bind();
    alListenerf(AL_GAIN, AudioWorld::Of(&engine_).volume);
}

// Does nothing for a null engine or one without an audio system. Sources holding no voice are not
// in sources_, so they are not told from here.
void AudioSystem::ListenerChanged(Engine* engine) {
    AudioSystem* s = engine ? engine->GetSystem<AudioSystem>() : nullptr;
    if (!s) return;
    s->ApplyListener();
    // Copy: applying may not change the set, but keep the loop safe if it ever does.
    std::vector<AudioSource*> sources;
    for (auto& [source, n] : s->sources_) sources.push_back(source);
    for (AudioSource* source : sources) source->ApplyPause();
}

}  // namespace mv
