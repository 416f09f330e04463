/*
 * Exercises coroutines that a component starts and the engine resumes frame by frame: waits on
 * game and real time, nesting, results from another thread, and stopping. The fixture supplies an
 * engine and a host component, and each test starts routines on the host and then runs frames.
 * State reaches a routine through parameters, not captures, since the lambda object is gone before
 * the routine finishes.
 */
#include "engine/core/engine.h"

#include <gtest/gtest.h>

#include <thread>

namespace mv {
namespace {

class Host : public Component {};

struct RoutineTest : ::testing::Test {
    Engine engine;
    // Uses engine in its initializer, so it must stay declared after it.
    Host* host = engine.CreateGameObject("host")->AddComponent<Host>();
};

TEST_F(RoutineTest, GameSecondsStopAtScaleZeroRealSecondsDoNot) {
    bool game = false, real = false;
    host->StartRoutine([](bool& done) -> Routine {
        co_await WaitSeconds(0.5f);
        done = true;
    }(game));
    host->StartRoutine([](bool& done) -> Routine {
        co_await WaitRealSeconds(0.5f);
        done = true;
    }(real));
    engine.time().timeScale = 0.f;
    // 40 frames make 0.67 s, past both waits, but at scale 0 no game time has gone by.
    engine.RunFrames(40);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    engine.time().timeScale = 1.f;
    engine.RunFrames(40);
    EXPECT_TRUE(game);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndFirst) {
    std::string order;
    auto inner = [](std::string& o) -> Routine {
        o += "i1";
        co_await NextFrame();
        o += "i2";
    };
    host->StartRoutine([](std::string& o, auto inner) -> Routine {
        o += "o1";
        // Suspends the outer routine until the inner one has ended, including the inner one's own
        // wait for a frame.
        co_await inner(o);
        o += "o2";
    }(order, inner));
    engine.RunFrames(3);
    EXPECT_EQ(order, "o1i1i2o2");
}

TEST_F(RoutineTest, JobResultArrivesOnTheMainThread) {
    Job<int> job;
    int got = 0;
    host->StartRoutine([](Job<int> j, int& out) -> Routine { out = co_await j; }(job, got));
    // The worker completes its own copy of the job while the routine awaits another, so copies
    // must share one result.
    std::thread worker([job]() mutable { job.Complete(42); });
    worker.join();
    EXPECT_EQ(got, 0) << "nothing runs off the main thread";
    engine.Frame();
    EXPECT_EQ(got, 42);
}

TEST_F(RoutineTest, StopAllRoutinesEndsThem) {
    int n = 0;
    host->StartRoutine([](int& c) -> Routine {
        while (true) {
            ++c;
            co_await NextFrame();
        }
    }(n));
    engine.RunFrames(2);
    host->StopAllRoutines();
    int at = n;
    engine.RunFrames(5);
    EXPECT_EQ(n, at);
}

TEST_F(RoutineTest, ARoutineMayDeactivateItsOwnObject) {
    int steps = 0;
    GameObject* object = host->gameObject();
    host->StartRoutine([](GameObject* g, int& n) -> Routine {
        co_await NextFrame();
        ++n;
        g->SetActive(false);  // stops this very routine: it ends here, at its next wait
        // Still runs, because deactivation takes effect at a suspension point: steps goes 1, 2 and
        // never 3, even after reactivation.
        ++n;
        co_await NextFrame();
        ++n;
    }(object, steps));
    engine.RunFrames(3);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(object->activeSelf());
    object->SetActive(true);
    engine.RunFrames(3);
    EXPECT_EQ(steps, 2);
}

}  // namespace
}  // namespace mv
