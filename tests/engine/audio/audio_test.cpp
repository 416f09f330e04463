// Sound as the game uses it: clips by name, sources on objects, mixer groups, the global pause,
// and a game that runs on silently when there is no device. OpenAL runs on its null output here
// (ALSOFT_DRIVERS=null), which is a real device that plays into nothing.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/type_registry.h"
#include "engine/data/resources.h"
#include "engine/platform/log.h"

#include <AL/al.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <unistd.h>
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

class AudioTest : public ::testing::Test {
protected:
    void TearDown() override {
        AudioListener::SetPause(false);
        AudioListener::SetVolume(1.f);
        AudioMixer::Reset();
        AudioClip::ClearCache();
    }
    AudioSource* MakeSource(Engine& engine, float seconds, bool loop) {
        auto* s = engine.CreateGameObject("speaker")->AddComponent<AudioSource>();
        s->clip = AudioClip::Create("tone", Tone(seconds, 22050), 1, 22050);
        s->loop = loop;
        return s;
    }
};

class DeviceTest : public AudioTest {
protected:
    void SetUp() override {
        audio = engine.AddSystem<AudioSystem>(engine);
        ASSERT_TRUE(audio->hasDevice()) << "no OpenAL device: run with ALSOFT_DRIVERS=null";
    }
    Engine engine;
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
    fs::remove_all(root);
}

TEST_F(AudioTest, OurOwnSoundsAllDecode) {
    Resources::SetRoot(MOSSVALE_SOURCE_ASSETS);
    for (const char* name : {"bgm", "hit", "strongHit", "crit", "coin", "win", "lose", "click",
                             "upgrade", "draw", "break", "cannon", "chest"}) {
        AudioClipPtr clip = AudioClip::Load(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->length(), 0.02f) << name;
    }
    EXPECT_GE(AudioClip::Load("bgm")->length(), 8.f);
    EXPECT_LE(AudioClip::Load("bgm")->length(), 16.f);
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

TEST_F(DeviceTest, SourcesFollowTheirObjectsDeactivationAndDestruction) {
    AudioSource* s = MakeSource(engine, 1.f, true);
    s->Play();
    const unsigned voice = s->alSource();
    s->gameObject()->SetActive(false);
    EXPECT_EQ(AlState(s), AL_STOPPED);
    EXPECT_FALSE(s->isPlaying());
    s->gameObject()->SetActive(true);  // playOnAwake: plays again
    EXPECT_EQ(AlState(s), AL_PLAYING);

    s->playOnAwake = false;
    s->gameObject()->SetActive(false);
    s->gameObject()->SetActive(true);
    EXPECT_FALSE(s->isPlaying());

    s->Play();
    s->PlayOneShot(s->clip);
    engine.Destroy(s->gameObject());
    engine.Frame();
    EXPECT_FALSE(alIsSource(voice)) << "the voice goes with its object";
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
    engine.Frame();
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
    Engine engine;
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
    Engine engine;  // no audio system at all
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
