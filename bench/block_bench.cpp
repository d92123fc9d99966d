// The collision queries on a full 160-block map, one call per iteration: they are
// the inner loop of every play frame (people, bullets, sight lines, the camera).
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "shell/random.h"
#include "tests/support/block_fixture.h"
#include "world/block.h"

namespace {

enum { QUERY_COUNT = 1024 };

float uniform(float low, float high)
{
    return low + (high - low) * (random_next() / 32767.0f);
}

Vec3 points[QUERY_COUNT];  // where people stand and look
Vec3 moves[QUERY_COUNT];   // a frame's move from each point

// Loads the map and draws the query points, once for all benchmarks.
void setup(void)
{
    static int done;
    if (done)
        return;
    done = 1;
    std::string folder = "/tmp/torvane-block-bench-" + std::to_string(getpid()) + "/";
    std::string make = "mkdir -p '" + folder + "'";
    if (system(make.c_str()) != 0 || !block_fixture_load(folder, block_fixture_town()))
        abort();
    random_seed(2);
    for (int i = 0; i < QUERY_COUNT; i++) {
        points[i] = {uniform(-45, 45), uniform(0, 3), uniform(-45, 45)};
        moves[i] = {uniform(-0.2f, 0.2f), uniform(-0.05f, 0.05f), uniform(-0.2f, 0.2f)};
    }
}

void BM_block_point_inside(benchmark::State& state)
{
    setup();
    int i = 0;
    for (auto _ : state) {
        const Vec3& p = points[i++ % QUERY_COUNT];
        benchmark::DoNotOptimize(block_point_inside(p.x, p.y, p.z));
    }
}
BENCHMARK(BM_block_point_inside);

// range(0): segment length in world units; 0.25 is a bullet step, 20 a sight line.
void BM_block_segment_blocked(benchmark::State& state)
{
    setup();
    const float length = state.range(0) / 100.0f;
    int i = 0;
    for (auto _ : state) {
        const Vec3& a = points[i % QUERY_COUNT];
        Vec3 direction = moves[i % QUERY_COUNT];
        vec3_normalize(direction);
        Vec3 b = vec3_add(a, vec3_scale(direction, length));
        i++;
        benchmark::DoNotOptimize(block_segment_blocked(a, b));
    }
}
BENCHMARK(BM_block_segment_blocked)->Arg(25)->Arg(2000);

// One person's body point after a frame's move, with its own cache slot.
void BM_block_slide(benchmark::State& state)
{
    setup();
    int i = 0;
    for (auto _ : state) {
        int k = i++ % QUERY_COUNT;
        const Vec3& old = points[k];
        float x = old.x + moves[k].x, y = old.y + moves[k].y, z = old.z + moves[k].z;
        benchmark::DoNotOptimize(block_slide({x, y + 1, z}, x, y, z, old, k % BLOCK_CACHE_SLOTS, 2));
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_block_slide);

}  // namespace
