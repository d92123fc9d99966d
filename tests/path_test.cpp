#include <gtest/gtest.h>

#include "world/path.h"

namespace {

TEST(PathJoin, JoinsAndTurnsBackslashesIntoSlashes)
{
    char out[32];
    ASSERT_EQ(path_join(out, sizeof out, "addon\\", "maps\\a.bd1"), 1);
    EXPECT_STREQ(out, "addon/maps/a.bd1");
}

TEST(PathJoin, APathThatDoesNotFitIsRefusedNotCut)
{
    char small[12];
    EXPECT_EQ(path_join(small, sizeof small, "./data/", "map10"), 0);  // 12 characters
    ASSERT_EQ(path_join(small, sizeof small, "./data/", "map0"), 1);   // 11 and the terminator
    EXPECT_STREQ(small, "./data/map0");
}

}  // namespace
