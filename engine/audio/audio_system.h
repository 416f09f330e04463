#pragma once
// Sound output through OpenAL Soft. The system opens the default output device (or a named one)
// and plays the sources of its engine on it. When there is no device — none can be opened, or
// the app asked for none (headless runs) — it says so in one log line and the game runs silent:
// sources still play, pause, loop and end on time, they are just not heard.
//
// Add one per engine; sources find it through their engine. Sources made before it exists, or
// with no system at all, run silent.

#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mv {

class AudioSource;

struct AudioOptions {
    bool openDevice = true;  // false: silent on purpose (headless)
    std::string deviceName;  // empty: the default output
    // Above 0: no device, the mix is rendered into memory on request (Render), mono at this rate
    // in Hz; what a test needs to hear exactly what plays.
    int renderRate = 0;
};

class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(Engine& engine, AudioOptions options = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    bool hasDevice() const { return context_ != nullptr; }
    // The name OpenAL gives the opened device ("No Output" for the null driver); empty if none.
    const std::string& deviceName() const { return deviceName_; }

    void AfterUpdate() override;

    // With AudioOptions::renderRate: mixes the next `frames` samples of output into `out` (mono,
    // -1..1); false when the system was not made to render.
    bool Render(float* out, int frames);

    // For AudioSource: OpenAL sources ("voices") and the buffer of a clip, 0 when silent.
    unsigned NewVoice(AudioSource* owner);
    void DeleteVoice(AudioSource* owner, unsigned voice);
    // Like DeleteVoice for a sound cut off by its object going (a scene load): the voice falls
    // silent at once, which OpenAL ramps over a few milliseconds, and is deleted two frames
    // later, so the cut does not click. `clip` is kept until then, its buffer still in use.
    void FadeOutVoice(AudioSource* owner, unsigned voice, AudioClipPtr clip);
    unsigned BufferFor(const AudioClipPtr& clip);
    // Makes this system's context current, for the calls that follow.
    void Bind() const;

    // The listener's pause or volume changed in that engine's world: its system applies it.
    static void ListenerChanged(Engine* engine);

private:
    void ApplyListener();

    Engine& engine_;
    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    std::string deviceName_;
    bool rendering_ = false;
    bool warnedOutOfVoices_ = false;
    int resampler_ = -1;  // OpenAL's sinc resampler for every voice; -1: its default
    struct Fading {
        unsigned voice;
        AudioClipPtr clip;
        int framesLeft;
    };
    std::vector<Fading> fading_;
    std::map<AudioSource*, int> sources_;  // sources holding voices, with their voice count
    struct Buffer {
        std::weak_ptr<AudioClip> clip;
        unsigned id = 0;
    };
    std::map<const AudioClip*, Buffer> buffers_;
};

}  // namespace mv
