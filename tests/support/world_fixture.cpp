/*
 * Sets up and takes down the state that the world tests share. SetUp empties the recorders, the
 * world tables and the settings; a test then adds what it needs through load_map, start_drawing or
 * record_sounds. The last two leave a mark in drawing and sound_probe, and TearDown releases the
 * device or the sound module only where that mark is set. The sound readers filter the log that
 * the recording module fills, and the draw helpers compare a recorded draw with the global texture
 * and model tables.
 */
#include "tests/support/world_fixture.h"

#include <string.h>

#include <algorithm>

#include "humans/human.h"
#include "objects/article.h"
#include "objects/bullet.h"
#include "objects/effect.h"
#include "objects/grenade.h"
#include "objects/item.h"
#include "objects/noise.h"
#include "objects/sound.h"
#include "objects/wall_mark.h"
#include "platform/gfx.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_gfx.h"
#include "platform/platform.h"
#include "render/device.h"
#include "shell/config.h"
#include "shell/objectives.h"
#include "shell/random.h"
#include "shell/shell.h"
#include "tests/support/block_fixture.h"
#include "tests/support/fixture.h"
#include "world/point.h"

Block world_box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    // The block code takes tenths of a world unit: an x from -20 to 20 becomes -200 to 200.
    return block_fixture_box(x0 * 10, y0 * 10, z0 * 10, x1 * 10, y1 * 10, z1 * 10);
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
    // The running test's name gives it its own folder; the slash lets a file name be appended
    // directly.
    folder = fixture_folder(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "/";
}

void WorldFixture::TearDown()
{
    block_release();
    if (drawing) {
        // The scene ends before the error count is read, so an error in ending it counts too.
        // Models and textures go before the device that made them.
        gfx_end_scene();
        EXPECT_EQ(headless_gfx_errors, 0);
        release_models();
        for (int slot = 0; slot < TEXTURE_SLOT_COUNT; slot++)
            texture_release(slot);
        gfx_destroy();
    }
    if (sound_probe) {
        // The game's side lets go first and its path is unset, since that global outlives the
        // fixture; the fixture's own handle closes last.
        sound_library_free();
        sound_set_library_path(nullptr);
        platform_library_close(sound_probe);
    }
}

void WorldFixture::record_sounds(const char* probe_path)
{
    sound_probe = platform_library_open(probe_path);
    ASSERT_NE(sound_probe, nullptr);
    sound_log = (ProbeLog*)platform_library_symbol(sound_probe, "probe_log");
    ASSERT_NE(sound_log, nullptr);
    // Cleared before the game loads the module, so calls made during loading stay in the record.
    memset(sound_log, 0, sizeof *sound_log);
    config.sound_on = 1;
    sound_set_library_path(probe_path);
    ASSERT_EQ(sound_library_load(), 1);
}

std::vector<ProbeCall> WorldFixture::sounds_played(void) const
{
    std::vector<ProbeCall> played;
    // The count is capped at the array's size, which keeps the loop inside calls; without a log
    // nothing is read.
    int recorded = sound_log ? std::min(sound_log->call_count, (int)PROBE_CALL_MAX) : 0;
    for (int i = 0; i < recorded; i++)
        if (strcmp(sound_log->calls[i].function, "DSplay") == 0)
            played.push_back(sound_log->calls[i]);
    return played;
}

std::vector<int> WorldFixture::volumes_played(int slot) const
{
    std::vector<int> volumes;
    for (const ProbeCall& call : sounds_played())
        if (call.slot == slot)
            volumes.push_back(call.volume);
    return volumes;
}

void WorldFixture::expect_model_drawn(const HeadlessDraw& draw, int texture_slot, int model)
{
    EXPECT_EQ(draw.kind, HD_VBUFFER);
    EXPECT_EQ(draw.texture, texture_slots[texture_slot]);
    EXPECT_EQ(draw.buffer, models[model].vbuffer);
}

Vec3 WorldFixture::drawn_point(const HeadlessDraw& draw, float x, float y, float z)
{
    float out[3];
    gfx_matrix_transform_point(draw.transforms[GT_WORLD], x, y, z, out);
    return {out[0], out[1], out[2]};
}

void WorldFixture::start_drawing(std::initializer_list<int> texture_slots_used,
                                 std::initializer_list<int> models_used)
{
    ASSERT_EQ(gfx_create(0), 1);
    // Set as soon as the device exists, so TearDown still destroys it when a later ASSERT leaves
    // this function early.
    drawing = 1;
    const uint32_t white = 0xffffffff;
    for (int slot : texture_slots_used) {
        texture_release(slot);
        // A texture of its own per slot lets expect_model_drawn tell slots apart by handle, though
        // all look the same.
        texture_slots[slot] = gfx_texture_create(1, 1, 1, &white);
    }
    const std::string path = fixture_write(folder + "triangle.x",
        "xof 0303txt 0032\nMesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; }\n");
    for (int model : models_used) {
        load_model(path.c_str(), model, MODEL_VERTEX_FORMAT);
        ASSERT_EQ(models[model].mesh.vertex_count, 3);
    }
    gfx_begin_scene();
}

void WorldFixture::load_map(const std::vector<Block>& boxes)
{
    ASSERT_EQ(block_fixture_load(folder, boxes), 1);
    ASSERT_EQ(block_count, (int)boxes.size());
}
