// The noise table: filling it, who hears a noise, and clearing it.
#include <gtest/gtest.h>

#include "objects/noise.h"

namespace {

TEST(Noise, AFullTableDropsTheNewNoiseAndKeepsTheOld)
{
    noise_clear();
    for (int i = 0; i < NOISE_EVENT_COUNT; i++)
        ASSERT_EQ(noise_add((float)i, 0, 0, 2.0f, NOISE_NO_SIDE), i);
    EXPECT_EQ(noise_add(500, 0, 0, 12.0f, 1), -1);
    EXPECT_EQ(noise_events[NOISE_EVENT_COUNT - 1].x, NOISE_EVENT_COUNT - 1);
    EXPECT_EQ(noise_events[NOISE_EVENT_COUNT - 1].radius, 2.0f);
    // Listeners far from every stored noise hear nothing of the dropped one.
    EXPECT_EQ(noise_heard(0, 500, 0, 0), 0);

    noise_events[40].tag = 0;
    EXPECT_EQ(noise_add(1, 2, 3, 4, 5), 40);
    noise_clear();
    for (const NoiseEvent& noise : noise_events)
        EXPECT_EQ(noise.tag, 0);
    EXPECT_EQ(noise_add(0, 0, 0, 1, 1), 0);
}

TEST(Noise, ANoiseIsHeardWithinItsRadiusByEverySideButItsOwn)
{
    struct Case {
        int tag;
        int side;
        float distance;
        int heard;
    };
    const Case cases[] = {
        {3, 2, 1.0f, 0},             // made by side 2: its own people ignore it
        {3, 0, 1.0f, 1},
        {3, 1, 1.0f, 1},
        {3, 3, 1.0f, 1},
        {3, 0, 4.0f, 1},             // at exactly the radius
        {3, 0, 4.01f, 0},
        {NOISE_NO_SIDE, 0, 3.9f, 1}, // a sideless noise is foreign to everybody
        {NOISE_NO_SIDE, 2, 3.9f, 1},
        {NOISE_NO_SIDE, -2, 1.0f, 0},  // 255 read as a signed byte is -2 + 1
        {1, 0, 0.5f, 0},
        {1, 1, 0.5f, 1},
    };
    for (const Case& c : cases) {
        noise_clear();
        ASSERT_EQ(noise_add(10, 1, -2, 4.0f, c.tag), 0);
        EXPECT_EQ(noise_heard(c.side, 10, 1, -2 + c.distance), c.heard)
            << "tag " << c.tag << " side " << c.side << " at " << c.distance;
    }
    noise_clear();
    EXPECT_EQ(noise_heard(0, 10, 1, -2), 0);
}

}  // namespace
