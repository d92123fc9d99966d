// The collision queries on a full 160-block map, one call per iteration: they are
// the inner loop of every play frame (people, bullets, sight lines, the camera).
// The second map is the same with two crates in three made slopes: ramps and the map
// tool's wedges, whose slanted faces the queries treat apart.
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "shell/random.h"
#include "tests/support/block_fixture.h"
#include "world/block.h"

namespace {

enum { QUERY_COUNT = 1024, TOWN = 0, SLOPES = 1 };

float uniform(float low, float high)
{
    return low + (high - low) * (random_next() / 32767.0f);
}

Vec3 points[QUERY_COUNT];  // where people stand and look
Vec3 moves[QUERY_COUNT];   // a frame's move from each point

// The crates of the town (blocks 100 on) turned into slopes rising toward +x: a ramp
// whose low side's top drops to a third of the height, or a wedge whose low side's
// top corners move down the slope to its middle.
std::vector<Block> town_with_slopes(void)
{
    std::vector<Block> map = block_fixture_town();
    for (size_t i = 100; i < map.size(); i++) {
        Block& block = map[i];
        float bottom = block.y[4], top = block.y[0];
        if (i % 3 == 0) {
            block.y[0] = block.y[3] = bottom + (top - bottom) / 3;
        } else if (i % 3 == 1) {
            for (int corner : {0, 3}) {
                block.y[corner] = (bottom + top) / 2;
                block.x[corner] = (block.x[0] + block.x[1]) / 2;
            }
        }
    }
    return map;
}

// Loads the map and draws the query points, the same for every benchmark.
void setup(int map)
{
    static int loaded = -1;
    if (loaded == map)
        return;
    loaded = map;
    std::string folder = "/tmp/torvane-block-bench-" + std::to_string(getpid()) + "/";
    std::string make = "mkdir -p '" + folder + "'";
    if (system(make.c_str()) != 0 ||
        !block_fixture_load(folder, map == TOWN ? block_fixture_town() : town_with_slopes()))
        abort();
    random_seed(2);
    for (int i = 0; i < QUERY_COUNT; i++) {
        points[i] = {uniform(-45, 45), uniform(0, 3), uniform(-45, 45)};
        moves[i] = {uniform(-0.2f, 0.2f), uniform(-0.05f, 0.05f), uniform(-0.2f, 0.2f)};
    }
}

// range(0): the map.
void BM_block_point_inside(benchmark::State& state)
{
    setup(state.range(0));
    int i = 0;
    for (auto _ : state) {
        const Vec3& p = points[i++ % QUERY_COUNT];
        benchmark::DoNotOptimize(block_point_inside(p.x, p.y, p.z));
    }
}
BENCHMARK(BM_block_point_inside)->Arg(TOWN)->Arg(SLOPES);

// A tracked body point after a frame's move, with its own cache slot.
void BM_block_find_containing(benchmark::State& state)
{
    setup(state.range(0));
    int i = 0;
    for (auto _ : state) {
        int k = i++ % QUERY_COUNT;
        Vec3 p = vec3_add(points[k], moves[k]);
        benchmark::DoNotOptimize(block_find_containing(p.x, p.y + 1, p.z, k % BLOCK_CACHE_SLOTS, nullptr));
    }
}
BENCHMARK(BM_block_find_containing)->Arg(TOWN)->Arg(SLOPES);

// The segment from a point along its move: range(0) is its length in hundredths of a
// unit (25 a bullet step, 2000 a sight line), range(1) the map.
Vec3 segment_end(int i, float length)
{
    Vec3 direction = moves[i % QUERY_COUNT];
    vec3_normalize(direction);
    return vec3_add(points[i % QUERY_COUNT], vec3_scale(direction, length));
}

void BM_block_segment_blocked(benchmark::State& state)
{
    setup(state.range(1));
    const float length = state.range(0) / 100.0f;
    int i = 0;
    for (auto _ : state) {
        Vec3 b = segment_end(i, length);
        benchmark::DoNotOptimize(block_segment_blocked(points[i++ % QUERY_COUNT], b));
    }
}
BENCHMARK(BM_block_segment_blocked)->Args({25, TOWN})->Args({2000, TOWN})->Args({25, SLOPES})->Args({2000, SLOPES});

void BM_block_segment_hit(benchmark::State& state)
{
    setup(state.range(1));
    const float length = state.range(0) / 100.0f;
    int i = 0;
    for (auto _ : state) {
        Vec3 b = segment_end(i, length), hit;
        benchmark::DoNotOptimize(block_segment_hit(points[i++ % QUERY_COUNT], b, &hit));
    }
}
BENCHMARK(BM_block_segment_hit)->Args({25, TOWN})->Args({2000, TOWN})->Args({25, SLOPES})->Args({2000, SLOPES});

// One person's body point after a frame's move, with its own cache slot.
void BM_block_slide(benchmark::State& state)
{
    setup(state.range(0));
    int i = 0;
    for (auto _ : state) {
        int k = i++ % QUERY_COUNT;
        const Vec3& old = points[k];
        float x = old.x + moves[k].x, y = old.y + moves[k].y, z = old.z + moves[k].z;
        benchmark::DoNotOptimize(block_slide({x, y + 1, z}, x, y, z, old, k % BLOCK_CACHE_SLOTS, 2));
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_block_slide)->Arg(TOWN)->Arg(SLOPES);

}  // namespace
