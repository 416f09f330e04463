// Sound as the game uses it: clips by name, sources on objects, mixer groups, the global pause,
// and a game that runs on silently when there is no device. OpenAL runs on its null output here
// (ALSOFT_DRIVERS=null), which is a real device that plays into nothing.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/audio_system.h"
#include "engine/core/type_registry.h"
#include "engine/data/resources.h"
#include "engine/platform/log.h"

#include <AL/al.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace mv {
namespace {

namespace fs = std::filesystem;

std::vector<float> Tone(float seconds, int rate, int channels = 1) {
    std::vector<float> s(static_cast<size_t>(seconds * rate) * channels);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.5f * std::sin(static_cast<float>(i / channels) * 440.f * 6.2831853f / rate);
    return s;
}

ALint AlState(const AudioSource* s) {
    ALint state = 0;
    alGetSourcei(s->alSource(), AL_SOURCE_STATE, &state);
    return state;
}

float AlFloat(const AudioSource* s, ALenum what) {
    float v = -1.f;
    alGetSourcef(s->alSource(), what, &v);
    return v;
}

// Each test has a world of its own: its clips, mixer groups and listener start afresh.
class AudioTest : public ::testing::Test {
protected:
    AudioSource* MakeSource(Engine& engine, float seconds, bool loop) {
        auto* s = engine.CreateGameObject("speaker")->AddComponent<AudioSource>();
        s->clip = AudioClip::Create("tone", Tone(seconds, 22050), 1, 22050);
        s->loop = loop;
        return s;
    }
    Engine engine;
};

class DeviceTest : public AudioTest {
protected:
    void SetUp() override {
        audio = engine.AddSystem<AudioSystem>(engine);
        ASSERT_TRUE(audio->hasDevice()) << "no OpenAL device: run with ALSOFT_DRIVERS=null";
    }
    AudioSystem* audio = nullptr;
};

TEST_F(AudioTest, ClipsLoadByNameFromWavOrOggOnceAndMissingOnesAreNull) {
    const fs::path root =
        fs::temp_directory_path() / ("mossvale_audio_" + std::to_string(getpid()));
    fs::create_directories(root / "Sounds");
    const std::vector<float> tone = Tone(0.25f, 22050, 2);
    auto write = [&](const char* file, int format) {
        SF_INFO info{};
        info.samplerate = 22050;
        info.channels = 2;
        info.format = format;
        SNDFILE* f = sf_open((root / "Sounds" / file).c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
        sf_writef_float(f, tone.data(), static_cast<sf_count_t>(tone.size() / 2));
        sf_close(f);
    };
    write("ping.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    write("hum.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    Resources::SetRoot(root);

    for (const char* name : {"ping", "hum"}) {
        AudioClipPtr clip = AudioClip::Load(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->name(), name);
        EXPECT_EQ(clip->channels(), 2);
        EXPECT_EQ(clip->frequency(), 22050);
        EXPECT_NEAR(clip->length(), 0.25f, 0.01f) << name;
        EXPECT_EQ(AudioClip::Load(name), clip) << "decoded once, then cached";
    }
    // The WAV holds the samples we wrote, to 16-bit precision.
    AudioClipPtr ping = AudioClip::Load("ping");
    ASSERT_EQ(ping->data().size(), tone.size());
    for (size_t i = 0; i < tone.size(); i += 997)
        EXPECT_NEAR(ping->data()[i] / 32768.f, tone[i], 1e-3f) << i;

    log::Capture capture;
    EXPECT_EQ(AudioClip::Load("nothing"), nullptr);
    EXPECT_EQ(AudioClip::Load("../Sounds/ping"), nullptr) << "names stay inside the sounds";
    EXPECT_EQ(capture.Lines().size(), 2u);

    // A clip made in memory and registered wins over a file of the same name.
    auto made = AudioClip::Create("ping", Tone(0.1f, 8000), 1, 8000);
    AudioClip::Register(made);
    EXPECT_EQ(AudioClip::Load("ping"), made);

    // Names are found under the asset root of the moment, not the one they were first found in.
    Resources::SetRoot(root / "Sounds");
    EXPECT_EQ(AudioClip::Load("hum"), nullptr);
    Resources::SetRoot(root);
    EXPECT_NE(AudioClip::Load("hum"), nullptr);
    fs::remove_all(root);
}

// The mixer's groups, the listener and the clips belong to their world: a new engine starts
// from nothing, whatever the one before left behind.
TEST_F(AudioTest, ANewWorldStartsWithItsOwnMixerListenerAndClips) {
    const AudioClipPtr shared = AudioClip::Create("thud", Tone(0.1f, 8000), 1, 8000);
    auto other = std::make_unique<Engine>();
    AudioMixer::Group("Music").volume = 0.2f;
    AudioListener::SetPause(true);
    AudioListener::SetVolume(0.4f);
    AudioClip::Register(AudioClip::Create("ping", Tone(0.1f, 8000), 1, 8000));
    auto* there = other->CreateGameObject("speaker")->AddComponent<AudioSource>();
    there->PlayOneShot(shared);
    ASSERT_EQ(there->oneShots().size(), 1u);
    other.reset();

    EXPECT_EQ(AudioMixer::Find("Music"), nullptr);
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_EQ(AudioListener::volume(), 1.f);
    {
        log::Capture quiet;
        EXPECT_EQ(AudioClip::Load("ping"), nullptr);
    }
    auto* here = engine.CreateGameObject("speaker")->AddComponent<AudioSource>();
    here->PlayOneShot(shared);
    EXPECT_EQ(here->oneShots().size(), 1u) << "the other world's one-shot holds nothing back";
}

float PeakOf(const AudioClip& clip) {
    int peak = 0;
    for (int16_t v : clip.data()) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return static_cast<float>(peak) / 32767.f;
}

// The music streams and runs two minutes before it repeats; the effects are mixed against each
// other by their own levels: a click well below a hit, a hit below the strong hit and the cannon.
TEST_F(AudioTest, OurOwnSoundsDecodeAndAreMixedByKind) {
    Resources::SetRoot(MOSSVALE_SOURCE_ASSETS);
    for (const char* name : {"bgm", "hit", "strongHit", "crit", "coin", "coinLand", "win", "lose",
                             "click", "snap", "upgrade", "draw", "break", "cannon", "chest"}) {
        AudioClipPtr clip = AudioClip::Load(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->length(), 0.02f) << name;
        if (!clip->streamed()) {
            EXPECT_LT(PeakOf(*clip), 1.f) << name << " would clip";
        }
    }
    AudioClipPtr bgm = AudioClip::Load("bgm");
    EXPECT_TRUE(bgm->streamed());
    EXPECT_EQ(bgm->frequency(), 44100);
    EXPECT_GE(bgm->length(), 120.f);

    const float click = PeakOf(*AudioClip::Load("click")), hit = PeakOf(*AudioClip::Load("hit"));
    const float strong = PeakOf(*AudioClip::Load("strongHit"));
    const float cannon = PeakOf(*AudioClip::Load("cannon"));
    EXPECT_LE(click, hit / 2) << "a click sits well (6 dB) below a hit";
    EXPECT_LT(hit, strong);
    EXPECT_LT(strong, cannon);
}

// A stream heard exactly: the render output at the clip's own rate, compared with the same file
// decoded whole.
class StreamTest : public AudioTest {
protected:
    static constexpr int kRate = 8000;
    void SetUp() override {
        file = fs::temp_directory_path() / ("mossvale_stream_" + std::to_string(getpid()) + ".ogg");
        // A rising sweep: any frame dropped, doubled or shifted at a buffer or loop seam shows.
        std::vector<float> sweep(static_cast<size_t>(2.5 * kRate));
        for (size_t i = 0; i < sweep.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            sweep[i] = 0.5f * std::sin(6.2831853f * (200.f + 150.f * t) * t);
        }
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = 1;
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
        for (size_t at = 0; at < sweep.size(); at += 1000)
            sf_writef_float(f, sweep.data() + at, 1000);
        sf_close(f);
        whole = AudioClip::FromFile(file, "whole");
        ASSERT_NE(whole, nullptr);
        ASSERT_FALSE(whole->streamed());
        audio = engine.AddSystem<AudioSystem>(engine, AudioOptions{true, {}, kRate});
        ASSERT_TRUE(audio->hasDevice());
    }
    void TearDown() override { fs::remove(file); }
    // Plays, then runs frames until the voice sounds: the file opens on a thread of its own, and
    // nothing is rendered meanwhile, so what is heard next starts at the clip's first frame.
    void PlayOnceOpen(AudioSource* s) {
        s->Play();
        EXPECT_TRUE(s->isPlaying()) << "playing from the call on, while the file opens";
        for (int i = 0; i < 2000 && AlState(s) != AL_PLAYING; ++i) {
            usleep(1000);
            engine.Frame();
        }
        ASSERT_EQ(AlState(s), AL_PLAYING);
    }
    // Renders `frames` samples, a frame of the game after every 400 (50 ms).
    std::vector<float> Hear(size_t frames, bool runFrames = true) {
        std::vector<float> out(frames);
        for (size_t at = 0; at < frames; at += 400) {
            audio->Render(out.data() + at, static_cast<int>(std::min<size_t>(400, frames - at)));
            if (runFrames) engine.Frame();
        }
        return out;
    }
    // The largest difference from the whole clip played from `from` on, looping when `loop`.
    float Mismatch(const std::vector<float>& heard, int64_t from, bool loop) const {
        const auto& data = whole->data();
        float worst = 0.f;
        for (size_t i = 0; i < heard.size(); ++i) {
            const int64_t k = from + static_cast<int64_t>(i);
            const int64_t n = static_cast<int64_t>(data.size());
            const float want = loop || k < n ? data[static_cast<size_t>(k % n)] / 32768.f : 0.f;
            worst = std::max(worst, std::abs(heard[i] - want));
        }
        return worst;
    }
    fs::path file;
    AudioClipPtr whole;
    AudioSystem* audio = nullptr;
};

TEST_F(StreamTest, AStreamedClipPlaysWholeThenStopsOrLoopsWithoutASeam) {
    AudioClipPtr clip = AudioClip::Stream(file, "song");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->streamed());
    EXPECT_TRUE(clip->data().empty()) << "nothing decoded up front";
    EXPECT_EQ(clip->samples(), whole->samples());
    const auto n = static_cast<size_t>(clip->samples());

    auto* s = engine.CreateGameObject("speaker")->AddComponent<AudioSource>();
    s->clip = clip;
    s->loop = false;
    PlayOnceOpen(s);
    EXPECT_LT(Mismatch(Hear(n + 2000), 0, false), 1e-4f) << "the whole clip, then silence";
    EXPECT_FALSE(s->isPlaying());

    // Looping: three times round, over buffer edges and the loop point, every frame in place.
    s->loop = true;
    s->Play();
    const std::vector<float> looped = Hear(3 * n);
    EXPECT_LT(Mismatch(looped, 0, true), 1e-4f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.f, 0.06f) << "three times round ends where it began";

    // Moved while playing: OpenAL fades the old place out over the first few milliseconds, then
    // only the new one sounds.
    s->SetTime(1.f);
    const std::vector<float> moved = Hear(n);
    constexpr size_t kDeclick = 256;
    EXPECT_LT(Mismatch({moved.begin() + kDeclick, moved.end()}, kRate + kDeclick, true), 1e-4f)
        << "playing on from where it was set";
}

TEST_F(StreamTest, AFrameLongerThanTheQueueLeavesAGapNeverASkip) {
    auto* s = engine.CreateGameObject("speaker")->AddComponent<AudioSource>();
    s->clip = AudioClip::Stream(file, "song");
    s->loop = true;
    PlayOnceOpen(s);
    // No game frame for longer than everything queued: the voice runs dry and stops.
    const size_t queued = static_cast<size_t>(AudioStream::kBuffers) * AudioStream::kBufferFrames;
    const std::vector<float> before = Hear(queued + 800, /*runFrames=*/false);
    EXPECT_LT(Mismatch({before.begin(), before.begin() + static_cast<long>(queued)}, 0, true),
              1e-4f);
    EXPECT_TRUE(s->isPlaying()) << "a stream that ran dry is still playing";
    log::Capture capture;
    engine.Frame();
    EXPECT_TRUE(capture.Contains("ran dry"));
    EXPECT_LT(Mismatch(Hear(4000), static_cast<int64_t>(queued), true), 1e-4f)
        << "it goes on from the next frame, not from further on";
}

TEST_F(DeviceTest, SourcePlaysPausesWithTheGlobalPauseAndResumes) {
    AudioSource* music = MakeSource(engine, 2.f, true);
    music->Play();
    ASSERT_NE(music->alSource(), 0u);
    EXPECT_EQ(AlState(music), AL_PLAYING);

    AudioSource* effect = MakeSource(engine, 2.f, false);
    effect->Play();
    effect->Pause();  // paused by its owner: the global resume must leave it paused

    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_EQ(AlState(music), AL_PAUSED);
    EXPECT_TRUE(music->isPlaying()) << "the global pause does not stop anything";
    AudioSource* late = MakeSource(engine, 2.f, false);
    late->Play();  // started while paused: waits at its start
    EXPECT_NE(AlState(late), AL_PLAYING);
    engine.RunFrames(3);
    EXPECT_EQ(AlState(music), AL_PAUSED);

    AudioListener::SetPause(false);
    EXPECT_EQ(AlState(music), AL_PLAYING);
    EXPECT_EQ(AlState(late), AL_PLAYING);
    EXPECT_EQ(AlState(effect), AL_PAUSED);
    EXPECT_FALSE(effect->isPlaying());
    effect->UnPause();
    EXPECT_EQ(AlState(effect), AL_PLAYING);

    music->Stop();
    EXPECT_EQ(AlState(music), AL_STOPPED);
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(DeviceTest, PitchVolumeGroupAndListenerReachOpenAlAsGiven) {
    AudioSource* s = MakeSource(engine, 1.f, true);
    s->volume = 0.5f;
    s->pitch = 1.2f;
    s->Play();
    EXPECT_EQ(AlFloat(s, AL_GAIN), 0.5f);
    EXPECT_EQ(AlFloat(s, AL_PITCH), 1.2f);
    ALint looping = 0;
    alGetSourcei(s->alSource(), AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_TRUE);

    // Changes while playing apply within the frame.
    AudioMixer::Group("Master").volume = 0.5f;
    s->mixerGroup = "Master";
    s->pitch = 0.8f;
    engine.Frame();
    EXPECT_EQ(AlFloat(s, AL_GAIN), 0.25f);
    EXPECT_EQ(AlFloat(s, AL_PITCH), 0.8f);
    s->mute = true;
    engine.Frame();
    EXPECT_EQ(AlFloat(s, AL_GAIN), 0.f);
    EXPECT_TRUE(s->isPlaying()) << "muted sounds keep playing";

    AudioListener::SetVolume(0.3f);
    float listener = -1.f;
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.3f);
}

// Deactivation and destruction (every scene load) fade what sounds instead of cutting it dead:
// the voice is silenced at once, which OpenAL ramps, and goes two frames later.
TEST_F(DeviceTest, SourcesFollowTheirObjectsDeactivationAndDestruction) {
    AudioSource* s = MakeSource(engine, 1.f, true);
    s->Play();
    const unsigned voice = s->alSource();
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    float gain = -1.f;
    alGetSourcef(voice, AL_GAIN, &gain);
    EXPECT_EQ(gain, 0.f);
    engine.RunFrames(2);
    EXPECT_FALSE(alIsSource(voice)) << "faded, then gone";
    s->gameObject()->SetActive(true);  // playOnAwake: plays again
    EXPECT_EQ(AlState(s), AL_PLAYING);

    s->playOnAwake = false;
    s->gameObject()->SetActive(false);
    s->gameObject()->SetActive(true);
    EXPECT_FALSE(s->isPlaying());

    s->Play();
    s->PlayOneShot(s->clip);
    const unsigned last = s->alSource();
    engine.Destroy(s->gameObject());
    engine.RunFrames(3);
    EXPECT_FALSE(alIsSource(last)) << "the voice goes with its object";
}

// The music lives on an object kept across scene loads and must not break; the scene's own
// sounds go with the scene.
TEST_F(DeviceTest, MusicOnAKeptObjectPlaysOnThroughASceneLoad) {
    AudioSource* scenery = nullptr;
    // Only the first load makes a sound, so OpenAL cannot hand the freed id to a new one.
    engine.RegisterScene("Game", [&](Engine& e, std::string&) {
        if (!scenery) {
            scenery = MakeSource(e, 2.f, true);
            scenery->Play();
        }
        return true;
    });
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow("Game", error)) << error;
    AudioSource* music = MakeSource(engine, 2.f, true);
    engine.DontDestroyOnLoad(music->gameObject());
    music->Play();
    const unsigned sceneVoice = scenery->alSource();

    engine.LoadScene("Game");
    engine.RunFrames(3);  // the load, then the scene's sound fades out
    EXPECT_EQ(engine.sceneLoadCount(), 2);
    EXPECT_FALSE(alIsSource(sceneVoice));
    EXPECT_EQ(AlState(music), AL_PLAYING);
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(DeviceTest, AClipThatEndsStopsPlayingAndOneShotsGoAway) {
    AudioSource* s = MakeSource(engine, 0.05f, false);
    s->Play();
    s->PlayOneShot(s->clip, 0.5f);
    // The null output mixes in real time: wait for it (bounded), frame by frame.
    for (int i = 0; i < 400 && s->isPlaying(); ++i) {
        usleep(5000);
        engine.Frame();
    }
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(AlState(s), AL_STOPPED);
    engine.Frame();
    s->Play();
    EXPECT_TRUE(s->isPlaying()) << "a finished source plays again";
}

TEST_F(AudioTest, WithoutADeviceTheGameRunsSilentAfterOneWarning) {
    log::Capture capture;
    auto* audio = engine.AddSystem<AudioSystem>(engine, AudioOptions{true, "no such device"});
    EXPECT_FALSE(audio->hasDevice());
    AudioSource* s = MakeSource(engine, 0.5f, false);
    s->Play();
    s->PlayOneShot(s->clip);
    EXPECT_EQ(s->alSource(), 0u);
    EXPECT_TRUE(s->isPlaying());
    engine.RunFrames(60);
    EXPECT_FALSE(s->isPlaying()) << "a silent sound still ends on time";
    int audioLines = 0;
    for (const auto& line : capture.Lines()) audioLines += line.starts_with("audio:") ? 1 : 0;
    EXPECT_EQ(audioLines, 1);
    EXPECT_TRUE(capture.Contains("running silent"));

    // Headless runs ask for no device: one line, no attempt to open one.
    capture.Clear();
    Engine headless;
    auto* quiet = headless.AddSystem<AudioSystem>(headless, AudioOptions{false, {}});
    EXPECT_FALSE(quiet->hasDevice());
    EXPECT_EQ(capture.Lines().size(), 1u);
}

TEST_F(AudioTest, SilentPlaybackKeepsTimeLoopsAndHonoursBothPauses) {
    // The world has no audio system at all.
    AudioSource* s = MakeSource(engine, 1.f, false);
    s->pitch = 2.f;
    s->Play();
    engine.RunFrames(15);  // 0.25 s of real time at pitch 2
    EXPECT_NEAR(s->time(), 0.5f, 1e-3f);

    AudioListener::SetPause(true);
    engine.RunFrames(60);
    EXPECT_NEAR(s->time(), 0.5f, 1e-3f);
    EXPECT_TRUE(s->isPlaying());
    AudioListener::SetPause(false);

    s->Pause();
    engine.RunFrames(60);
    EXPECT_NEAR(s->time(), 0.5f, 1e-3f);
    s->UnPause();
    engine.RunFrames(16);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.f);

    s->loop = true;
    s->Play();
    engine.RunFrames(36);  // 0.6 s at pitch 2: once round and 0.2 s in
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.2f, 1e-3f);
}

// Pieces breaking in one frame each play the same sound: started together the copies would add
// up in phase and clip, so the clip starts once; a moment later it may start again.
TEST_F(AudioTest, OneShotsOfOneClipStartedTogetherPlayOnce) {
    AudioSource* a = MakeSource(engine, 0.5f, false);
    AudioSource* b = MakeSource(engine, 0.5f, false);
    b->clip = a->clip;
    a->PlayOneShot(a->clip);
    b->PlayOneShot(a->clip);
    a->PlayOneShot(a->clip);
    EXPECT_EQ(a->oneShots().size() + b->oneShots().size(), 1u);
    b->PlayOneShot(MakeSource(engine, 0.5f, false)->clip);
    EXPECT_EQ(b->oneShots().size(), 1u) << "another clip is not held back";
    engine.RunFrames(4);  // past the 50 ms
    b->PlayOneShot(a->clip);
    EXPECT_EQ(b->oneShots().size(), 2u);
}

// Scene files name the clip; the field table loads and writes it by that name.
TEST_F(AudioTest, RegisteredFieldsLoadTheClipByName) {
    RegisterAudioTypes();
    const TypeInfo* info = TypeRegistry::Find("AudioSource");
    ASSERT_NE(info, nullptr);
    std::vector<std::string> names;
    for (const auto& f : info->fields) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"clip", "mixerGroup", "mute", "playOnAwake", "loop",
                                               "volume", "pitch"}));
    ASSERT_NE(info->FindOperation("UnPause"), nullptr);

    struct NoRefs : FieldLoadContext, FieldSaveContext {
        void Resolve(const nlohmann::json&, const std::type_info&, std::function<bool(Object*)>,
                     std::function<void(Object*)>) override {}
        nlohmann::json ReferenceTo(const Object*) override { return nullptr; }
    } ctx;
    AudioClip::Register(AudioClip::Create("coin", Tone(0.1f, 8000), 1, 8000));
    AudioSource s;
    info->FindField("clip")->load(s, "coin", ctx);
    ASSERT_NE(s.clip, nullptr);
    EXPECT_EQ(s.clip->name(), "coin");
    EXPECT_EQ(info->FindField("clip")->save(s, ctx), "coin");
    EXPECT_THROW(info->FindField("clip")->load(s, 3, ctx), ContentError);
}

}  // namespace
}  // namespace mv
