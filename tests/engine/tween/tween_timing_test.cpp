// Clocks, delays, loops, callbacks, kills and lifetimes of tweens and delayed calls.
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/tween/tween_system.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace mv {
namespace {

class Host : public Component {};

struct TweenTimingTest : ::testing::Test {
    Engine engine;  // virtual clock, 60 frames a second
    TweenSystem* tweens = engine.AddSystem<TweenSystem>();
    GameObject* object = engine.CreateGameObject("object");

    // A linear float tween from 0 to 1, read through `value`.
    TweenRef Value(float& value, float duration = 1.f) {
        // Getter and setter refer to the caller's variable, which therefore has to live as long as
        // the tween is stepped.
        return Tween::To<float>([&value] { return value; }, [&value](float v) { value = v; }, 1.f,
                                duration)
            .SetEase(Ease::Linear);
    }
};

TEST_F(TweenTimingTest, DelayedCallCountsRealTimeAndTweensGameTime) {
    int calls = 0;
    Tween::DelayedCall(1.f, [&] { ++calls; });
    Tween::Move(object->transform(), Vec3(10, 0, 0), 0.5f);
    float real = 0.f;
    Value(real, 0.5f).SetRealTime();
    // Stops game time from the first frame on; the delayed call, real-time by default, and the
    // tween marked SetRealTime keep counting.
    engine.time().timeScale = 0.f;

    engine.RunFrames(59);
    EXPECT_EQ(calls, 0);
    engine.Frame();
    EXPECT_EQ(calls, 1) << "due after exactly 60 frames of 1/60 s";
    EXPECT_EQ(object->transform().position(), Vec3(0.f)) << "game time stands still";
    EXPECT_FLOAT_EQ(real, 1.f);

    engine.time().timeScale = 1.f;
    // The move has made no progress so far, so it still needs its full 0.5 s, which is 30 frames.
    engine.RunFrames(30);
    EXPECT_FLOAT_EQ(object->transform().position().x, 10.f);
    engine.RunFrames(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTimingTest, GameTimeDelayedCallWaitsForTheTimeScale) {
    int calls = 0;
    Tween::DelayedCall(0.5f, [&] { ++calls; }).SetRealTime(false);
    engine.time().timeScale = 0.f;
    engine.RunFrames(60);
    EXPECT_EQ(calls, 0);
    engine.time().timeScale = 2.f;
    // 15 frames at double speed make 15 × 2 / 60 = 0.5 s of game time, and the 60 frames at scale
    // 0 added nothing.
    engine.RunFrames(15);
    EXPECT_EQ(calls, 1);
}

// A tween made in Update of a frame has lived for none of that frame's time.
class Starter : public Component {
public:
    int fired = 0;
    int64_t firedFrame = -1;
    void Update() override {
        if (engine().time().frameCount != 1) return;
        Tween::Move(transform(), Vec3(4, 0, 0), 0.f);
        Tween::DelayedCall(this, 1.f, [this] {
            ++fired;
            firedFrame = engine().time().frameCount;
        });
    }
};

TEST_F(TweenTimingTest, TweensMadeDuringAFrameStartCountingAfterIt) {
    auto* starter = object->AddComponent<Starter>();
    engine.Frame();
    EXPECT_EQ(object->transform().position(), Vec3(4, 0, 0))
        << "a zero-length tween lands in the frame it was made in";
    engine.RunFrames(70);
    EXPECT_EQ(starter->fired, 1);
    // Made in frame 1, the call counts its 60 frames from frame 2 to frame 61; had frame 1
    // counted, it would fire in frame 60.
    EXPECT_EQ(starter->firedFrame, 61);
}

TEST_F(TweenTimingTest, DelayCountsInTheTweensTimeAndStartValuesAreReadAfterIt) {
    Transform& t = object->transform();
    // The relative end is worked out when the delay is over: by then x is 1, so the move runs from
    // 1 to 3 and stands at 2 halfway. A start read at creation would make it end at 2.
    Tween::LocalMove(t, Vec3(2, 0, 0), 0.5f).SetDelay(0.5f).SetRelative().SetEase(Ease::Linear);
    engine.RunFrames(15);
    t.SetLocalPosition(Vec3(1, 0, 0));  // moved by someone else while the tween waits
    engine.RunFrames(15);
    EXPECT_FLOAT_EQ(t.localPosition().x, 1.f);
    engine.RunFrames(15);
    EXPECT_NEAR(t.localPosition().x, 2.f, 1e-4f);
    engine.RunFrames(15);
    EXPECT_FLOAT_EQ(t.localPosition().x, 3.f);
}

TEST_F(TweenTimingTest, LoopsRestartYoyoAndForever) {
    struct Case {
        int loops;
        LoopType type;
        float at0_5, at1_5, atEnd;
        bool completes;
    };
    // A yoyo with an even number of loops ends back at 0, with an odd number at 1. At 1.5 s the
    // second loop is half done, which is 0.5 whether the value is falling or rising again from 0.
    const Case cases[] = {
        {2, LoopType::Yoyo, 0.5f, 0.5f, 0.f, true},
        {3, LoopType::Yoyo, 0.5f, 0.5f, 1.f, true},
        {3, LoopType::Restart, 0.5f, 0.5f, 1.f, true},
        {-1, LoopType::Yoyo, 0.5f, 0.5f, 1.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loops);
        float value = 0.f;
        int completed = 0;
        TweenRef tween =
            Value(value, 1.f).SetLoops(c.loops, c.type).OnComplete([&] { ++completed; });
        float seen[2];
        float lowestAfterFirstLoop = 1.f;
        // Four seconds outlast the longest finite case of three loops, so a second completion
        // would be seen.
        for (int frame = 1; frame <= 240; ++frame) {
            engine.Frame();
            if (frame == 30) seen[0] = value;
            if (frame == 90) seen[1] = value;
            // Looks at the inside of the second loop, leaving out its boundary frames. Yoyo gets
            // down to about 1/60 at frame 119, restart stands at about 1/60 at frame 61.
            if (frame > 60 && frame < 120)
                lowestAfterFirstLoop = std::min(lowestAfterFirstLoop, value);
            // With loops = -1 this product is negative and matches no frame, so the endless case's
            // atEnd is not compared.
            if (frame == 60 * c.loops) {
                EXPECT_NEAR(value, c.atEnd, 1e-5f);
            }
        }
        EXPECT_NEAR(seen[0], c.at0_5, 1e-4f);
        EXPECT_NEAR(seen[1], c.at1_5, 1e-4f);
        // Yoyo comes back down; restart jumps back to the start.
        EXPECT_LT(lowestAfterFirstLoop, 0.1f);
        EXPECT_EQ(completed, c.completes ? 1 : 0);
        EXPECT_EQ(tween.IsActive(), !c.completes);
        // The endless tween would otherwise go on writing to `value`, which goes out of scope with
        // this pass of the loop.
        tween.Kill();
    }
}

TEST_F(TweenTimingTest, OnUpdateEachStepOnCompleteOnce) {
    float value = 0.f;
    int updates = 0, completes = 0;
    float valueAtComplete = -1.f;
    TweenRef tween = Value(value, 0.5f).OnUpdate([&] { ++updates; }).OnComplete([&] {
        ++completes;
        valueAtComplete = value;
    });
    // Runs three times the tween's 30 frames, so an update or completion after the end would show
    // in the counts.
    engine.RunFrames(90);
    EXPECT_EQ(updates, 30);
    EXPECT_EQ(completes, 1);
    EXPECT_FLOAT_EQ(valueAtComplete, 1.f);
    EXPECT_FALSE(tween.IsActive());
    tween.Kill(true);
    EXPECT_EQ(completes, 1) << "a finished tween cannot complete again";
}

TEST_F(TweenTimingTest, KillStopsWithoutCallbacksOrJumpsToTheEnd) {
    float a = 0.f, b = 0.f;
    int completesA = 0, completesB = 0;
    TweenRef ta = Value(a).OnComplete([&] { ++completesA; });
    TweenRef tb = Value(b).OnComplete([&] { ++completesB; });
    engine.RunFrames(30);
    ta.Kill();
    // Kill(true) puts the value at its end at once and lets OnComplete run; plain Kill leaves `a`
    // where it is, at 0.5, and runs nothing.
    tb.Kill(true);
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(b, 1.f);
    EXPECT_FALSE(ta.IsActive());
    engine.RunFrames(60);
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    EXPECT_EQ(completesA, 0);
    EXPECT_EQ(completesB, 1);
}

TEST_F(TweenTimingTest, KillByTargetTakesOnlyThatTargetsTweens) {
    GameObject* other = engine.CreateGameObject("other");
    Tween::Move(object->transform(), Vec3(1, 0, 0), 1.f);
    Tween::PunchScale(object->transform(), Vec3(0.5f), 1.f);
    TweenRef kept = Tween::Move(other->transform(), Vec3(1, 0, 0), 1.f);
    engine.RunFrames(10);
    const Vec3 stopped = object->transform().position();
    // Returns how many tweens it ended: the move and the punch, but not the move on the other
    // object.
    EXPECT_EQ(Tween::Kill(object->transform()), 2);
    engine.RunFrames(60);
    EXPECT_EQ(object->transform().position(), stopped);
    EXPECT_FLOAT_EQ(other->transform().position().x, 1.f);
    EXPECT_FALSE(kept.IsActive());
    EXPECT_EQ(tweens->ActiveCount(), 0);
}

TEST_F(TweenTimingTest, DestroyedTargetEndsSilentlyAndDeadOwnersCallDoesNothing) {
    GameObject* doomed = engine.CreateGameObject("doomed");
    auto* owner = engine.CreateGameObject("owner")->AddComponent<Host>();
    int callbacks = 0;
    TweenRef move = Tween::Move(doomed->transform(), Vec3(5, 0, 0), 1.f)
                        .OnUpdate([&] { ++callbacks; })
                        .OnComplete([&] { ++callbacks; });
    TweenRef call = Tween::DelayedCall(owner, 0.5f, [&] { ++callbacks; });
    Tween::DelayedCall(nullptr, 0.1f, [&] { ++callbacks; });  // an owner already gone
    engine.RunFrames(10);
    const int before = callbacks;
    engine.Destroy(doomed);
    engine.Destroy(owner);
    EXPECT_FALSE(move.IsActive()) << "out of play from the moment it is destroyed";
    // Goes past the due times of both the move and the owner's call, so that silence here means
    // they were dropped.
    engine.RunFrames(90);
    EXPECT_EQ(callbacks, before);
    // The ownerless call would have been due after 0.1 s, or 6 frames, so an exact 10 also shows
    // that it did not run.
    EXPECT_EQ(before, 10) << "only the move's updates ran";
    EXPECT_FALSE(call.IsActive());
}

TEST_F(TweenTimingTest, TweensOutliveSceneLoadsButNotTheirSceneTargets) {
    engine.RegisterScene("Game", [](Engine& e, std::string&) {
        e.CreateGameObject("Level");
        return true;
    });
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow("Game", error)) << error;
    GameObject* level = engine.Find("Level");
    int fired = 0, levelCallbacks = 0;
    Tween::DelayedCall(0.5f, [&] { ++fired; });
    Tween::Move(level->transform(), Vec3(1, 0, 0), 1.f).OnComplete([&] { ++levelCallbacks; });
    engine.ReloadScene();
    engine.RunFrames(60);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(levelCallbacks, 0);
    // Looked up again because the reload made a new Level, which starts without a tween; the
    // pointer taken before belongs to the old one.
    EXPECT_EQ(engine.Find("Level")->transform().position(), Vec3(0.f));
}

TEST_F(TweenTimingTest, CallbacksMayStartKillAndThrow) {
    log::Capture logged;
    int chain = 0;
    // A zero-length call that schedules itself again runs once a frame, not forever in one.
    std::function<void()> again = [&] {
        if (++chain < 5) Tween::DelayedCall(0.f, again);
    };
    Tween::DelayedCall(0.f, again);
    float value = 0.f;
    TweenRef self;
    // The handle is declared before the assignment so that the callback can capture it by
    // reference and end its own tween; the value then jumps from just over 0.25 to 1.
    self = Value(value).OnUpdate([&] {
        if (value > 0.25f) self.Kill(true);
    });
    // Completing itself on its last step still completes once.
    int selfCompletes = 0;
    TweenRef last;
    last = Tween::DelayedCall(0.f, [&] { ++selfCompletes; }).OnUpdate([&] { last.Kill(true); });
    Tween::DelayedCall(0.1f, [] { throw std::runtime_error("boom"); });
    float after = 0.f;
    Value(after, 0.5f);
    engine.RunFrames(3);
    // One link of the chain ran in each of the three frames, although a link is due as soon as it
    // is made.
    EXPECT_EQ(chain, 3);
    engine.RunFrames(57);
    EXPECT_EQ(chain, 5);
    EXPECT_FLOAT_EQ(value, 1.f);
    EXPECT_EQ(selfCompletes, 1);
    EXPECT_FLOAT_EQ(after, 1.f) << "a throwing callback stops nothing else";
    EXPECT_TRUE(logged.Contains("boom"));
}

TEST(TweenWithoutSystem, LogsAndReturnsAnEmptyHandle) {
    Engine engine;
    log::Capture logged;
    int calls = 0;
    // SetLoops is chained on the empty handle here, so setters have to do nothing harmful when
    // there is no tween behind them.
    TweenRef ref = Tween::DelayedCall(0.f, [&] { ++calls; }).SetLoops(3);
    engine.RunFrames(3);
    EXPECT_FALSE(ref.IsActive());
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(logged.Contains("no TweenSystem"));
}

}  // namespace
}  // namespace mv
