// One play frame drawn and shown by the real device: a 160-block map, 96 people, a
// full table of effects, wall marks, the sky and the HUD, with the generated data.
// The people stand either all in front of the player (the worst case) or spread
// over the map as a mission places them.
// One window serves every run, as in the game. Run it under a display of the
// picture's size, so that the window is not scaled:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 800x600x24" build/bench/render_bench
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include <benchmark/benchmark.h>

#include "humans/human.h"
#include "objects/effect.h"
#include "objects/wall_mark.h"
#include "platform/platform.h"
#include "render/device.h"
#include "render/scene.h"
#include "shell/config.h"
#include "shell/mission.h"
#include "shell/random.h"
#include "shell/shell.h"
#include "tests/support/block_fixture.h"

static const char* const map_textures[4] = {"asphalt.bmp", "brick.bmp", "concrete.bmp", "crate.bmp"};

// The town map in a scratch folder, its four textures linked in from the data.
static int load_town(void)
{
    char folder[] = "/tmp/render_bench_XXXXXX";
    if (!mkdtemp(folder))
        return 0;
    std::string dir = std::string(folder) + "/";
    for (const char* name : map_textures) {
        std::string from = std::string(TORVANE_GAME_DIR) + "/data/texture/" + name;
        if (symlink(from.c_str(), (dir + name).c_str()) != 0)
            return 0;
    }
    std::vector<Block> map = block_fixture_town();
    for (size_t i = 100; i < map.size(); i++)
        for (int& texture : map[i].texture)
            texture = 1 + (int)i % 3;
    std::string bytes = block_fixture_file(map.data(), (int)map.size(), (int)map.size(), map_textures);
    FILE* file = fopen((dir + "temp.bd1").c_str(), "wb");
    if (!file)
        return 0;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    return block_load(dir.c_str(), "temp.bd1");
}

// 96 people of every type on a grid in front of the player or anywhere on the map,
// the person textures of the first ten kinds in their slots as a mission would load
// them.
static void populate(int spread)
{
    human_clear();
    for (int8_t& slot : human_texture_slot)
        slot = -1;
    int next_slot = HUMAN_TEXTURE_FIRST_SLOT;
    for (int i = 0; i < HUMAN_MAX; i++) {
        int type = i % HUMAN_TYPE_COUNT;
        float x = (i % 12 - 6) * 2.0f, z = 3 + (i / 12) * 2.5f;
        if (spread) {
            x = random_next() % 900 * 0.1f - 45;
            z = random_next() % 900 * 0.1f - 45;
        }
        spawn_human(x, 0, z, 3.141592f * (i % 4) / 2, type, i == 0 ? 0 : 1, -1, -1, -1);
        humans[i].leg_frame = (int8_t)(i % 21);
        int texture = human_types[type].texture;
        if (human_texture_slot[texture] < 0 && next_slot < HUMAN_TEXTURE_FIRST_SLOT + HUMAN_TEXTURE_SLOTS) {
            texture_load(next_slot, human_texture_paths[texture], 2);
            human_texture_slot[texture] = (int8_t)next_slot++;
        }
    }
    humans[0].z = -2;
    player_index = 0;
}

static void fill_effects(void)
{
    effect_clear();
    random_seed(7);
    for (int i = 0; i < EFFECT_COUNT; i++)
        effect_spawn((random_next() % 200 - 100) * 0.1f, (random_next() % 30) * 0.1f,
                     (random_next() % 200) * 0.1f, 0, 0.3f, 0, 200, 0, 0, 0, 0, 0, 0, 0, 0,
                     EFFECT_ENDLESS, ET_SMOKE + i % 4);
    wall_mark_clear();
    for (int i = 0; i < WALL_MARK_COUNT; i++)
        wall_mark_add({i - 6.0f, 1.0f, 25.0f}, nullptr, {0, 0, -1}, 0.3f * i, 0.6f, 0, 200, 0,
                      ET_BLOOD, WALL_MARK_ENDLESS, 0);
}

static void tear_down(void)
{
    release_models();
    block_release();
    release_font();
    release_device();
    platform_close_window();
}

// The game opens its window and device once for its whole run, and so does the
// benchmark: every run draws in the same window, as the player's frames are. ""
// when it is ready, else what failed.
static std::string set_up(void)
{
    if (chdir(TORVANE_GAME_DIR) != 0)
        return "no game folder";
    if (!platform_open_window(0))
        return std::string("no window (run under xvfb-run): ") + platform_failure_reason();
    if (!create_device()) {
        platform_close_window();
        return "no device";
    }
    create_font(0, 18);
    load_model_list();
    atexit(tear_down);
    if (!load_town())
        return "the town map did not load";
    texture_load(SKY_TEXTURE_SLOT, "./data/sky/sky1.bmp", 0);
    return "";
}

static void BM_PlayFrame(benchmark::State& state)
{
    static const std::string failure = set_up();
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    sky_number = 1;
    config.effects = 1;
    random_seed(3);
    populate((int)state.range(0));
    fill_effects();
    game_state = GS_PLAY;
    play_fade = 256;
    fps = 33;
    hud_mode = 0;
    first_person_view = last_view_flag = 0;
    camera_x = camera_y = camera_z = camera_yaw = camera_pitch = camera_roll = 0;
    for (int frame = 0; frame < 30; frame++)
        update_play_camera();
    for (auto _ : state)
        render_scene();
}
BENCHMARK(BM_PlayFrame)->ArgName("spread")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);
