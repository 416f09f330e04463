/*
 * Runs an engine without scene or objects for three frames and checks the count.
 */
#include "engine/core/engine.h"

#include <gtest/gtest.h>

TEST(Smoke, Frames) {
    mv::Engine e;
    e.RunFrames(3);
    EXPECT_EQ(e.time().frameCount, 3);
}
