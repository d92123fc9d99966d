#include "tests/support/world_fixture.h"

#include <string.h>

#include "humans/human.h"
#include "objects/article.h"
#include "objects/bullet.h"
#include "objects/effect.h"
#include "objects/grenade.h"
#include "objects/item.h"
#include "objects/noise.h"
#include "objects/wall_mark.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_gfx.h"
#include "shell/config.h"
#include "shell/objectives.h"
#include "shell/random.h"
#include "shell/shell.h"
#include "tests/support/block_fixture.h"
#include "tests/support/fixture.h"
#include "world/point.h"

Block world_box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    return block_fixture_box(x0 * 10, y0 * 10, z0 * 10, x1 * 10, y1 * 10, z1 * 10);
}

void world_clear(void)
{
    block_release();
    block_count = 0;
    // The queries walk the cell lists, not block_count: an earlier map would linger.
    memset(block_cell_counts, 0, sizeof block_cell_counts);
    human_clear();
    memset(slide_timer, 0, sizeof slide_timer);
    bullet_clear();
    grenade_clear();
    item_clear();
    article_clear();
    effect_clear();
    wall_mark_clear();
    noise_clear();
    point_count = 0;
    for (int& cursor : event_cursor)
        cursor = -1;
    message_index = -1;
    mission_result = 0;
    shots_fired = hits = pellet_hits = kills = headshots = pellet_headshots = 0;
}

void WorldFixture::SetUp()
{
    headless_gfx_reset();
    headless_reset();
    world_clear();
    memset(&config, 0, sizeof config);
    player_index = -1;
    camera_x = camera_y = camera_z = 0;
    camera_yaw = camera_pitch = camera_roll = 0;
    running = 1;
    random_seed(1);
    folder = fixture_folder(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "/";
}

void WorldFixture::TearDown()
{
    block_release();
}

void WorldFixture::load_map(const std::vector<Block>& boxes)
{
    ASSERT_EQ(block_fixture_load(folder, boxes), 1);
    ASSERT_EQ(block_count, (int)boxes.size());
}
