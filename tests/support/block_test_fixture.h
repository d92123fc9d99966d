// The test fixture of the block tests: a fresh recorded device and platform, no map
// resources, the program running, and an empty folder of the test's own to write map
// files into.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/headless/headless_gfx.h"
#include "shell/shell.h"
#include "tests/support/block_fixture.h"
#include "tests/support/fixture.h"
#include "world/block.h"

class BlockFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        block_release();
        headless_gfx_reset();
        headless_reset();
        running = 1;
        folder = fixture_folder(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "/";
    }
    void TearDown() override
    {
        block_release();
        EXPECT_EQ(headless_gfx_errors, 0);
    }

    // Writes the blocks as the map file of the folder and loads them.
    void load(const std::vector<Block>& map)
    {
        ASSERT_EQ(block_fixture_load(folder, map), 1);
        ASSERT_EQ(block_count, (int)map.size());
    }

    std::string folder;  // ends with a separator
};
