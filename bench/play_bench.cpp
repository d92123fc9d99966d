// One full play frame (play_step, nothing drawn) of a crowded mission: 96 armed people
// in two sides of 48 facing each other across a 160-block town, every one of them
// driven by the AI.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "ai/ai.h"
#include "humans/human.h"
#include "platform/headless/headless.h"
#include "shell/catalogue.h"
#include "shell/config.h"
#include "shell/mission.h"
#include "shell/random.h"
#include "shell/shell.h"
#include "tests/support/block_fixture.h"
#include "tests/support/point_fixture.h"
#include "world/point.h"

enum { FIGHT_FRAMES = 600, WARM_UP_FRAMES = 60 };

static void write_file(const std::string& path, const void* data, size_t size)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file || fwrite(data, 1, size, file) != size)
        abort();
    fclose(file);
}

// The town of the block benchmarks and two lines of 48 people 20 units apart; the
// mission is an add-on one, so that its files may lie anywhere.
static char folder[] = "/tmp/torvane-play-bench-XXXXXX";

static void remove_mission(void)
{
    remove((std::string(folder) + "/temp.bd1").c_str());
    remove((std::string(folder) + "/war.pd1").c_str());
    remove(folder);
}

static void write_mission(void)
{
    if (!mkdtemp(folder))
        abort();
    atexit(remove_mission);
    std::vector<Block> town = block_fixture_town();
    std::string map = block_fixture_file(town.data(), (int)town.size(), (int)town.size());
    write_file(std::string(folder) + "/temp.bd1", map.data(), map.size());

    std::vector<FilePoint> list = {{0, 0, 0, 0, PT_HUMAN_TYPE, 0, 0, 10},
                                   {0, 0, 0, 0, PT_HUMAN_TYPE, 2, 1, 11}};
    // No first path point (-1 is nobody's label): they stand and fight.
    for (int i = 0; i < HUMAN_MAX; i++) {
        int side = i % 2;
        float x = side ? 100.0f : -100.0f, z = (i / 2 - 24) * 15.0f;
        list.push_back({x, 0, z, side ? -1.5707963f : 1.5707963f, PT_PERSON, 10 + side, -1, i ? 1 : 0});
    }
    std::vector<unsigned char> bytes = point_file(list);
    write_file(std::string(folder) + "/war.pd1", bytes.data(), bytes.size());

    snprintf(addon_block_path, sizeof addon_block_path, "%s/temp.bd1", folder);
    snprintf(addon_point_path, sizeof addon_point_path, "%s/war.pd1", folder);
    addon_list = 1;
}

static void start_fight(void)
{
    reset_mission(MISSION_NORMAL);
    if (!running)
        abort();
    for (int i = 0; i < WARM_UP_FRAMES; i++)
        play_step();
}

static void BM_PlayFrame(benchmark::State& state)
{
    static int written = 0;
    if (!written) {
        headless_reset();
        memset(&config, 0, sizeof config);
        config.effects = 1;
        running = 1;
        ai_drives_player = 1;
        write_mission();
        written = 1;
    }
    random_seed(1);
    start_fight();
    int frames = 0;
    for (auto _ : state) {
        // A fight runs down as people die: a fresh one every 600 frames.
        if (frames == FIGHT_FRAMES) {
            state.PauseTiming();
            start_fight();
            frames = 0;
            state.ResumeTiming();
        }
        play_step();
        frames++;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond);
