// Mipmap levels by box filtering, with the level counts the game asks for.
#include <gtest/gtest.h>

#include "platform/common/image.h"

// A full chain halves each side down to 1, rounding down: 5 x 3 goes to 2 x 1 and 1 x 1, three
// levels.
TEST(Mipmap, LevelCountsAreTheFullChainOrTheNumberAskedForButNeverMore)
{
    struct Case {
        int width, height, levels, expected;
    } cases[] = {
        {256, 256, 0, 9}, {256, 256, 1, 1}, {256, 256, 2, 2}, {256, 256, 4, 4},
        {256, 64, 0, 9},  {1, 1, 0, 1},     {1, 1, 4, 1},     {5, 3, 0, 3}, {4, 4, 9, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mipmap_level_count(c.width, c.height, c.levels), c.expected)
            << c.width << " x " << c.height << " levels " << c.levels;
}

TEST(Mipmap, EachBoxOfFourTexelsIsAveragedPerChannel)
{
    const uint32_t from[2 * 4] = {
        0xFF000000, 0xFFFFFFFF, 0x00000000, 0x00000000,
        0xFF000000, 0xFFFFFFFF, 0xFF102030, 0xFF102030,
    };
    uint32_t to[2];
    mipmap_next_level(from, 4, 2, to);
    // Halves round up: (0 + 255 + 0 + 255) / 4 = 127.5 gives 0x80.
    EXPECT_EQ(to[0], 0xFF808080u);
    // Alpha is averaged like the colours, and colours are not weighted by it: red is (0 + 0 + 16 +
    // 16) / 4 = 8.
    EXPECT_EQ(to[1], 0x80081018u);
}

TEST(Mipmap, ASideOfOneStaysOne)
{
    // With one column only the pairs above each other are averaged: blue is (0 + 255) / 2, rounded
    // to 0x80.
    const uint32_t column[4] = {0xFF000000, 0xFF0000FF, 0xFF00FF00, 0xFF00FF00};
    uint32_t to[2];
    mipmap_next_level(column, 1, 4, to);
    EXPECT_EQ(to[0], 0xFF000080u);
    EXPECT_EQ(to[1], 0xFF00FF00u);
}
