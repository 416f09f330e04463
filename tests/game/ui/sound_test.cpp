// The sound manager: music at start-up, the stored flag, one manager across reloads, plays.
#include "screens_fixture.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/platform/log.h"
#include "game/ui/audio_manager.h"

namespace mv::test {
namespace {

// MakeManager builds a manager with three known sounds and activates it, so start-up has already
// happened when it returns; the tests read the resulting sources through Source.
class SoundTest : public ScreensTest {
protected:
    AudioManager* MakeManager() {
        GameObject* g = engine.CreateGameObject("AudioManager");
        // Kept inactive until the group and the sound list are filled in, so that start-up,
        // triggered by SetActive(true) below, finds the complete setup.
        g->SetActive(false);
        auto* m = g->AddComponent<AudioManager>();
        m->mixerGroup = "Master";
        Sound bgm;
        bgm.name = "bgm";
        bgm.clip = AudioClip::Load("bgm");
        bgm.loop = true;
        Sound hit;
        hit.name = "hit";
        hit.clip = AudioClip::Load("hit");
        // Differs from 1 on purpose: the spread test can then tell variation around the entry's
        // own pitch from variation around 1.
        hit.pitch = 0.8f;
        Sound chime;
        chime.name = "coinLand";
        chime.clip = AudioClip::Load("coinLand");
        m->sounds = {bgm, hit, chime};
        g->SetActive(true);
        return m;
    }
    // The result of Find is not checked, so name must be one of the three sounds above and the
    // manager must already be active.
    AudioSource* Source(AudioManager* m, const char* name) { return m->Find(name)->source.Get(); }
};

TEST_F(SoundTest, FirstLaunchPlaysTheMusicAndOffSilencesAtOnce) {
    EXPECT_TRUE(AudioManager::soundEnable());
    AudioManager* m = MakeManager();
    ASSERT_NE(m->Find("bgm")->clip, nullptr);
    AudioSource* bgm = Source(m, "bgm");
    EXPECT_TRUE(bgm->isPlaying());
    EXPECT_TRUE(bgm->loop);
    EXPECT_EQ(bgm->mixerGroup, "Master");
    EXPECT_FALSE(AudioListener::pause());

    AudioManager::soundEnable(false);
    // The fallback passed here is true, so false can come back only if the setter really stored
    // it.
    EXPECT_FALSE(GameData::GetBool("sound", true));
    EXPECT_TRUE(AudioListener::pause());
}

TEST_F(SoundTest, RelaunchStartsSilentAndSwitchingOnKeepsTheRunningMusic) {
    // Stored before the manager is made, because the manager applies the flag as it starts.
    GameData::SetBool("sound", false);
    AudioManager* m = MakeManager();
    AudioSource* bgm = Source(m, "bgm");
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_TRUE(bgm->isPlaying());  // underneath the pause
    engine.RunFrames(30);
    AudioListener::SetPause(false);  // let it run a little, to see it is not restarted
    engine.RunFrames(30);
    AudioListener::SetPause(true);
    // A restart would put the position back to the beginning, so a value above zero is what gives
    // the last comparison its meaning.
    const float at = bgm->time();
    EXPECT_GT(at, 0.f);
    AudioManager::soundEnable(true);
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_TRUE(bgm->isPlaying());
    EXPECT_GE(bgm->time(), at);
}

TEST_F(SoundTest, OneManagerAcrossReloadsAndTheMusicRunsOn) {
    // Each load builds another manager, so from the second load on there is a duplicate that has
    // to give way to the first.
    engine.RegisterScene("Level", [this](Engine&, std::string&) {
        MakeManager();
        return true;
    });
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow("Level", error)) << error;
    AudioManager* first = AudioManager::instance.Get();
    engine.RunFrames(60);
    // About one second of playback. Only four more frames follow, so music started afresh by a
    // reload could not get past this value.
    const float at = Source(first, "bgm")->time();
    engine.LoadScene("Level");
    engine.RunFrames(2);
    engine.LoadScene("Level");
    engine.RunFrames(2);
    EXPECT_EQ(engine.FindObjectsOfType<AudioManager>().size(), 1u);
    EXPECT_EQ(AudioManager::instance.Get(), first);
    EXPECT_GT(Source(first, "bgm")->time(), at);
}

TEST_F(SoundTest, PlayIgnoresPlayingSoundsAndSpreadsVolumeAndPitch) {
    AudioManager* m = MakeManager();
    AudioSource* bgm = Source(m, "bgm");
    const float volume = bgm->volume, pitch = bgm->pitch;
    // The music is already playing, so these calls must leave it alone. Any respread of volume or
    // pitch would show in the exact comparisons below.
    for (int i = 0; i < 20; ++i) m->Play("bgm", 0.f);
    EXPECT_EQ(bgm->volume, volume);
    EXPECT_EQ(bgm->pitch, pitch);

    AudioSource* hit = Source(m, "hit");
    // A pitch other than 0 is taken as it is, while 0 asks for the entry's own pitch with a random
    // spread.
    m->Play("hit", 1.2f);
    EXPECT_EQ(hit->pitch, 1.2f);
    float minV = 9, maxV = 0, minP = 9, maxP = 0;
    for (int i = 0; i < 400; ++i) {
        // Without the stop, Play would ignore the sound as still playing and no new values would
        // be drawn.
        hit->Stop();
        m->Play("hit", 0.f);
        minV = std::min(minV, hit->volume), maxV = std::max(maxV, hit->volume);
        minP = std::min(minP, hit->pitch), maxP = std::max(maxP, hit->pitch);
    }
    // The limits are 0.75 * 0.95 and 0.75 * 1.05. That band is 0.075 wide, and 400 draws should
    // cover more than 0.05 of it.
    EXPECT_GE(minV, 0.7125f);
    EXPECT_LE(maxV, 0.7875f);
    EXPECT_GT(maxV - minV, 0.05f);  // it does spread
    // Around the entry's own pitch 0.8: within ±5 %.
    EXPECT_GE(minP, 0.8f * 0.95f - 1e-6f);
    EXPECT_LE(maxP, 0.8f * 1.05f + 1e-6f);

    log::Capture capture;
    m->Play("nothing", 0.f);
    ASSERT_FALSE(capture.Lines().empty());
    EXPECT_EQ(capture.Lines().back(), "Sound: nothing not found!");
}

// Coins landing in a quick row ring over each other, each a step higher; after a pause the run
// starts at the bottom again.
TEST_F(SoundTest, CoinChimesRingOverEachOtherAndClimbWithinARun) {
    AudioManager* m = MakeManager();
    AudioSource* chime = Source(m, "coinLand");
    auto pitches = [&] {
        std::vector<float> p;
        for (const auto& o : chime->oneShots()) p.push_back(o.pitchScale);
        return p;
    };
    for (int i = 0; i < 3; ++i) {
        m->CoinLanded();
        engine.RunFrames(6);  // 0.1 s apart
    }
    const std::vector<float> run = pitches();
    // Stops the test here if a chime is missing, since the lines below index all three.
    ASSERT_EQ(run.size(), 3u) << "none cut short or dropped";
    EXPECT_FLOAT_EQ(run[0], 1.f);
    EXPECT_GT(run[1], run[0]);
    EXPECT_GT(run[2], run[1]);

    engine.RunFrames(60);
    m->CoinLanded();
    // One second without a coin ends the run. Only the newest one-shot is looked at, so it does
    // not matter whether older ones are still listed.
    EXPECT_FLOAT_EQ(pitches().back(), 1.f) << "a new run after a pause";
}

}  // namespace
}  // namespace mv::test
